// The throw aim: straight ahead at the top elevation, the aim table (sides swapped when facing away,
// inputs clamped), the landing marker on a collider or at height 0, the stored least x speed, a
// release without aim, the line and its redraw, and finite arcs without gravity or below the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "characters/player/ThrowTrajectory.h"
#include "characters/tests/characters_fixture.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/SwipeGestureInput.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Build() gives this speed to the aim and Expected() calculates with it, so the two must share it.
constexpr float kSpeed = 10.f;

class ThrowTrajectoryTest : public CharacterTest {
 protected:
  // Can be called more than once in a test. The pointers then move to the new objects, while the
  // older ones stay in the world and the recorded throws are kept.
  void Build(float facingDegrees = 0.f, float originHeight = 1.f) {
    player = world.Spawn("Player");
    player->transform()->set_eulerAngles({0.f, facingDegrees, 0.f});
    line = player->AddComponent<engine::LineRenderer>();
    GameObject* hand = world.Spawn("Hand");
    hand->transform()->set_position({0.f, originHeight, 0.f});
    marker = world.Spawn("Marker");
    aim = player->AddComponent<ThrowTrajectory>();
    aim->launchSpeed = kSpeed;
    aim->origin = hand->transform();
    aim->landingMarker = marker;
    // Only colliders on this layer stop the arc. Anything else in the world is passed through.
    aim->castMask = engine::LayerMask::GetMask("FloorConcrete");
    // The handler is added, and the fields above are set, before the frame that runs Start.
    aim->Thrown.Add([this](const Vector3& v, engine::Transform* o) {
      thrown.push_back(v);
      origins.push_back(o);
    });
    world.Frames(1);  // Start
  }
  // The velocity of the aim formula in the player's frame, turned by yaw (radians).
  static Vector3 Expected(float azimuthDeg, float elevationDeg, float yaw = 0.f) {
    // Azimuth 90 is straight ahead, less turns to the right and more to the left. Expected(90, 80)
    // gives a = 0 and b = 10 * cos 80 = 1.74, so about (0, 9.85, 1.74) at yaw 0. Yaw then turns
    // the a and b pair around the vertical axis and leaves the height speed alone.
    const float az = azimuthDeg * engine::Mathf::Deg2Rad, el = elevationDeg * engine::Mathf::Deg2Rad;
    const float a = kSpeed * std::cos(el) * std::cos(az), b = kSpeed * std::cos(el) * std::sin(az);
    return {std::cos(yaw) * a - std::sin(yaw) * b, kSpeed * std::sin(el), std::cos(yaw) * b + std::sin(yaw) * a};
  }
  static void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }
  static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  GameObject* player = nullptr;
  GameObject* marker = nullptr;
  engine::LineRenderer* line = nullptr;
  ThrowTrajectory* aim = nullptr;
  // Filled together with origins, one entry per throw, so the same index in both belongs to the
  // same throw.
  std::vector<Vector3> thrown;
  std::vector<engine::Transform*> origins;
};

