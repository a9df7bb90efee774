// Hammer walls over a small scene: the break after the full hammering time, cancelling by stepping
// back or by the player's state, the throttled camera shake, and the break itself (fragments, the
// hammer used once, the way announced, the lines), with no handler left on the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/HammerWallSounds.h"
#include "characters/PlayerController.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fracture/Dust.h"
#include "engine/fracture/Rigid.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraShake.h"
#include "input_camera/InputCameraTypes.h"
#include "world/WorldTypes.h"
#include "world/objects/BreakableWall.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// MakeWall names its clips by the same call, so these strings match the names in the sound log.
const std::string kHitClip(SoundIdName(SoundId::HammerWallHit));
const std::string kBreakClip(SoundIdName(SoundId::HammerWallBreak));

// Sets up a camera with a shake, a player and a hammer, then lets each test build its wall. The
// tests call the wall's collision and trigger methods directly, so the moment of contact is exact
// and does not depend on physics. Fake services write their calls into one log, which shows their
// order.
class BreakableWallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The project's layers must be there before the player asks for its layer by name.
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterCameraTypes();
    RegisterWorldTypes();
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
        {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
      {"id": 5, "name": "GameManager", "components": [{"id": 6, "type": "GameManager", "fields": {
        "virtualCamera": {"ref": 1}}}]}]})");
    ASSERT_TRUE(GameManager::Instance());
    shake = GameManager::Instance()->virtualCamera()->GetComponent<CameraShake>();
    // The event goes into the same log as the service calls, so its place between them can be
    // checked.
    navigation_ = GameEvents::NavigationChanged.Add([this] { services.log.Add("navigation"); });
    MakePlayer();
    MakeHammer();
    services.items.held = {ItemKind::Hammer};
  }
  // The handler holds this fixture's pointer and the event is static, so leaving it would call
  // into a destroyed fixture.
  void TearDown() override { GameEvents::NavigationChanged.Remove(navigation_); }

  void MakePlayer() {
    GameObject* go = world.Spawn("Player");
    go->set_tag("Player");
    go->set_layer(engine::LayerMask::NameToLayer("Player"));
    body = go->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the player stays put, and a freeze shows only in the body's
    // constraints.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    collider = go->AddComponent<engine::SphereCollider>();
    player = go->AddComponent<PlayerController>();
    world.Frames(1);
  }
  void MakeHammer() {
    hammer = world.Spawn("Hammer");
    // The tag is the wall's own constant, so a hit counts as the hammer's.
    hammer->set_tag(BreakableWall::kHammerTag);
    hammerCollider = hammer->AddComponent<engine::BoxCollider>();
    hammerCollider->set_isTrigger(true);
    GameObject* head = world.Spawn("HammerHead");
    // Not keeping the world position places the head at the hammer's own origin. The dust sits on
    // this child, so a hit has to find it below the collider's object.
    head->transform()->SetParent(hammer->transform(), false);
    dust = head->AddComponent<engine::Dust>();
    dust->dustMaterial = engine::Material::Create(engine::Shader::Find("Standard"));
  }
  // The sounds on the parent, the wall with its Rigid below.
  BreakableWall* MakeWall() {
    GameObject* root = world.Spawn("WallRoot");
    // Kept inactive until the sounds, the rigid and the wall are all in place, so that none wakes
    // up without the others.
    root->SetActive(false);
    auto* sounds = root->AddComponent<HammerWallSounds>();
    for (SoundId id : {SoundId::HammerWallHit, SoundId::HammerWallBreak}) {
      SoundEntry e;
      e.Id = id;
      e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 2205, 1, 44100);
      sounds->entries().push_back(e);
    }
    GameObject* go = world.Spawn("Wall");
    go->transform()->SetParent(root->transform(), false);
    // With a width of 4 around x 0, the wall spans x from -2 to 2 at z 3, which is the gap in the
    // barrier of the last test.
    go->transform()->set_localPosition({0, 0, 3});
    go->AddComponent<engine::BoxCollider>()->set_size({4, 3, 0.5f});
    // The member follows the newest wall; after another MakeWall it no longer refers to the
    // earlier one.
    rigid = go->AddComponent<engine::Rigid>();
    auto* wall = go->AddComponent<BreakableWall>();
    root->SetActive(true);
    world.Frames(1);
    // Sounds logged during setup are dropped, so counts begin with this wall.
    engine::SoundLog::Clear();
    return wall;
  }
  // Only the collider and the body are filled in; the contact carries no points or impulse.
  engine::Collision PlayerContact() {
    engine::Collision c;
    c.collider_ = collider;
    c.rigidbody_ = body;
    return c;
  }
  // The constraints must equal the full freeze exactly; a partial one does not count.
  bool Frozen() const { return static_cast<int>(body->constraints()) == PlayerController::kFrozenAll; }
  static int Plays(const std::string& clip) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, clip); }

  engine::test::TestWorld world;
  testing::LevelServices services;
  CameraShake* shake = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::SphereCollider* collider = nullptr;
  PlayerController* player = nullptr;
  GameObject* hammer = nullptr;
  engine::BoxCollider* hammerCollider = nullptr;
  engine::Dust* dust = nullptr;
  engine::Rigid* rigid = nullptr;
  HubToken navigation_ = 0;
};

