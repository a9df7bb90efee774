#pragma once
// Keeps the level camera's focus on this object until every monster of the level is cleared; then
// the focus weight jumps to 7 for 5 seconds and the focus slot is emptied (without a fade).
#include <memory>

#include "engine/core/MonoBehaviour.h"

namespace game {

class CameraTargetGroupFocus;

class CameraFocusUntilEvent : public engine::MonoBehaviour {
 public:
  static constexpr float kClearedWeight = 7.f;
  static constexpr int kReleaseMilliseconds = 5000;

  CameraFocusUntilEvent();
  ~CameraFocusUntilEvent() override;

  // At start, with the level manager's focus (an error is logged outside a level).
  void Start() override;
  void OnDestroy() override;

  // Focuses `focus` on this object and waits for the monsters to be cleared.
  void FocusUntilCleared(CameraTargetGroupFocus* focus);
  bool watching() const;

 private:
  class ReleaseWatcher;
  std::unique_ptr<ReleaseWatcher> watcher_;
};

}  // namespace game
