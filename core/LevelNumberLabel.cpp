/*
 * Fills the label once: Start launches a coroutine that awaits the translated caption and then
 * writes it with the level number.
 */
#include "core/LevelNumberLabel.h"

#include "core/LevelUtility.h"
#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"

namespace game {

void LevelNumberLabel::Serialize(engine::Archive& a) { a("text", text_); }

void LevelNumberLabel::Start() { engine::Forget(Show(this)); }

// Static with a Ref to the label, so that after the wait it can test whether the component still
// exists.
engine::Task<> LevelNumberLabel::Show(engine::Ref<LevelNumberLabel> self) {
  LocalizationService* localization = LocalizationAccess::Get();
  if (!localization) {
    engine::Debug::LogError("LevelNumberLabel: no localization service; the label keeps its text");
    co_return;
  }
  if (!self->text_) {
    engine::Debug::LogError("LevelNumberLabel: no text component on '" + self->name() + "'");
    co_return;
  }
  const std::string caption = co_await localization->GetStringAsync(std::string(kCaptionKey));
  if (!self || !self->text_) co_return;  // gone while the lookup ran
  // The level is read after the wait; caption "Level" in level 12 gives "Level 12".
  self->text_->set_text(engine::StringFormat(kFormat, caption, LevelUtility::CurrentLevelNumber()));
}

}  // namespace game