TEST_F(ThrowTrajectoryTest, StartsHiddenAndShowThenReleaseThrowsStraightAheadAtTheTopElevation) {
  Build();
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(marker->activeSelf());
  aim->Show();
  EXPECT_TRUE(line->enabled());
  EXPECT_TRUE(marker->activeSelf());
  aim->Release();
  ASSERT_EQ(thrown.size(), 1u);
  // The first redraw already raised the zero x speed to the least one.
  ExpectNear(thrown[0], Expected(90.f, 80.f) + Vector3(ThrowTrajectory::kMinAxisSpeed, 0.f, 0.f));
  // The event hands over the hand's transform, not the player's.
  EXPECT_EQ(origins[0], aim->origin.get());
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(ThrowTrajectoryTest, TheAimTableSwapsSidesWhenThePlayerFacesAway) {
  struct Case {
    const char* name;
    float facing;
    Vector2 input;
    float azimuth, elevation;
  };
  // Facing forward, the rows fit azimuth = 150 - 120 * x and elevation = 80 - 50 * y, with both
  // inputs clamped to 0..1: (0.5, 0.5) gives 90 and 55. Facing away, azimuth is 30 + 120 * x and
  // elevation is unchanged. The rows at 60 and 120 degrees lie on either side of the switch.
  const Case cases[] = {
      {"facing forward, full left", 0.f, {0.f, 0.f}, 150.f, 80.f},
      {"facing forward, full right, low", 0.f, {1.f, 1.f}, 30.f, 30.f},
      {"facing forward, middle", 0.f, {0.5f, 0.5f}, 90.f, 55.f},
      {"facing forward, clamped", 0.f, {2.f, -1.f}, 30.f, 80.f},  // equals (1, 0)
      {"facing away, input 0 is the other side", 180.f, {0.f, 0.f}, 30.f, 80.f},
      {"facing away, input 1 is the other side", 180.f, {1.f, 1.f}, 150.f, 30.f},
      {"facing 60 degrees right", 60.f, {0.f, 0.f}, 150.f, 80.f},
      {"facing 120 degrees right: mirrored", 120.f, {0.f, 0.f}, 30.f, 80.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.facing);
    aim->Show();
    aim->SetAim(c.input);
    // The expected vector uses the yaw reported by the aim itself, so the next check ties that yaw
    // to the facing. It compares sizes only, since a half turn can be reported as plus or minus
    // pi.
    ExpectNear(aim->velocity(), Expected(c.azimuth, c.elevation, aim->yaw()));
    EXPECT_NEAR(std::fabs(aim->yaw()), c.facing * engine::Mathf::Deg2Rad, 1e-4f);
  }
  // Facing forward, the left aim goes to world -x; facing away the same input goes to world -x too,
  // which is then the player's right.
  Build(0.f);
  aim->Show();
  aim->SetAim({0.f, 0.f});
  EXPECT_LT(aim->velocity().x, 0.f);
  aim->SetAim({2.f, -1.f});
  const Vector3 clamped = aim->velocity();
  aim->SetAim({1.f, 0.f});
  // Compared exactly, not within a tolerance: clamping (2, -1) must give the very same input as
  // (1, 0).
  EXPECT_EQ(aim->velocity(), clamped);
}

TEST_F(ThrowTrajectoryTest, TheMarkerSitsWhereTheArcMeetsAColliderOrElseWhereItCrossesHeightZero) {
  Build();
  aim->Show();
  const Vector3 open = aim->LandingPoint();
  EXPECT_NEAR(open.y, 0.f, 1e-3f);
  EXPECT_EQ(marker->transform()->position(), open);
  const float flight = aim->FlightTime();
  // With no collider in the way, the flight time is the moment the arc comes down to height 0, so
  // the landing point is the arc's position at that time.
  ExpectNear(open, aim->ArcPosition(flight));

  // A raised floor on the cast layers stops the arc on its top.
  GameObject* floor = world.Spawn("Floor");
  floor->set_layer(engine::LayerMask::NameToLayer("FloorConcrete"));
  floor->transform()->set_position({0.f, 0.25f, 0.f});
  // Centred at 0.25 and 0.5 high, so its top is at 0.5. It is 40 wide to be sure to lie under the
  // whole throw.
  floor->AddComponent<engine::BoxCollider>()->set_size({40.f, 0.5f, 40.f});
  const Vector3 landed = aim->LandingPoint();
  EXPECT_NEAR(landed.y, 0.5f, 1e-3f);
  // No frame has run since the floor was added, so LandingPoint() itself moves the marker as well
  // as returning the point.
  EXPECT_EQ(marker->transform()->position(), landed);
  // Not on the cast layers: ignored.
  floor->set_layer(engine::LayerMask::NameToLayer("Wall"));
  EXPECT_NEAR(aim->LandingPoint().y, 0.f, 1e-3f);
}

TEST_F(ThrowTrajectoryTest, TheLineRunsFromTheOriginToTheLandingPointAndStoresTheLeastXSpeed) {
  Build();
  aim->Show();
  world.Frames(2);
  // pointCount is the number of segments. The line needs one point more to include both the origin
  // and the landing point.
  ASSERT_EQ(line->positionCount(), aim->pointCount + 1);
  EXPECT_EQ(line->GetPosition(0), Vector3(0.f, 1.f, 0.f));
  // Straight along world z: the x speed is raised to the least value and kept for the throw.
  EXPECT_FLOAT_EQ(aim->velocity().x, ThrowTrajectory::kMinAxisSpeed);
  const Vector3 last = line->GetPosition(aim->pointCount);
  ExpectNear(last, aim->LandingPoint());
  aim->Release();
  // The throw uses the stored velocity, so the raised x speed seen in the drawn line is also the
  // one thrown.
  EXPECT_FLOAT_EQ(thrown.at(0).x, ThrowTrajectory::kMinAxisSpeed);

  // Hidden: the redraw stops.
  line->SetPosition(0, Vector3(9.f, 9.f, 9.f));
  // The first point was overwritten with a position no arc here starts from. A redraw during these
  // frames would put the origin back.
  world.Frames(2);
  EXPECT_EQ(line->GetPosition(0), Vector3(9.f, 9.f, 9.f));
}

TEST_F(ThrowTrajectoryTest, AReleaseWithoutAimThrowsTheLastVelocityZeroAtFirst) {
  Build();
  // The aim was not shown, so no velocity has been worked out. The throw is still reported, with
  // zero, and the Hide() that follows must not add a second one.
  aim->Release();
  aim->Hide();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0], Vector3::zero());
}

