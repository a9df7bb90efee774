/*
 * Runs a timed glyph puzzle: a countdown, a board that is reshuffled at an interval, a number of
 * groups to solve, and a final result of 1 or 0. Setup has to come before ApplySettings, which
 * starts the first round. The counter's events then lead either through a pause to the next round
 * or through EndRound to the result. Starting or ending a round raises round_, and a delayed
 * rotation compares it with the number it was given, so it can't touch a later round. The HUD and
 * sounds are skipped when absent.
 */
#include "match3/Match3Game.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "match3/Match3GlyphView.h"
#include "match3/Match3SelectionChecker.h"

namespace game {

// Applies the present state again, so newly assigned objects match it at once.
void Match3ProgressPanel::set_objects(engine::GameObject* pending, engine::GameObject* current,
                                      engine::GameObject* done) {
  pendingObject_ = pending;
  currentObject_ = current;
  doneObject_ = done;
  Set(state_);
}

// At most one of the three objects is active; a state that matches none of them switches all off.
void Match3ProgressPanel::Set(int state) {
  state_ = state;
  if (engine::GameObject* o = pendingObject_.get()) o->SetActive(state == Pending);
  if (engine::GameObject* o = currentObject_.get()) o->SetActive(state == Current);
  if (engine::GameObject* o = doneObject_.get()) o->SetActive(state == Done);
}

void Match3ProgressPanel::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("pendingObject", pendingObject_);
  a("currentObject", currentObject_);
  a("doneObject", doneObject_);
}

void Match3GameHud::set_parts(engine::TMP_Text* timer, engine::Image* target, std::vector<Match3ProgressPanel*> panels) {
  timerText_ = timer;
  targetImage_ = target;
  panels_.clear();
  for (Match3ProgressPanel* p : panels) panels_.emplace_back(p);
}

// Returns null outside the list, so callers can pass current_ while it is -1 or ask for more
// panels than exist.
Match3ProgressPanel* Match3GameHud::Panel(int index) const {
  if (index < 0 || index >= static_cast<int>(panels_.size())) return nullptr;
  return panels_[static_cast<size_t>(index)].get();
}

void Match3GameHud::SetTargetSprite(engine::Sprite* sprite) {
  if (engine::Image* i = targetImage_.get()) i->set_sprite(sprite);
}

void Match3GameHud::HideAll() {
  for (auto& p : panels_)
    if (p) p->SetHidden();
}

// With n = 3, panels 0 to 2 become pending and panel 0 then becomes current. With n = 0 all stay
// hidden and current_ is -1.
void Match3GameHud::ShowPanels(int n) {
  count_ = n;
  HideAll();
  for (int i = 0; i < n; ++i)
    if (Match3ProgressPanel* p = Panel(i)) p->SetPending();
  current_ = -1;
  if (n >= 1) {
    current_ = 0;
    if (Match3ProgressPanel* p = Panel(0)) p->SetCurrent();
  }
}

// Stops at the last panel: with a count of 3, index 1 moves to 2 and index 2 stays.
// MarkCurrentDone relies on this, so the last panel keeps its done state.
void Match3GameHud::AdvanceCurrent() {
  if (current_ >= count_ - 1) return;
  ++current_;
  if (Match3ProgressPanel* p = Panel(current_)) p->SetCurrent();
}

void Match3GameHud::MarkCurrentDone() {
  if (Match3ProgressPanel* p = Panel(current_)) p->SetDone();
  AdvanceCurrent();
}

void Match3GameHud::SetTimerText(int seconds) {
  if (engine::TMP_Text* t = timerText_.get()) t->set_text(std::to_string(seconds));
}

void Match3GameHud::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("timerText", timerText_);
  a("targetImage", targetImage_);
  a("panels", panels_);
}

Match3Game::~Match3Game() {
  // The board's views go with the scene; the board itself must not outlive its picker and counter.
  board_.reset();
  roundCounter_.reset();
  picker_.reset();
}

void Match3Game::set_parts(Match3GameHud* hud, Match3MessageSounds* sounds, const Match3BoardConfig& config) {
  hud_ = hud;
  sounds_ = sounds;
  boardRoot_ = config.root.get();
  glyphPrefab_ = config.glyphPrefab.get();
  sprites_.clear();
  for (engine::Sprite* s : config.spriteList) sprites_.emplace_back(s);
}

