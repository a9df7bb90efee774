/*
 * Types the speaker's line and keeps the input selection on the continue control. ShowLine, and a
 * re-enable that finds typing unfinished, both end in SelectContinue, whose coroutine waits for
 * the input holder. Refreshing the avatar and name is independent of the lines and changes nothing
 * when the table has no entry for the level.
 */
#include "story/DialogLineView.h"

#include "core/LevelUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

void DialogLineView::Serialize(engine::Archive& a) {
  DialogAvatarAnim::Serialize(a);
  a("typer", typer);
  a("nameText", nameText);
  a("continueControl", continueControl);
  a("avatarImage", avatarImage);
  a("avatars", avatars);
}

void DialogLineView::RefreshAvatar() { RefreshAvatar(LevelUtility::CurrentLevelNumber()); }

void DialogLineView::RefreshAvatar(int level) {
  const AvatarEntry* entry = avatars ? avatars->Get(level) : nullptr;
  if (!entry) {
    engine::Debug::Log("dialog: no avatar for level " + std::to_string(level) + "; the speaker panel is unchanged");
    return;
  }
  if (engine::Image* image = avatarImage.get()) image->set_sprite(entry->Avatar.get());
  if (engine::TMP_Text* t = nameText.get()) t->set_text(entry->Name);
}

void DialogLineView::ShowLine(const std::string& line) {
  if (TypewriterText* t = typer.get()) t->Begin(line);
  SelectContinue();
}

void DialogLineView::SelectContinue() {
  if (Portrait()) return;
  engine::Forget(SelectContinueAsync(destroyCancellationToken()));
}

engine::Task<> DialogLineView::SelectContinueAsync(engine::CancellationToken token) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(token);
  // The component may be gone when the wait ends, so cancellation is checked before
  // continueControl is read.
  if (!holder || token.IsCancellationRequested()) co_return;
  if (engine::GameObject* control = continueControl.get()) holder->SelectObject(control);
}

void DialogLineView::OnEnable() { engine::Forget(ResumeWhenTyperReady(destroyCancellationToken())); }

// Looks every 100 ms until the typer is active and enabled. The reference is read again on each
// round because the typer can disappear during the delay; that, or cancellation, ends the wait.
engine::Task<> DialogLineView::ResumeWhenTyperReady(engine::CancellationToken token) {
  for (;;) {
    if (token.IsCancellationRequested()) co_return;
    TypewriterText* t = typer.get();
    if (!t) co_return;
    if (t->isActiveAndEnabled()) break;
    co_await engine::Delay(kPollMilliseconds, token);
  }
  // Only a line still being typed is restarted; a finished one stays as it is and the selection is
  // not moved.
  if (TypewriterText* t = typer.get(); t && t->IsTyping()) {
    t->Restart();
    SelectContinue();
  }
}

}  // namespace game