TEST_F(ThrowTrajectoryTest, ArcsWithoutAFiniteFlightTimeStayFinite) {
  struct Case {
    const char* name;
    float gravity, originHeight;
    Vector2 input;
  };
  // Three ways to have no landing time. Without gravity the arc does not come down. From -5 at 30
  // degrees the upward speed is 5, which climbs only 25 / 19.62 = 1.27, so height 0 is not
  // reached. At speed 0 from -0.5 it only falls.
  const Case cases[] = {
      {"no gravity", 0.f, 1.f, {0.5f, 0.f}},
      {"below the ground, never climbing back", -9.81f, -5.f, {0.3f, 1.f}},
      {"below the ground, thrown at speed 0", -9.81f, -0.5f, {0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Physics::set_gravity({0.f, c.gravity, 0.f});
    Build(0.f, c.originHeight);
    // Case has no speed field, so the row is recognised by its height; -0.5 is exact as a float.
    // The speed must be set before Show(), which already draws the arc.
    if (c.originHeight == -0.5f) aim->launchSpeed = 0.f;
    aim->Show();
    aim->SetAim(c.input);
    // All three rows fall back to the upper limit, which keeps the sampled times, and so the
    // points, finite.
    EXPECT_FLOAT_EQ(aim->FlightTime(), ThrowTrajectory::kMaxFlightSeconds);
    world.Frames(2);
    const std::vector<Vector3>& points = aim->ComputeLinePoints();
    ASSERT_EQ(points.size(), static_cast<size_t>(aim->pointCount + 1));
    for (const Vector3& p : points) EXPECT_TRUE(Finite(p)) << p.x << " " << p.y << " " << p.z;
    for (int i = 0; i < line->positionCount(); ++i) EXPECT_TRUE(Finite(line->GetPosition(i)));
    EXPECT_TRUE(Finite(marker->transform()->position()));
  }
}

TEST_F(ThrowTrajectoryTest, TheLongPressShowsAimsAndReleasesUntilTheAimIsGone) {
  RegisterCameraTypes();
  InputActionsHolder::SetHandlerSetFactoryForTests({});
  GameObject* input = world.Spawn("Input");
  auto* actions = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
  // The cast gives null both for a missing asset and for one of another type, and the test stops
  // here in either case.
  ASSERT_NE(actions, nullptr);
  auto* playerInput = input->AddComponent<engine::PlayerInput>();
  playerInput->set_defaultActionMap("Player");
  playerInput->set_defaultControlScheme("Keyboard&Mouse");
  playerInput->set_actions(actions);
  auto* swipes = input->AddComponent<SwipeGestureInput>();
  input->AddComponent<InputActionsHolder>();
  Build();
  // The swipe source existed before Build(), whose frame let the aim subscribe. From here the test
  // drives the aim through the three events alone.
  swipes->LongPressStarted.Invoke();
  EXPECT_TRUE(aim->aiming());
  swipes->LongPressDragged.Invoke(Vector2(1.f, 1.f));
  swipes->LongPressEnded.Invoke();
  ASSERT_EQ(thrown.size(), 1u);
  // The drag to (1, 1) means azimuth 30 and elevation 30, which is about (7.5, 5, 4.33).
  ExpectNear(thrown[0], Expected(30.f, 30.f));
  // Destruction takes effect in the following frame. Afterwards no event may keep a handler, since
  // the next swipe would call into a destroyed component.
  engine::Object::Destroy(aim);
  world.Frames(1);
  EXPECT_EQ(swipes->LongPressStarted.count(), 0u);
  EXPECT_EQ(swipes->LongPressDragged.count(), 0u);
  EXPECT_EQ(swipes->LongPressEnded.count(), 0u);
  // The factory is a static setting that outlives this test, so it is put back to the value given
  // at the start.
  InputActionsHolder::SetHandlerSetFactoryForTests({});
}

}  // namespace
}  // namespace game::character_test
