#pragma once
// The aiming aid of the player's throw. While aiming it draws the ballistic arc of a body launched
// from `origin` with the aimed velocity, as a line, and puts the landing marker where the arc first
// meets a collider of castMask (cast in straight segments), or where it falls to height 0. Release
// hides the aid and raises Thrown with the velocity and the origin; the player's combat throws the
// grenade with exactly that. Gamepad and keyboard drive it through the combat's aim operations; the
// long press of the swipe input (mouse and touch) drives it directly.
//
// The arc never holds a non-finite point: when the flight time to height 0 has no finite answer (no
// gravity, or a launch below 0 that never climbs back to it), the flight is cut at kMaxFlightSeconds.
#include <vector>

#include "characters/player/IThrowTrajectory.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class LineRenderer;
}

namespace game {

class PlayerSounds;
class SwipeGestureInput;

class ThrowTrajectory : public engine::MonoBehaviour, public IThrowTrajectory {
 public:
  static constexpr float kMinAxisSpeed = 0.0001f;  // keeps the line's time steps finite
  static constexpr float kMaxFlightSeconds = 5.f;

  // Settings.
  float azimuthSpan = 120.f;  // degrees, centred on the player's facing
  float minElevation = 30.f;  // at vertical input 1
  float maxElevation = 80.f;  // at vertical input 0
  float launchSpeed = 0.f;
  int pointCount = 30;  // segments of the drawn line
  engine::Ref<engine::Transform> origin;
  int castSegments = 30;
  int castMask = 0;
  engine::Ref<engine::GameObject> landingMarker;

  void Serialize(engine::Archive& a) override;
  // Gravity, the line (switched off), the marker (hidden), the sound set and the swipe input.
  void Start() override;
  void OnDestroy() override;

  // IThrowTrajectory
  int AddThrown(ThrownHandler handler) override { return Thrown.Add(std::move(handler)); }
  void RemoveThrown(int id) override { Thrown.Remove(id); }
  // Straight ahead at maxElevation, the line and marker shown, redrawn every frame; the arc's cue.
  void Show() override;
  void SetAim(const engine::Vector2& input) override;
  void Hide() override;
  // Hide, then Thrown with the last aimed velocity (zero before any aim).
  void Release() override;

  // The arc from the origin's current position at t seconds after release.
  engine::Vector3 ArcPosition(float t) const;
  // Seconds until the arc falls to height 0; kMaxFlightSeconds when that has no finite answer.
  float FlightTime() const;
  // Where the arc first meets castMask (the marker goes there), else its point at the flight time.
  engine::Vector3 LandingPoint();
  // pointCount + 1 points from the origin to (about) the landing point.
  const std::vector<engine::Vector3>& ComputeLinePoints();

  engine::Vector3 velocity() const { return velocity_; }
  float gravity() const { return gravity_; }
  float yaw() const { return yaw_; }
  bool aiming() const { return aiming_; }

  // (launch velocity, launch point)
  engine::Event<const engine::Vector3&, engine::Transform*> Thrown;

 private:
  engine::IEnumerator Redraw();
  void Subscribe();
  void Unsubscribe();

  float gravity_ = 0.f;
  float yaw_ = 0.f;  // radians, the player's heading against world forward when aiming started
  engine::Vector3 velocity_;
  engine::Ref<engine::LineRenderer> line_;
  engine::Ref<PlayerSounds> sounds_;
  engine::Ref<SwipeGestureInput> gestureInput_;
  int aimHandler_ = 0, releaseHandler_ = 0, showHandler_ = 0;
  engine::Coroutine redraw_;
  bool aiming_ = false;
  std::vector<engine::Vector3> points_;
};

}  // namespace game
