/*
 * Turns the story runner's callbacks into panels, camera focus and game events, and feeds the
 * player's progress back to the runner. OnAwake must build the tag parser and the runner before
 * Subscribe connects them, and OnShown then starts the dialog. Lines continue the story through
 * the callback given to a panel's Appear, while choices continue it through a click. OnFinished
 * closes the screen and disposes the runner. The callbacks hold a Ref to the screen and do nothing
 * once it is gone.
 */
#include "story/DialogScreen.h"

#include <charconv>

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/LevelUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringFormat.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/AnalyticsService.h"
#include "story/DialogSoundManager.h"

namespace game {

void DialogScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("dialogs", dialogs);
  a("speakerPanel", speakerPanel);
  a("replyPanel", replyPanel);
  a("bubbleList", bubbleList);
}

// Evaluated anew on every call, so two calls can differ if the level changes in between.
int DialogScreen::Level() const { return levelSource_ ? levelSource_() : LevelUtility::CurrentLevelNumber(); }

std::string DialogScreen::AnalyticsName() const { return engine::StringFormat(kAnalyticsNameFormat, Level()); }

void DialogScreen::OnAwake() {
  tagHandler_ = std::make_unique<DialogTagParser>();
  DialogSoundManager* sounds = GetComponent<DialogSoundManager>();
  if (!sounds) sounds = gameObject()->AddComponent<DialogSoundManager>();
  // The runner receives the parser as a raw pointer. The parser is declared before the runner in
  // the class, so the runner is destroyed first; keep that order.
  runner_ = std::make_unique<InkStoryRunner>(dialogs.get(), tagHandler_.get(), sounds);
  // The manager may show the screen before its Start: the focus must exist from the first line.
  if (!cameraFocus_) cameraFocus_ = std::make_unique<CameraFocusHooks>();
  Subscribe();
}

void DialogScreen::OnStartHook() {
  if (!cameraFocus_) cameraFocus_ = std::make_unique<CameraFocusHooks>();
}

bool DialogScreen::CanOpenAtStart() { return dialogs && dialogs->HasDialog(Level()); }

void DialogScreen::Subscribe() {
  // The tag callback is added to a list, so a second Subscribe without this removal would deliver
  // each tag twice.
  Unsubscribe();
  const engine::Ref<DialogScreen> self(this);
  tagCallback_ = DialogTagCallback([self](DialogTagKind kind, const std::optional<std::string>& value) {
    if (DialogScreen* s = self.get()) s->OnTagEvent(kind, value);
  });
  // Other tag listeners are kept by adding to the list, whereas the runner's callbacks below are
  // replaced outright. tagCallback_ is stored so that Unsubscribe can take out exactly this one.
  tagHandler_->SetOnTag(tagHandler_->OnTag() + tagCallback_);
  runner_->set_OnStarted([self] {
    if (DialogScreen* s = self.get()) s->HideReply();
  });
  runner_->set_OnLine([self](bool isReply, const std::string& line) {
    if (DialogScreen* s = self.get()) s->OnLine(isReply, line);
  });
  runner_->set_OnChoices([self](const std::vector<engine::ink::Choice>& choices) {
    if (DialogScreen* s = self.get()) s->OnChoices(choices);
  });
  runner_->set_OnFinished([self] {
    if (DialogScreen* s = self.get()) s->OnFinished();
  });
}

void DialogScreen::Unsubscribe() {
  if (tagHandler_) tagHandler_->SetOnTag(tagHandler_->OnTag() - tagCallback_);
  if (runner_) {
    runner_->set_OnStarted(nullptr);
    runner_->set_OnLine(nullptr);
    runner_->set_OnChoices(nullptr);
    runner_->set_OnFinished(nullptr);
  }
}

void DialogScreen::OnShown() {
  UiScreen::OnShown();
  // Both sides are hidden before the dialog starts; done afterwards, this could hide a line the
  // start had already shown.
  if (DialogLineView* s = speakerPanel.get()) s->Disappear();
  if (DialogReplyPanel* r = replyPanel.get()) r->Disappear();
  const int level = Level();
  engine::Debug::Log("dialog: started (level " + std::to_string(level) + ")");
  runner_->StartDialog(level);
  // Must follow StartDialog, because the dialog id is 0 until a dialog has started.
  ShowBubbleForFirstDialog();
}

void DialogScreen::OnLifecycleHook() {
  if (DialogLineView* s = speakerPanel.get()) s->RefreshAvatar(Level());
  GameEvents::RaiseModalScreenChangedWhenHeard(false);
  // OnFinished reports the time under a name built the same way, such as "Dialog_Level_4" for
  // level 4, so the level has to stay the same between the two calls.
  AnalyticsService::StartScreenTimer(AnalyticsName());
}

void DialogScreen::OnHidden() {
  UiScreen::OnHidden();
  GameEvents::ModalScreenChanged.Raise(true);
  GameplayEventHub::DialogClosed.Raise();
}

void DialogScreen::OnDestroyed() {
  // Callbacks are cut first, so the runner no longer reaches a screen being torn down. OnHidden is
  // then called directly, so that destroying the screen also raises the closing signals.
  Unsubscribe();
  OnHidden();
}

// Used for the log only, with a plain "speaker" when the level has no avatar entry.
std::string DialogScreen::SpeakerName() const {
  const DialogLineView* s = speakerPanel.get();
  const AvatarEntry* entry = s && s->avatars ? s->avatars->Get(Level()) : nullptr;
  return entry ? entry->Name : std::string("speaker");
}

