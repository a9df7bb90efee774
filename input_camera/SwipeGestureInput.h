#pragma once
// Turns mouse button 0 (fed by the primary touch too) into gestures: swipes classified against a
// direction set, taps, and a long press (the pointer held still for 2 s) that ends in a drag value.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "input_camera/SwipeDirectionSet.h"

namespace game {

class SwipeGestureInput : public engine::MonoBehaviour {
 public:
  static constexpr float kDefaultDivisor = 10.f;
  static constexpr float kLongPressSeconds = 2.f;
  // The drag accumulator when a long press starts: the drag value is then (0.5, 0).
  static constexpr float kLongPressStartX = 0.05f;

  // Handlers may be added and removed from any thread; raised on the main thread only.
  engine::Event<int> Swiped;                          // direction id
  engine::Event<> Tapped;
  engine::Event<engine::Vector2> LongPressDragged;  // drag value, each axis about 0 to 1
  engine::Event<> LongPressEnded;
  engine::Event<> LongPressStarted;

  // Continuous: one press may raise several swipes, each measured from where the last one fired,
  // and never a tap.
  bool Continuous() const { return continuous_; }
  void set_Continuous(bool on) { continuous_ = on; }
  // The minimum swipe distance is the smaller screen side divided by this. Must be positive.
  float Divisor() const { return divisor_; }
  void set_Divisor(float divisor);
  // Read once at start; later changes count only through SetDirections.
  int DirectionSetType() const { return directionSetType_; }
  void set_DirectionSetType(int type) { directionSetType_ = type; }
  bool TapOnRelease() const { return tapOnRelease_; }
  void set_TapOnRelease(bool on) { tapOnRelease_ = on; }

  float minSwipeDistance() const { return minSwipeDistance_; }
  const SwipeDirectionSet& directionSet() const { return directionSet_; }
  bool pressed() const { return pressed_; }
  float holdTime() const { return holdTime_; }

  void SetDirections(const std::vector<SwipeDirection>& directions);
  // For pointer areas outside the frame update: start a press at the pointer, or tap on a release.
  void BeginPress();
  void ReleaseTap();
  void RecomputeMinDistance();

  void Start() override;
  void Update() override;
  // "divisor", "continuous", "directionSetType", "tapOnRelease".
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<SwipeGestureInput>& t) {
    t.Method("BeginPress", &SwipeGestureInput::BeginPress);
    t.Method("ReleaseTap", &SwipeGestureInput::ReleaseTap);
  }

 private:
  void DetectSwipe();
  // True while the long-press mode takes the frame (swipe and tap handling are skipped).
  bool HandleLongPress();
  bool LongPressAllowed();

  float divisor_ = kDefaultDivisor;
  bool continuous_ = false;
  int directionSetType_ = 3;
  bool tapOnRelease_ = true;
  float minSwipeDistance_ = 0.1f;
  engine::Vector3 pressStart_;
  engine::Vector3 swipe_;
  SwipeDirectionSet directionSet_;
  float holdTime_ = 0.f;
  engine::Vector2 lastPointer_;
  engine::Vector2 drag_;
  bool pressed_ = false;
  bool warnedNoGate_ = false;
};

}  // namespace game
