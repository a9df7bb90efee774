/*
 * Composes a text from its original content, a translated hint and a glyph, and repeats this on
 * each language change while subscribed. Start captures the original content, then Rebuild
 * launches a coroutine that awaits the translation. A generation number ties each coroutine to the
 * request that started it, and the language handler is held only between Subscribe and
 * Unsubscribe.
 */
#include "input_camera/ControlHintText.h"

#include <exception>

#include "core/LocalizationAccess.h"
#include "core/SceneUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"

namespace game {

std::string_view ControlHintText::GlyphOf(int hintType) {
  switch (hintType) {
    case 1: return SceneUtility::GlyphText(5);   // south button
    case 2: return SceneUtility::GlyphText(6);   // east button
    case 5: return SceneUtility::GlyphText(7);   // west button
    case 6: return SceneUtility::GlyphText(3);   // north button
    default: return {};
  }
}

void ControlHintText::Start() {
  engine::TMP_Text* text = target.text.get();
  if (!text) {
    engine::Debug::LogError("ControlHintText: the target text is missing");
    return;
  }
  // Captured before the first composition; read any later, it could already contain a hint, and
  // the next rebuild would append a second one.
  startText_ = text->text();
  started_ = true;
  if (target.hintType == 0) return;
  Rebuild();
  Subscribe();
}

void ControlHintText::OnEnable() {
  // The first enable comes before Start, when there is no original text yet, so Start makes that
  // first subscription itself.
  if (started_) Subscribe();
}

void ControlHintText::OnDisable() { Unsubscribe(); }

void ControlHintText::OnDestroy() {
  Unsubscribe();
  composition_ = {};  // a pending composition ends with the component
  hasComposition_ = false;
}

void ControlHintText::Rebuild() {
  const std::string_view glyph = GlyphOf(target.hintType);
  if (glyph.empty()) return;
  // Replacing the task ends the one still waiting: only the latest composition writes the text.
  composition_ = ComposeAsync(std::string(glyph), ++generation_);
  hasComposition_ = true;
}

// The glyph is taken as an owned string because the coroutine outlives the view it was copied
// from.
engine::Task<> ControlHintText::ComposeAsync(std::string glyph, uint64_t generation) {
  LocalizationService* service = LocalizationAccess::Get();
  if (!service) {
    engine::Debug::LogError("ControlHintText: no localization service; the hint is not added");
    co_return;
  }
  std::string translation;
  try {
    translation = co_await service->GetStringAsync(std::string(kTranslationKey));
  } catch (const engine::OperationCanceledException&) {
    // Cancellation is an expected end, so it is not logged as a failed translation.
    co_return;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("ControlHintText: the hint translation failed: ") + e.what());
    co_return;
  }
  // If a second rebuild raised the counter from 1 to 2 during the wait, the result of generation 1
  // is dropped here.
  if (generation != generation_) co_return;
  // Fetched only after the wait, since the text may have been destroyed meanwhile.
  engine::TMP_Text* text = target.text.get();
  if (!text) co_return;
  const std::string composed =
      startText_ + std::string(kSeparatorBefore) + translation + std::string(kSeparatorAfter);
  text->set_text(engine::StringFormat(composed, glyph));
}

void ControlHintText::Subscribe() {
  if (target.hintType == 0) return;
  // Dropping any earlier handler first keeps repeated calls from rebuilding twice per language
  // change.
  Unsubscribe();
  LocalizationService* service = LocalizationAccess::Get();
  if (!service) {
    engine::Debug::LogError("ControlHintText: no localization service; the hint does not follow the language");
    return;
  }
  languageService_ = service;
  languageOwner_ = dynamic_cast<engine::Object*>(service);
  languageHandler_ = service->LanguageChanged().Add([this] { Rebuild(); });
}

void ControlHintText::Unsubscribe() {
  if (languageHandler_ == 0) return;
  // A service that is an engine object may be gone; a plain one is trusted to outlive its listeners.
  const bool objectService = languageOwner_.getUnchecked() != nullptr;
  // An unchecked pointer that is set while the checked one is false means a destroyed service,
  // which must not be touched.
  if (!objectService || languageOwner_) languageService_->LanguageChanged().Remove(languageHandler_);
  languageHandler_ = 0;
  languageService_ = nullptr;
  languageOwner_ = nullptr;
}

void ControlHintText::Serialize(engine::Archive& a) { a("target", target); }

}  // namespace game