// Sprites that no longer exist are left out, so the picker gets no null entries from here.
Match3BoardConfig Match3Game::Config() const {
  Match3BoardConfig config;
  config.root = boardRoot_.get();
  config.glyphPrefab = glyphPrefab_.get();
  for (const auto& s : sprites_)
    if (s) config.spriteList.push_back(s.get());
  return config;
}

// Can be called again: the board, picker and counter are built once, and only the event handlers
// are renewed.
void Match3Game::Setup() {
  if (!board_) {
    picker_ = std::make_unique<Match3GlyphPicker>(Config().sprites());
    roundCounter_ = std::make_unique<Match3RoundCounter>(std::make_unique<Match3SelectionChecker>(
        Match3SelectionChecker::kGroupSize, Match3SelectionChecker::kAllowedMistakes));
    roundCounter_->SetRequired(1);
    board_ = std::make_unique<Match3Board>(Config(), *picker_, *roundCounter_);
  }
  // Old handlers go first, or a second Setup would make each event run twice.
  Unsubscribe();
  handlers_[0] = roundCounter_->Completed().Add([this] { OnAllSolved(); });
  handlers_[1] = roundCounter_->Failed().Add([this] { OnFailed(); });
  handlers_[2] = roundCounter_->Next().Add([this](int n) { OnNext(n); });
}

void Match3Game::Unsubscribe() {
  if (!roundCounter_) return;
  roundCounter_->Completed().Remove(handlers_[0]);
  roundCounter_->Failed().Remove(handlers_[1]);
  roundCounter_->Next().Remove(handlers_[2]);
  handlers_[0] = handlers_[1] = handlers_[2] = 0;
}

void Match3Game::ApplySettings(const Match3RoundSettings& settings) {
  if (!board_) {
    engine::Debug::LogError("Match3Game: ApplySettings before Setup");
    return;
  }
  rotationInterval_ = static_cast<float>(settings.rotationInterval());
  puzzlesToSolve_ = settings.puzzlesToSolve();
  timeLeft_ = settings.timeLimit();
  roundCounter_->SetRequired(puzzlesToSolve_);
  board_->SetPoolSize(settings.glyphPoolSize());
  board_->SetSecondGroupChance(settings.secondGroupChance());
  if (Match3GameHud* h = hud_.get()) h->ShowPanels(puzzlesToSolve_);
  running_ = true;
  StartRound();
}

// timeLeft_ is not reset, so the time limit covers all groups together. elapsed_ is reset, so
// rotations are timed from the start of each round.
void Match3Game::StartRound() {
  if (!board_) return;
  ++round_;
  // Must come before ShowNewTarget, which paints the cells with the picker's target sprite.
  engine::Sprite* target = picker_->NewRound();
  if (Match3GameHud* h = hud_.get()) h->SetTargetSprite(target);
  elapsed_ = 0;
  board_->ShowNewTarget();
  RestartCountdown();
}

void Match3Game::StopCountdown() {
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
}

void Match3Game::RestartCountdown() {
  StopCountdown();
  countdown_ = StartCoroutine(Countdown());
}

void Match3Game::RestartNextPuzzle() {
  if (nextPuzzle_) StopCoroutine(nextPuzzle_);
  nextPuzzle_ = StartCoroutine(NextPuzzle());
}

void Match3Game::UpdateTimerText() {
  if (Match3GameHud* h = hud_.get()) h->SetTimerText(timeLeft_);
}

void Match3Game::Abort() {
  StopCountdown();
  ++round_;
  running_ = false;
  RaiseFinished(0);
}

// Unlike Abort, raises no finished result and also stops the pending next puzzle and result
// coroutines.
void Match3Game::Halt() {
  StopCountdown();
  if (nextPuzzle_) StopCoroutine(nextPuzzle_);
  if (result_) StopCoroutine(result_);
  nextPuzzle_ = result_ = {};
  ++round_;
  running_ = false;
}

engine::IEnumerator Match3Game::Countdown() {
  for (;;) {
    UpdateTimerText();
    co_await engine::WaitForSecondsRealtime{kTick};
    elapsed_ += 1;
    timeLeft_ -= 1;
    // Not awaited, so the countdown keeps ticking during the hide animation. On the last tick
    // EndRound raises round_, so a rotation begun here ends without a reshuffle.
    engine::Forget(RotationStep(round_));
    if (timeLeft_ <= 0) {
      if (Match3MessageSounds* s = sounds_.get()) s->PlayFailed3();
      UpdateTimerText();
      // Cleared before EndRound, whose StopCountdown would otherwise stop the coroutine that is
      // running this code.
      countdown_ = {};
      EndRound(false);
      co_return;
    }
  }
}

