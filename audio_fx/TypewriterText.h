#pragma once
// Reveals a text character by character at a fixed rate and reports when all of it shows. The text is
// written whole and revealed through the visible-character limit, so rich-text tags are never cut and
// only visible characters count.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class TypewriterText : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void()>;

  void Awake() override;
  void OnEnable() override;
  void Serialize(engine::Archive& a) override;

  // Starts revealing text from its first character; onComplete runs once it all shows. An inactive
  // component starts in its next OnEnable. A new Begin drops the previous text and its callback.
  void Begin(std::string text, Callback onComplete = {});
  // Reveals the pending text again from the characters shown so far; nothing without a pending text.
  void Restart();
  bool IsTyping() const { return fullText.has_value() && !fullText->empty(); }

  int charactersPerSecond = 15;
  engine::Ref<engine::TMP_Text> textComponent;
  engine::Coroutine running;
  std::optional<std::string> fullText;
  float revealed = 0.f;
  int shown = 0;
  Callback onComplete;
  bool ready = false;

 private:
  void StartReveal();
  engine::IEnumerator Reveal(std::string text);
};

}  // namespace game
