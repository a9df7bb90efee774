#include "audio_fx/TypewriterText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace game {

namespace {
constexpr int kAllVisible = 99999;
}

void TypewriterText::Serialize(engine::Archive& a) { a("charactersPerSecond", charactersPerSecond); }

void TypewriterText::Awake() {
  textComponent = GetComponent<engine::TMP_Text>();
  ready = true;
}

void TypewriterText::OnEnable() {
  if (ready && IsTyping()) StartReveal();
}

void TypewriterText::Begin(std::string text, Callback callback) {
  fullText = std::move(text);
  onComplete = std::move(callback);
  revealed = 0.f;
  shown = 0;
  if (isActiveAndEnabled()) StartReveal();
}

void TypewriterText::Restart() {
  if (!fullText) return;
  StartReveal();
}

void TypewriterText::StartReveal() {
  if (running) StopCoroutine(running);
  running = {};
  // A text with nothing to reveal ends inside StartCoroutine, and its callback may already have begun
  // the next text: only a reveal still running is kept, never the handle of one that ended.
  engine::Coroutine started = StartCoroutine(Reveal(*fullText));
  if (engine::World::coroutines().IsRunning(started)) running = started;
}

engine::IEnumerator TypewriterText::Reveal(std::string text) {
  engine::TMP_Text* component = textComponent.get();
  if (!component) {
    engine::Debug::LogError("TypewriterText: '" + name() + "' has no text component");
    co_return;
  }
  const int length = engine::TMP_Text::CountVisible(text, component->richText());
  component->set_text(text);
  component->set_maxVisibleCharacters(std::clamp(shown, 0, length));
  while (shown < length) {
    revealed += static_cast<float>(charactersPerSecond) * engine::Time::deltaTime();
    shown = std::clamp(static_cast<int>(std::floor(revealed)), 0, length);
    if (engine::TMP_Text* t = textComponent.get()) t->set_maxVisibleCharacters(shown);
    co_await engine::NextFrame{};
  }
  if (engine::TMP_Text* t = textComponent.get()) {
    t->set_text(text);
    t->set_maxVisibleCharacters(kAllVisible);
  }
  fullText.reset();
  running = {};
  if (onComplete) {
    const Callback callback = onComplete;  // the callback may begin the next text
    callback();
  }
}

}  // namespace game
