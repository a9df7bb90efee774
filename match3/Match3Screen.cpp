/*
 * Runs the minigame window as a state machine: SetState stores the page number and Refresh
 * activates the one object that belongs to it. OnPayload brings the puzzle and the callback,
 * OnShown pauses game time and picks the first page, StartGame hands the puzzle to the game, and
 * the game's result selects the message or a failure page. The closing methods share closing_,
 * which BeginClose sets and FinishClose clears, so a close that is under way cannot start again.
 */
#include "match3/Match3Screen.h"

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "persistence/IScoreService.h"
#include "core/InGameMessageService.h"
#include "core/PlatformContext.h"
#include "core/QuestJournalService.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/core/Time.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/AppBootstrap.h"
#include "persistence/ISaveStore.h"
#include "persistence/PlayerProgressService.h"
#include "story/SaveKey.h"
#include "ui/TranslationStep.h"

namespace game {
namespace {

// Kinds 1 and 3 lead to the FailedB page instead of FailedA, and they are the only ones for which
// RaiseQuestChannel raises MessageDecoded.
bool IsRequiredKind(int kind) { return kind == 1 || kind == 3; }

}  // namespace

void Match3Counter::Show(int amount) { engine::Forget(ShowAsync(amount)); }

engine::Task<> Match3Counter::ShowAsync(int amount) {
  // The token is taken before the wait and tested after it, so a counter destroyed during the
  // translation stops here and does not touch text_.
  const engine::CancellationToken token = destroyCancellationToken();
  std::string format = co_await TranslateKeyAsync(kFormatKey);
  token.ThrowIfCancellationRequested();
  if (engine::TMP_Text* t = text_.get()) t->set_text(engine::StringFormat(format, amount));
}

void Match3Counter::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("text", text_);
}

void Match3TextHolder::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("text", text_);
}

void Match3FocusTarget::TakeFocus() {
  if (PlatformContext::Instance().IsPortrait()) return;
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(gameObject());
}

void Match3Screen::set_parts(const Parts& parts) {
  // Must come before the assignments: the handlers are removed through the old intro_ and game_.
  // Clearing setUp_ then lets the next EnsureSetUp subscribe to the new parts.
  Unsubscribe();
  setUp_ = false;
  intro_ = parts.intro;
  game_ = parts.game;
  counter_ = parts.counter;
  messageText_ = parts.messageText;
  readyPage_ = parts.readyPage;
  failPageA_ = parts.failPageA;
  failPageB_ = parts.failPageB;
  presentation_ = parts.presentation;
  root_ = parts.root;
}

void Match3Screen::PauseWorld() { engine::Time::set_timeScale(0); }

void Match3Screen::OnStartHook() {
  EnsureSetUp();
  // A screen shown in the frame it was made starts after its first show: the page stays.
  if (!introLoaded_) LoadIntroFlag();
}

// Called from both OnStartHook and OnShown because either can come first; setUp_ makes the second
// call do nothing until set_parts clears it.
void Match3Screen::EnsureSetUp() {
  if (setUp_) return;
  setUp_ = true;
  if (Match3Game* g = game_.get()) g->Setup();
  Unsubscribe();
  if (PanelActivator* p = intro_.get()) introHandler_ = p->Wrapped().AddListener([this] { OnIntroFinished(); });
  if (Match3Game* g = game_.get()) gameHandler_ = g->Finished().Add([this](int result) { OnGameFinished(result); });
}

void Match3Screen::Unsubscribe() {
  if (introHandler_ != 0)
    if (PanelActivator* p = intro_.get()) p->Wrapped().RemoveListener(introHandler_);
  if (gameHandler_ != 0)
    if (Match3Game* g = game_.get()) g->Finished().Remove(gameHandler_);
  // Zero means not subscribed. Both ids are cleared even when the object is already gone, so a
  // repeated call does nothing.
  introHandler_ = gameHandler_ = 0;
}

void Match3Screen::OnDestroyed() { Unsubscribe(); }

