/*
 * Turns an aim input into a launch velocity, draws the flight that this velocity gives and hands
 * it to the Thrown handlers. Show fixes the heading and starts a coroutine that recomputes the
 * points from velocity_ frame by frame; SetAim only rewrites velocity_, so a new aim appears with
 * the next redraw. Release stops the drawing and raises the event. The swipe input reaches Show,
 * SetAim and Release through handlers added in Start and removed in OnDestroy.
 */
#include "characters/player/ThrowTrajectory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "audio_fx/PlayerSounds.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/SwipeGestureInput.h"

namespace game {

namespace {
// A quarter turn in radians, to compare with yaw_.
constexpr float kHalfPi = 1.5707964f;
}  // namespace

void ThrowTrajectory::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("azimuthSpan", azimuthSpan);
  a("minElevation", minElevation);
  a("maxElevation", maxElevation);
  a("launchSpeed", launchSpeed);
  a("pointCount", pointCount);
  a("origin", origin);
  a("castSegments", castSegments);
  a("castMask", castMask);
  a("landingMarker", landingMarker);
}

void ThrowTrajectory::Start() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  gestureInput_ = holder ? holder->Swipes() : nullptr;
  // Kept as a magnitude, since ArcPosition subtracts it. It is read once, so a later change of the
  // world's gravity does not reach the arc.
  gravity_ = std::fabs(engine::Physics::gravity().y);
  line_ = GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = line_.get()) line->set_enabled(false);
  if (engine::GameObject* marker = landingMarker.get()) marker->SetActive(false);
  sounds_ = GetComponent<PlayerSounds>();
  // Comes after gestureInput_ is set, because without it Subscribe returns and adds no handler.
  Subscribe();
}

void ThrowTrajectory::OnDestroy() { Unsubscribe(); }

void ThrowTrajectory::Subscribe() {
  SwipeGestureInput* gestures = gestureInput_.get();
  if (!gestures) return;
  // The handlers hold a Ref and test it on each call instead of capturing a bare this.
  engine::Ref<ThrowTrajectory> self = this;
  aimHandler_ = gestures->LongPressDragged.Add([self](engine::Vector2 v) {
    if (ThrowTrajectory* t = self.get()) t->SetAim(v);
  });
  releaseHandler_ = gestures->LongPressEnded.Add([self] {
    if (ThrowTrajectory* t = self.get()) t->Release();
  });
  showHandler_ = gestures->LongPressStarted.Add([self] {
    if (ThrowTrajectory* t = self.get()) t->Show();
  });
}

void ThrowTrajectory::Unsubscribe() {
  if (SwipeGestureInput* gestures = gestureInput_.get()) {
    gestures->LongPressDragged.Remove(aimHandler_);
    gestures->LongPressEnded.Remove(releaseHandler_);
    gestures->LongPressStarted.Remove(showHandler_);
  }
  aimHandler_ = releaseHandler_ = showHandler_ = 0;
}

void ThrowTrajectory::Show() {
  // SetAim turns the velocity by yaw_, so the heading has to be measured first. It stays fixed for
  // the whole aim, even if the player turns.
  yaw_ = engine::Vector3::SignedAngle(transform()->forward(), engine::Vector3::forward(), engine::Vector3::up()) *
         engine::Mathf::Deg2Rad;
  // The middle input gives the same azimuth whether or not SetAim mirrors it.
  SetAim(engine::Vector2(0.5f, 0.f));
  engine::LineRenderer* line = line_.get();
  engine::GameObject* marker = landingMarker.get();
  if (!line || !marker || !origin) {
    engine::Debug::LogError("ThrowTrajectory.Show on '" + name() + "': no " +
                            std::string(!line ? "LineRenderer" : !marker ? "landing marker" : "origin"));
    return;
  }
  line->set_enabled(true);
  marker->SetActive(true);
  // A second Show without a Hide would otherwise leave two redraw loops running.
  if (redraw_) StopCoroutine(redraw_);
  aiming_ = true;
  redraw_ = StartCoroutine(Redraw());
  engine::Debug::Log("throw: aiming");
  if (PlayerSounds* s = sounds_.get()) s->PlayGrenadeArc();
  else engine::Debug::LogError("ThrowTrajectory.Show on '" + name() + "': the player has no PlayerSounds");
}

void ThrowTrajectory::SetAim(const engine::Vector2& input) {
  // With a span of 120 the margin is 30 degrees, so input.x from 0 to 1 sweeps the azimuth from
  // 150 down to 30, and 0.5 gives 90, straight ahead.
  const float side = (180.f - azimuthSpan) * 0.5f;
  // When the player faces more than a quarter turn away from world forward, the horizontal input
  // is mirrored: 0.2 then acts as 0.8.
  const float h = std::fabs(yaw_) > kHalfPi ? 1.f - input.x : input.x;
  const float azimuth = engine::Mathf::Lerp(azimuthSpan + side, side, h) * engine::Mathf::Deg2Rad;
  const float elevation = engine::Mathf::Lerp(maxElevation, minElevation, input.y) * engine::Mathf::Deg2Rad;
  const float s = launchSpeed;
  // a is the sideways and b the forward part of the horizontal speed, still relative to the
  // player. The lines below turn the pair by yaw_ into world x and z; with yaw_ 0 they are x and z
  // as they stand.
  const float a = s * std::cos(elevation) * std::cos(azimuth);
  const float b = s * std::cos(elevation) * std::sin(azimuth);
  velocity_.y = s * std::sin(elevation);
  velocity_.x = std::cos(yaw_) * a - std::sin(yaw_) * b;
  velocity_.z = std::cos(yaw_) * b + std::sin(yaw_) * a;
}