void DialogScreen::OnLine(bool isReply, const std::string& line) {
  engine::Debug::Log("dialog: " + (isReply ? std::string("reply") : SpeakerName()) + ": " + line);
  if (isReply) {
    cameraFocus_->Lower();
    if (DialogLineView* s = speakerPanel.get()) s->Disappear();
    if (DialogReplyPanel* r = replyPanel.get()) {
      // The line must begin before Appear: the reply panel's OnAppeared dismisses the panel when
      // it finds neither text being typed nor a visible choice.
      r->ShowLine(line);
      const engine::Ref<DialogScreen> self(this);
      r->Appear([self] {
        if (DialogScreen* s = self.get()) s->ContinueDialog();
      });
    }
    return;
  }
  cameraFocus_->Raise();
  if (DialogReplyPanel* r = replyPanel.get()) r->Disappear();
  if (DialogLineView* s = speakerPanel.get()) {
    s->ShowLine(line);
    const engine::Ref<DialogScreen> self(this);
    s->Appear([self] {
      if (DialogScreen* d = self.get()) d->ContinueDialog();
    });
  }
}

void DialogScreen::OnChoices(const std::vector<engine::ink::Choice>& choices) {
  std::string offered;
  // Fetched so that the log shows the same labels as the buttons, for example "1. Yes | 2. No"
  // with the default prefixes. Without a choice panel the texts are logged bare.
  const std::vector<std::string> prefixes =
      replyPanel && replyPanel->choicePanel ? replyPanel->choicePanel->prefixes : std::vector<std::string>{};
  for (const auto& c : choices) offered += (offered.empty() ? "" : " | ") + DialogChoicePanel::Label(prefixes, c);
  engine::Debug::Log("dialog: choices " + offered);
  cameraFocus_->Lower();
  if (DialogLineView* s = speakerPanel.get()) s->Disappear();
  if (DialogReplyPanel* r = replyPanel.get()) {
    const engine::Ref<DialogScreen> self(this);
    r->ShowChoices(choices, [self](const engine::ink::Choice& choice) {
      if (DialogScreen* s = self.get()) s->OnChoiceSelected(choice);
    });
    // No callback here, unlike for a line: the story waits for a click, which arrives through
    // OnChoiceSelected.
    r->Appear(nullptr);
  }
}

void DialogScreen::OnChoiceSelected(const engine::ink::Choice& choice) {
  engine::Debug::Log("dialog: choice taken: " + choice.text);
  if (DialogReplyPanel* r = replyPanel.get()) r->Disappear();
  // The story's own index is passed on, so the order of the buttons does not matter.
  runner_->ChooseChoice(choice.index);
}

void DialogScreen::OnFinished() {
  // Comes before the runner is disposed because it still asks the runner for the dialog id.
  HideBubbleForFirstDialog();
  cameraFocus_->Lower();
  if (DialogLineView* s = speakerPanel.get()) s->Disappear();
  // Read before closing, so the log names the level that was played even if a listener to the
  // closing signals changes it.
  const int level = Level();
  RaiseClosed();
  engine::Debug::Log("dialog: finished (level " + std::to_string(level) + ")");
  GameEvents::DialogFinished.Raise();
  AnalyticsService::TrackScreenTime(AnalyticsName());
  runner_->Dispose();
}

void DialogScreen::OnTagEvent(DialogTagKind kind, const std::optional<std::string>& value) {
  if (kind != DialogTagKind::Reply || !value) return;
  ParseValueTag(*value);
}

// The whole text must be one integer that fits an int. "12" raises 12 and "-3" raises -3, while
// "12a" stops at the letter and raises nothing; an empty text, a leading space, a leading plus or
// an overflow is ignored too.
void DialogScreen::ParseValueTag(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end) return;
  engine::Debug::Log("dialog: tag value " + std::to_string(value));
  GameEvents::DialogTagValue.Raise(value);
}

// The bubbles belong to dialog 1 alone; HideBubbleForFirstDialog makes the same test, so the two
// must stay in step.
void DialogScreen::ShowBubbleForFirstDialog() {
  if (runner_->DialogId() != 1) return;
  if (DialogBubbleList* b = bubbleList.get()) b->Show();
}

void DialogScreen::HideBubbleForFirstDialog() {
  if (runner_->DialogId() != 1) return;
  if (DialogBubbleList* b = bubbleList.get()) b->Hide();
}

void DialogScreen::ContinueDialog() { runner_->ContinueStory(); }
void DialogScreen::HideReply() {
  if (DialogReplyPanel* r = replyPanel.get()) r->Disappear();
}
void DialogScreen::HideSpeaker() {
  if (DialogLineView* s = speakerPanel.get()) s->Disappear();
}
void DialogScreen::DisposeRunner() { runner_->Dispose(); }

void DialogScreen::OnMenuSubmit() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  engine::GameObject* selected = holder ? holder->currentSelectedGameObject() : nullptr;
  if (!selected || !selected->activeInHierarchy()) return;
  // Climbs from the selected object to the root and presses only if this screen is among its
  // ancestors, so a control selected in another window is left alone. A selection inside the
  // screen without a Button does nothing.
  for (engine::Transform* t = selected->transform(); t; t = t->parent())
    if (t == transform()) {
      if (auto* button = selected->GetComponent<engine::Button>()) button->Press();
      return;
    }
}

}  // namespace game