void Match3Screen::LoadIntroFlag() {
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  // Any non-empty stored value counts as seen; with no store or no value the introduction is
  // shown.
  introSeen_ = store && !store->GetString(SaveKey::Match3IntroSeen).value_or("").empty();
  introLoaded_ = true;
  // This hides every page, so the flag has to be loaded before a page is chosen, as OnShown does.
  SetState(Idle);
}

void Match3Screen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  // The pointer form of any_cast gives null for another payload type; the earlier puzzle and
  // callback then stay as they were.
  if (const auto* request = std::any_cast<Match3ScreenRequest>(&payload)) {
    puzzle_ = request->puzzle;
    callback_ = request->callback;
  }
  UiScreen::OnPayload(payload, args);
}

void Match3Screen::OnShown() {
  EnsureSetUp();
  if (!introLoaded_) LoadIntroFlag();
  closing_ = false;
  if (engine::GameObject* r = root_.get()) r->SetActive(true);
  GameEvents::ModalScreenChanged.Raise(false);
  PauseWorld();
  SetState(introSeen_ ? Ready : Intro);
  UiScreen::OnShown();
}

void Match3Screen::OnIntroFinished() {
  if (ISaveStore* store = ServiceLocator<ISaveStore>::Get()) {
    store->SetString(SaveKey::Match3IntroSeen, "1");
    store->Flush();  // a game closed right after the introduction still skips it next time
  }
  introSeen_ = true;
  SetState(Ready);
}

void Match3Screen::StartGame() {
  if (!puzzle_) {
    engine::Debug::LogWarning("Match3Screen: no puzzle to play");
    return;
  }
  Match3Game* g = game_.get();
  if (!g) {
    engine::Debug::LogError("Match3Screen: no game");
    return;
  }
  // Playing is set before the settings are applied: OnGameFinished drops a result that arrives in
  // any other state.
  SetState(Playing);
  g->ApplySettings(*puzzle_);
}

void Match3Screen::OnGameFinished(int result) {
  if (state_ != Playing) return;
  // The game's result runs opposite to the Code values: non-zero is success here, while Decoded is
  // 0. With kind 3, result 0 opens FailedB, and Proceed then reports 3.
  if (result != 0) {
    SetState(Message);
    ShowMessageText();
    engine::Debug::Log("match3: decoded \"" + (puzzle_ ? puzzle_->GetMessageText() : std::string()) + "\"");
  } else {
    SetState(puzzle_ && IsRequiredKind(puzzle_->kind()) ? FailedB : FailedA);
    engine::Debug::Log("match3: failed");
  }
}

void Match3Screen::Proceed() {
  if (closing_) return;  // the close clip runs; nothing is given or reported twice
  // Success takes two steps: Message leads to Reward, and only Reward closes with the reward.
  // Idle, Ready and Playing fall to the default and are reported as Left.
  switch (state_) {
    case Intro: OnIntroFinished(); break;
    case Reward: CloseWithReward(); break;
    case FailedA: CloseFailed(); break;
    case FailedB: CloseFailedRequired(); break;
    case Message: ShowReward(); break;
    default: Cancel(); break;
  }
}

void Match3Screen::BeginClose() {
  // Set before the clip is played, since FinishClose returns at once while closing_ is false.
  closing_ = true;
  engine::Time::set_timeScale(1);
  engine::Animation* a = presentation_.get();
  if (!a || !a->Play(kCloseClip)) FinishClose();
}

void Match3Screen::Report(int code) {
  if (callback_) callback_(code);
}

void Match3Screen::CloseWithReward() {
  if (closing_) return;
  // Without a close clip, FinishClose has already run when this returns; it leaves puzzle_ and
  // callback_ in place for the reward and the report below.
  BeginClose();
  GiveReward();
  Report(Decoded);
  RaiseQuestChannel();
}

void Match3Screen::CloseFailed() {
  if (closing_) return;
  BeginClose();
  Report(Failed);
}