// Rotates when elapsed_ is a multiple of the interval: with 5 it acts at 5, 10 and 15, while 7
// leaves a remainder of 2 and returns.
engine::Task<> Match3Game::RotationStep(int round) {
  if (rotationInterval_ == 0.0f) co_return;  // no remainder: never rotates
  if (std::fmod(elapsed_, rotationInterval_) != 0.0f) co_return;
  // Taken before the wait, because the component may be destroyed during it; the check after the
  // delay then leaves before any member is used.
  const engine::CancellationToken token = destroyCancellationToken();
  board_->HideGlyphs();
  // Seconds to whole milliseconds: 0.25 becomes 250. Waiting this long lets the hide animation
  // finish before the cells are repainted.
  const int wait = static_cast<int>(board_->AnimationTime() * 1000.0f);
  co_await engine::Delay(std::chrono::milliseconds(wait), token);
  token.ThrowIfCancellationRequested();
  // A round that ended (solved, failed, timed out, left) meanwhile is not reshuffled.
  if (round != round_ || !running_ || !board_) co_return;
  ++rotations_;
  board_->Reshuffle();
}

// Runs between groups. The countdown stops here, so the pause costs no play time, and raising
// round_ drops a rotation that is still waiting.
void Match3Game::OnNext(int n) {
  engine::Debug::Log("match3: group " + std::to_string(roundCounter_->solved()) + " of " +
                     std::to_string(puzzlesToSolve_) + " solved, " + std::to_string(timeLeft_) + " s left");
  if (Match3MessageSounds* s = sounds_.get()) s->PlaySuccess3();
  StopCountdown();
  ++round_;
  if (n != 0)
    if (Match3GameHud* h = hud_.get()) h->MarkCurrentDone();
  roundCounter_->Reset();
  board_->DeactivateGlyphs();
  RestartNextPuzzle();
}

engine::IEnumerator Match3Game::NextPuzzle() {
  co_await engine::WaitForSecondsRealtime{kBetweenGroups};
  // HideGlyphs passes over Locked cells, so the grid is reset first.
  board_->ResetGrid();
  board_->HideGlyphs();
  co_await engine::WaitForSecondsRealtime{kAfterReset};
  // Cleared before StartRound because this coroutine is about to end and its handle must not be
  // stopped later.
  nextPuzzle_ = {};
  StartRound();
}

void Match3Game::OnAllSolved() {
  engine::Debug::Log("match3: group " + std::to_string(puzzlesToSolve_) + " of " + std::to_string(puzzlesToSolve_) +
                     " solved, " + std::to_string(timeLeft_) + " s left");
  if (Match3MessageSounds* s = sounds_.get()) s->PlayDecoding();
  EndRound(true);
}

void Match3Game::OnFailed() {
  if (Match3MessageSounds* s = sounds_.get()) s->PlayFailed3();
  EndRound(false);
}

// Shared end for success, mistakes and timeout. The result is not raised here but by the Result
// coroutine, after the board has been hidden.
void Match3Game::EndRound(bool success) {
  ++round_;
  running_ = false;
  if (success)
    if (Match3GameHud* h = hud_.get()) h->MarkCurrentDone();
  board_->DisableNavigation();
  StopCountdown();
  roundCounter_->Reset();
  // Keeps a single Result pending, so two endings close together don't both report.
  if (result_) StopCoroutine(result_);
  result_ = StartCoroutine(Result(success));
}

engine::IEnumerator Match3Game::Result(bool success) {
  // Only a success holds the solved board on screen for a moment; a failure goes straight to the
  // reset.
  if (success) co_await engine::WaitForSecondsRealtime{kBetweenGroups};
  board_->ResetGrid();
  board_->HideGlyphs();
  co_await engine::WaitForSecondsRealtime{kAfterReset};
  // Cleared before the event, so a listener that calls Halt doesn't stop this coroutine while it
  // is still running.
  result_ = {};
  RaiseFinished(success ? 1 : 0);
}

// Raising round_ and clearing running_ makes a waiting rotation give up; the board, picker and
// counter are freed later, in the destructor.
void Match3Game::OnDestroy() {
  ++round_;
  running_ = false;
  Unsubscribe();
}

void Match3Game::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("hud", hud_);
  a("sounds", sounds_);
  a("boardRoot", boardRoot_);
  a("glyphPrefab", glyphPrefab_);
  a("sprites", sprites_);
}

}  // namespace game