void ThrowTrajectory::Hide() {
  if (redraw_) StopCoroutine(redraw_);
  redraw_ = {};
  aiming_ = false;
  if (engine::LineRenderer* line = line_.get()) line->set_enabled(false);
  if (engine::GameObject* marker = landingMarker.get()) marker->SetActive(false);
}

void ThrowTrajectory::Release() {
  // Read before Hide, which clears the flag.
  const bool wasAiming = aiming_;
  Hide();
  if (wasAiming) {
    const engine::Vector3 at = landingMarker ? landingMarker->transform()->position() : engine::Vector3::zero();
    engine::Debug::Log(fmt::format("throw: released at ({:.2f}, {:.2f}, {:.2f}), the marker at ({:.2f}, {:.2f}, {:.2f})",
                                   velocity_.x, velocity_.y, velocity_.z, at.x, at.y, at.z));
  }
  if (Thrown.count() > 0) Thrown.Invoke(velocity_, origin.get());
}

engine::Vector3 ThrowTrajectory::ArcPosition(float t) const {
  const engine::Transform* o = origin.get();
  const engine::Vector3 p = o ? o->position() : transform()->position();
  return {p.x + velocity_.x * t, p.y + velocity_.y * t - 0.5f * gravity_ * t * t, p.z + velocity_.z * t};
}

float ThrowTrajectory::FlightTime() const {
  const engine::Transform* o = origin.get();
  const float height = o ? o->position().y : transform()->position().y;
  // Solves height + vy * t - g * t * t / 2 = 0 and takes the later root, the one on the way down.
  // With vy 4, g 10 and height 1 the discriminant is 16 + 20 = 36, so t = (4 + 6) / 10 = 1 s. From
  // height -1 it is 16 - 20 = -4: the arc never reaches height 0.
  const float discriminant = velocity_.y * velocity_.y + 2.f * gravity_ * height;
  if (gravity_ <= 0.f || discriminant < 0.f) return kMaxFlightSeconds;
  const float t = (velocity_.y + std::sqrt(discriminant)) / gravity_;
  return std::isfinite(t) && t > 0.f ? t : kMaxFlightSeconds;
}

engine::Vector3 ThrowTrajectory::LandingPoint() {
  const float flight = FlightTime();
  const int segments = std::max(1, castSegments);
  const float step = flight / static_cast<float>(segments);
  engine::Vector3 landing = ArcPosition(flight);
  engine::RaycastHit hit;
  // The loop casts one piece more than castSegments, past the flight time, so that the line really
  // crosses height 0. A flight of 2 s in 4 segments has steps of 0.5 s, and the last piece runs
  // from 2.0 to 2.5 s. Pieces go in flight order, so the first hit ends the search.
  for (int k = 0; k <= segments; ++k) {
    if (engine::Physics::Linecast(ArcPosition(static_cast<float>(k) * step), ArcPosition(static_cast<float>(k + 1) * step),
                                  hit, castMask)) {
      landing = hit.point();
      break;
    }
  }
  if (engine::GameObject* marker = landingMarker.get()) marker->transform()->set_position(landing);
  return landing;
}

const std::vector<engine::Vector3>& ThrowTrajectory::ComputeLinePoints() {
  // Divides the landing distance by the speed on x and on z to get the time to draw. Landing 6
  // units away at speed 3 takes 2 s, which 30 segments split into steps of about 0.067 s. A speed
  // near zero is raised first, as it is a divisor; this changes velocity_ itself, so the drawn and
  // the thrown velocity stay the same.
  if (std::fabs(velocity_.x) < kMinAxisSpeed) velocity_.x = kMinAxisSpeed;
  const engine::Transform* o = origin.get();
  const engine::Vector3 p = o ? o->position() : transform()->position();
  const int count = std::max(1, pointCount);
  engine::Vector3 landing = LandingPoint();
  const float tx = std::fabs((landing.x - p.x) / velocity_.x) / static_cast<float>(count);
  if (std::fabs(velocity_.z) < kMinAxisSpeed) velocity_.z = kMinAxisSpeed;
  // Computed again because the z speed may just have changed, and the marker has to follow the
  // adjusted arc.
  landing = LandingPoint();
  const float tz = std::fabs((landing.z - p.z) / velocity_.z) / static_cast<float>(count);
  // The shorter time wins, so an axis with hardly any movement cannot stretch the line beyond the
  // landing point.
  const float step = std::min(tx, tz);
  points_.resize(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count; ++i) points_[static_cast<size_t>(i)] = ArcPosition(static_cast<float>(i) * step);
  return points_;
}

engine::IEnumerator ThrowTrajectory::Redraw() {
  // Has to match the size that ComputeLinePoints gives points_, hence the same lower limit of 1
  // and the extra end point.
  if (engine::LineRenderer* line = line_.get()) line->set_positionCount(std::max(1, pointCount) + 1);
  // Has no end of its own; Hide stops the coroutine.
  while (true) {
    const std::vector<engine::Vector3>& points = ComputeLinePoints();
    if (engine::LineRenderer* line = line_.get()) line->SetPositions(points);
    co_await engine::NextFrame{};
  }
}

}  // namespace game