void Match3Screen::CloseFailedRequired() {
  if (closing_) return;
  BeginClose();
  Report(FailedRequired);
}

void Match3Screen::Cancel() {
  if (closing_) return;
  if (Match3Game* g = game_.get()) g->Halt();
  engine::Time::set_timeScale(1);
  // Here the callback runs before BeginClose, unlike in the other closing methods, so it is called
  // with the page still unchanged and game time already back at 1.
  Report(Left);
  BeginClose();
}

void Match3Screen::FinishClose() {
  if (!closing_) return;
  // Cleared first, so a second call does nothing. The state is Idle before Closed is raised, and
  // the final event answers the false raised in OnShown.
  closing_ = false;
  SetState(Idle);
  SayClosingLines();
  RaiseClosed();
  GameEvents::ModalScreenChanged.Raise(true);
}

void Match3Screen::SayLine18() {
  if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get()) messages->Say(18);
}

// Called at the end of a close whatever the outcome. Kind 3 says 18, 45, 38, 39, 41, 43 in that
// order; a kind other than 1 or 3 says only 18.
void Match3Screen::SayClosingLines() {
  InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get();
  if (!messages) return;
  messages->Say(18);
  if (!puzzle_) return;
  if (puzzle_->kind() == 3)
    for (int id : {45, 38, 39, 41, 43}) messages->Say(id);
  else if (puzzle_->kind() == 1)
    for (int id : {40, 42, 44, 53}) messages->Say(id);
}

void Match3Screen::RaiseQuestChannel() {
  if (!puzzle_ || !IsRequiredKind(puzzle_->kind())) return;
  QuestJournalService* journal = ServiceLocator<QuestJournalService>::Get();
  if (!journal || !journal->IsEnabled()) return;
  GameplayEventHub::MessageDecoded.Raise(puzzle_->kind());
}

void Match3Screen::SetState(int state) {
  state_ = state;
  Refresh();
}

// Only displays the amount, 0 without a puzzle; the score changes later, when CloseWithReward
// calls GiveReward.
void Match3Screen::ShowReward() {
  SetState(Reward);
  if (Match3Counter* c = counter_.get()) c->Show(puzzle_ ? puzzle_->rewardAmount() : 0);
}

void Match3Screen::ShowMessage() {
  SetState(Message);
  ShowMessageText();
}

void Match3Screen::ShowMessageText() {
  if (Match3TextHolder* m = messageText_.get()) m->SetText(puzzle_ ? puzzle_->GetMessageText() : std::string());
}

void Match3Screen::GiveReward() {
  if (!puzzle_) return;
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IScoreService* score = hub ? hub->Get<IScoreService>() : nullptr;
  // Only the score is skipped here: CloseWithReward still reports Decoded afterwards.
  if (!score) {
    engine::Debug::LogError("Match3Screen: no score service; the reward is lost");
    return;
  }
  score->AddScore(puzzle_->rewardAmount());
  engine::Debug::Log("match3: reward " + std::to_string(puzzle_->rewardAmount()) + ", score " +
                     std::to_string(score->Score()));
}

void Match3Screen::Refresh() {
  // Parts that are not set are passed over. No page matches Idle, so that state hides all seven.
  const auto show = [](engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
  };
  show(intro_ ? intro_->gameObject() : nullptr, state_ == Intro);
  show(readyPage_.get(), state_ == Ready);
  show(game_ ? game_->gameObject() : nullptr, state_ == Playing);
  show(counter_ ? counter_->gameObject() : nullptr, state_ == Reward);
  show(failPageA_.get(), state_ == FailedA);
  show(failPageB_.get(), state_ == FailedB);
  show(messageText_ ? messageText_->gameObject() : nullptr, state_ == Message);
}

void Match3Screen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("intro", intro_);
  a("game", game_);
  a("counter", counter_);
  a("messageText", messageText_);
  a("readyPage", readyPage_);
  a("failPageA", failPageA_);
  a("failPageB", failPageB_);
  a("presentation", presentation_);
  a("root", root_);
}

}  // namespace game
