#pragma once
// One decoding game on the minigame screen: the board built once, one puzzle at a time, its target
// groups one after another under a countdown shared by all of them, a reshuffle every few seconds,
// and the result (1 decoded, 0 failed). The world is paused meanwhile, so every wait is real time.
#include <functional>
#include <memory>
#include <vector>

#include "audio_fx/Match3MessageSounds.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "match3/Match3Board.h"
#include "match3/Match3GlyphPicker.h"
#include "match3/Match3RoundCounter.h"
#include "match3/Match3RoundSettings.h"

namespace game {

// One marker per required group: exactly the object of its state is active (0 hides all three).
class Match3ProgressPanel : public engine::MonoBehaviour {
 public:
  enum State { Hidden = 0, Pending = 1, Current = 2, Done = 3 };

  void SetHidden() { Set(Hidden); }
  void SetPending() { Set(Pending); }
  void SetCurrent() { Set(Current); }
  void SetDone() { Set(Done); }
  int state() const { return state_; }

  void set_objects(engine::GameObject* pending, engine::GameObject* current, engine::GameObject* done);
  void Serialize(engine::Archive& a) override;

 private:
  void Set(int state);

  engine::Ref<engine::GameObject> pendingObject_;
  engine::Ref<engine::GameObject> currentObject_;
  engine::Ref<engine::GameObject> doneObject_;
  int state_ = Hidden;
};

class Match3GameHud : public engine::MonoBehaviour {
 public:
  void SetTargetSprite(engine::Sprite* sprite);
  void HideAll();
  void ShowPanels(int n);
  void AdvanceCurrent();
  void MarkCurrentDone();
  void SetTimerText(int seconds);

  int current() const { return current_; }
  int count() const { return count_; }
  const std::vector<engine::Ref<Match3ProgressPanel>>& panels() const { return panels_; }
  void set_parts(engine::TMP_Text* timer, engine::Image* target, std::vector<Match3ProgressPanel*> panels);
  engine::TMP_Text* timerText() const { return timerText_.get(); }
  engine::Image* targetImage() const { return targetImage_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  Match3ProgressPanel* Panel(int index) const;

  engine::Ref<engine::TMP_Text> timerText_;
  engine::Ref<engine::Image> targetImage_;
  std::vector<engine::Ref<Match3ProgressPanel>> panels_;
  int current_ = -1;
  int count_ = 0;
};

class Match3Game : public engine::MonoBehaviour {
 public:
  static constexpr float kTick = 1.0f;
  static constexpr float kBetweenGroups = 2.0f;
  static constexpr float kAfterReset = 0.5f;

  Match3Game() = default;
  ~Match3Game() override;

  // The result of a game: 1 decoded, 0 failed.
  engine::Event<int>& Finished() { return finished_; }

  // Builds the picker, checker, counter and board once; later calls only renew the subscriptions.
  void Setup();
  void ApplySettings(const Match3RoundSettings& settings);
  void StartRound();
  void RestartCountdown();
  void RestartNextPuzzle();
  void UpdateTimerText();
  void Abort();
  // Stops the game without a result (the player left): nothing of it acts later.
  void Halt();
  void RaiseFinished(int result) { finished_.Invoke(result); }

  Match3Board* board() const { return board_.get(); }
  Match3RoundCounter* roundCounter() const { return roundCounter_.get(); }
  Match3GlyphPicker* picker() const { return picker_.get(); }
  Match3GameHud* hud() const { return hud_.get(); }
  int timeLeft() const { return timeLeft_; }
  float elapsed() const { return elapsed_; }
  int puzzlesToSolve() const { return puzzlesToSolve_; }
  float rotationInterval() const { return rotationInterval_; }
  // Reshuffles done by the rotation so far.
  int rotations() const { return rotations_; }
  bool running() const { return running_; }

  void set_parts(Match3GameHud* hud, Match3MessageSounds* sounds, const Match3BoardConfig& config);
  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;

 private:
  engine::IEnumerator Countdown();
  engine::IEnumerator NextPuzzle();
  engine::IEnumerator Result(bool success);
  engine::Task<> RotationStep(int round);
  void StopCountdown();
  void OnNext(int n);
  void OnAllSolved();
  void OnFailed();
  void EndRound(bool success);
  void Unsubscribe();
  Match3BoardConfig Config() const;

  engine::Event<int> finished_;
  engine::Ref<Match3GameHud> hud_;
  engine::Ref<Match3MessageSounds> sounds_;
  engine::Ref<engine::GameObject> boardRoot_;
  engine::Ref<Match3GlyphView> glyphPrefab_;
  std::vector<engine::Ref<engine::Sprite>> sprites_;
  std::unique_ptr<Match3GlyphPicker> picker_;
  std::unique_ptr<Match3RoundCounter> roundCounter_;
  std::unique_ptr<Match3Board> board_;
  engine::Coroutine countdown_;
  engine::Coroutine nextPuzzle_;
  engine::Coroutine result_;
  int handlers_[3] = {0, 0, 0};
  float rotationInterval_ = 0.0f;
  float elapsed_ = 0.0f;
  int timeLeft_ = 0;
  int puzzlesToSolve_ = 0;
  // Bumped whenever a round starts or ends: a rotation step acts only in the round it began in.
  int round_ = 0;
  int rotations_ = 0;
  bool running_ = false;
};

}  // namespace game