TEST_F(BreakableWallTest, SteppingBackBeforeTheTimeCancelsAndANewContactRestartsTheFullTime) {
  BreakableWall* wall = MakeWall();
  wall->OnCollisionEnter(PlayerContact());
  EXPECT_TRUE(wall->hammering());
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(player->State(), PlayerController::kHammering);
  // Just under the break time, which the waits of 3.9 s and 4.1 s in this test enclose.
  world.Seconds(3.9f);
  wall->OnCollisionExit(PlayerContact());
  EXPECT_FALSE(wall->hammering());
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(wall->holdsPlayerHandler());
  // 4.9 s since the first contact: a timer still running after the step back would have broken the
  // wall by now.
  world.Seconds(1.0f);
  EXPECT_FALSE(wall->broken());
  EXPECT_FALSE(rigid->demolished());

  player->SetState(PlayerController::kStanding);
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(3.9f);
  EXPECT_FALSE(wall->broken()) << "the full time again";
  // 3.9 + 0.2 = 4.1 s since the second contact, so the wall breaks on the new time and the earlier
  // 3.9 s are not added to it.
  world.Seconds(0.2f);
  EXPECT_TRUE(wall->broken());
}

TEST_F(BreakableWallTest, OnlyStatesOtherThanHammeringAndStandingCancel) {
  struct Case {
    int state;
    bool cancels;
  };
  const std::vector<Case> cases = {{PlayerController::kStanding, false},
                                   {PlayerController::kRunning, true},
                                   {PlayerController::kDigging, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Given anew in each round, because the standing case ends in a break that uses the hammer up.
    services.items.held = {ItemKind::Hammer};
    BreakableWall* wall = MakeWall();
    wall->OnCollisionEnter(PlayerContact());
    player->SetState(c.state);
    // Checked right after the state change with no frame in between, so the cancel has to happen
    // inside SetState.
    EXPECT_EQ(Frozen(), !c.cancels);
    // Longer than the full time, so a wall that stands was really cancelled.
    world.Seconds(4.1f);
    EXPECT_EQ(wall->broken(), !c.cancels);
    EXPECT_FALSE(wall->holdsPlayerHandler()) << "cancelled or broken, the player is let go";
    EXPECT_FALSE(Frozen());
    // The next case starts from a standing player, whatever state this one left.
    player->SetState(PlayerController::kStanding);
  }
}

TEST_F(BreakableWallTest, TenHitsInASecondShakeOnceAndEachSoundsAndPuffsDust) {
  BreakableWall* wall = MakeWall();
  wall->OnTriggerEnter(hammerCollider);
  EXPECT_EQ(Plays(kHitClip), 0) << "no hit before the hammering starts";
  wall->OnCollisionEnter(PlayerContact());
  int shakes = 0;
  auto hit = [&] {
    // The count is compared around the single call, so shakes that fade between hits do not
    // disturb the sum.
    const int before = shake->activeShakes();
    wall->OnTriggerEnter(hammerCollider);
    shakes += shake->activeShakes() > before;
  };
  for (int i = 0; i < 10; ++i) {
    hit();
    // The tenth hit comes 9 x 0.09 = 0.81 s after the first, within the second during which no new
    // shake may start, and well before the wall breaks.
    world.Seconds(0.09f);
  }
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(Plays(kHitClip), 10);
  EXPECT_EQ(dust->burstsEmitted(), 10);
  // 10 x 0.09 + 0.3 = 1.2 s since the first hit, so the next one may shake again.
  world.Seconds(0.3f);
  hit();
  EXPECT_EQ(shakes, 2) << "more than a second after the first shake";
  // The player's collider has no hammer tag, so the count stays at 10 + 1 = 11.
  wall->OnTriggerEnter(collider);  // not the hammer
  EXPECT_EQ(Plays(kHitClip), 11);
}

TEST_F(BreakableWallTest, TheBreakDemolishesUsesTheHammerOnceAnnouncesTheWayAndTellsTheLines) {
  BreakableWall* wall = MakeWall();
  services.items.held.clear();
  wall->OnCollisionEnter(PlayerContact());
  EXPECT_FALSE(wall->hammering()) << "no hammer, no hammering";
  // Two hammers make the single use visible: one must remain at the end, where a double use would
  // leave none.
  services.items.held = {ItemKind::Hammer, ItemKind::Hammer};
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(4.05f);
  ASSERT_TRUE(wall->broken());
  EXPECT_TRUE(rigid->demolished());
  EXPECT_FALSE(rigid->fragments().empty());
  EXPECT_EQ(Plays(kBreakClip), 1);
  // The whole log is compared, so an extra call or a changed order fails as well.
  EXPECT_EQ(services.log.calls, (std::vector<std::string>{"use Hammer", "navigation", "line 11", "line 10"}));
  // A second break and a new contact must both do nothing, although a hammer is still held; the 5
  // s wait outlasts the full hammering time.
  wall->Break();
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(5.0f);
  EXPECT_EQ(services.log.Count("use Hammer"), 1);
  EXPECT_EQ(services.items.held.size(), 1u);
  EXPECT_FALSE(wall->holdsPlayerHandler());
  EXPECT_FALSE(Frozen());
}

// The wall closes the short way through a long barrier; the only other way goes round its far end.
// The break announces the change, the grid is scanned again and an agent walking to the far side
// takes the opened way.
TEST_F(BreakableWallTest, AnAgentTakesTheWayTheBreakOpens) {
  auto barrier = [this](const char* name, Vector3 center, Vector3 size) {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(center);
    go->AddComponent<engine::BoxCollider>()->set_size(size);
  };
  barrier("BarrierWest", {-9, 0, 3}, {14, 3, 0.5f});  // x from -16 to -2
  barrier("BarrierEast", {5, 0, 3}, {6, 3, 0.5f});    // x from 2 to 8; open beyond
  BreakableWall* wall = MakeWall();                      // x from -2 to 2
  auto* astar = world.Add<engine::AstarPath>("Pathfinding");
  engine::NavGraph* grid = astar->data().AddGraph("Grid Graph");
  // Centred on z 3, the grid has the barrier running across its middle, with the agent's start and
  // goal on opposite sides.
  grid->settings.center = {0, 0, 3};
  grid->settings.width = 30;
  grid->settings.depth = 16;
  // Scanned after the barriers and the wall exist, so all three block the grid.
  astar->Scan();
  GameObject* agentGo = world.Spawn("Agent");
  auto* agent = agentGo->AddComponent<engine::AIPath>();
  agent->maxSpeed = 4.f;
  agent->destination = {0, 0, 6};
  // Time for the agent to start and get its first path.
  world.Seconds(0.5f);
  ASSERT_TRUE(agent->hasPath());
  float farthest = 0.f;
  for (const Vector3& p : agent->path()) farthest = std::max(farthest, p.x);
  // The eastern barrier ends at x 8, so a path point beyond that proves the detour.
  EXPECT_GT(farthest, 8.f) << "round the barrier's far end while the wall stands";
  // Brings the agent back from whatever it walked in that half second.
  agent->Teleport({0, 0, 0});

  services.items.held = {ItemKind::Hammer};
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(4.05f);
  ASSERT_TRUE(wall->broken());
  EXPECT_TRUE(services.log.Has("navigation"));
  // The agent kept moving while the wall was hammered, so it is put back at the start before its
  // path is judged.
  agent->Teleport({0, 0, 0});
  // Asks for a path at once, so the check does not wait for the agent's own next search.
  agent->SearchPath();
  world.Frames(2);
  ASSERT_TRUE(agent->hasPath());
  // Every point must lie between the barriers' inner ends at x -2 and 2, so a path that still goes
  // round fails.
  for (const Vector3& p : agent->path()) EXPECT_LT(std::abs(p.x), 2.f) << "through the opening";
  // Six units at a top speed of 4 take 1.5 s, so 3 s leave room for speeding up and slowing down.
  world.Seconds(3.f);
  EXPECT_TRUE(agent->reachedDestination());
  EXPECT_LT((agentGo->transform()->position() - Vector3(0, 0, 6)).magnitude(), 0.5f);
}

}  // namespace
}  // namespace game
