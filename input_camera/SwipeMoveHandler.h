#pragma once
// The player's handler set for pointer and touch schemes: swipes from the holder's swipe reader turn
// and move the player, a tap stops it.
#include "characters/IPlayerController.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "input_camera/IPlayerInputHandlerSet.h"

namespace game {

class SwipeGestureInput;

class SwipeMoveHandler : public IPlayerInputHandlerSet {
 public:
  explicit SwipeMoveHandler(IPlayerController* target);
  ~SwipeMoveHandler() override;

  // Subscribes to the swipe reader of InputActionsHolder::Instance(); with no holder or no reader the
  // set stays idle and an error is logged.
  void Enable() override;
  // Faces the direction of the last swipe.
  void Tick() override;
  bool Query() override { return true; }
  void Interrupt() override {}
  void Dispose() override;

  void OnSwipe(int id);
  void OnRelease();

  // Facing of a swipe direction id (0 up, 1 down, 2 left, 3 right); any other id faces yaw 0.
  static engine::Vector3 SwipeRotationMap(int id);

  int lastSwipeId() const { return lastId_; }

 private:
  engine::Ref<IPlayerController> target_;
  engine::Ref<SwipeGestureInput> swipes_;
  int swipedId_ = 0;
  int tappedId_ = 0;
  int lastId_ = 0;
};

}  // namespace game
