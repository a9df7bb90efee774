// Hammer walls over a small scene: the break after the full hammering time, cancelling by stepping
// back or by the player's state, the throttled camera shake, and the break itself (fragments, the
// hammer used once, the way announced, the lines), with no handler left on the player.
#include <gtest/gtest.h>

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

const std::string kHitClip(SoundIdName(SoundId::HammerWallHit));
const std::string kBreakClip(SoundIdName(SoundId::HammerWallBreak));

class BreakableWallTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    navigation_ = GameEvents::NavigationChanged.Add([this] { services.log.Add("navigation"); });
    MakePlayer();
    MakeHammer();
    services.items.held = {ItemKind::Hammer};
  }
  void TearDown() override { GameEvents::NavigationChanged.Remove(navigation_); }

  void MakePlayer() {
    GameObject* go = world.Spawn("Player");
    go->set_tag("Player");
    go->set_layer(engine::LayerMask::NameToLayer("Player"));
    body = go->AddComponent<engine::Rigidbody>();
    body->set_isKinematic(true);
    body->set_useGravity(false);
    collider = go->AddComponent<engine::SphereCollider>();
    player = go->AddComponent<PlayerController>();
    world.Frames(1);
  }
  void MakeHammer() {
    hammer = world.Spawn("Hammer");
    hammer->set_tag(BreakableWall::kHammerTag);
    hammerCollider = hammer->AddComponent<engine::BoxCollider>();
    hammerCollider->set_isTrigger(true);
    GameObject* head = world.Spawn("HammerHead");
    head->transform()->SetParent(hammer->transform(), false);
    dust = head->AddComponent<engine::Dust>();
    dust->dustMaterial = engine::Material::Create(engine::Shader::Find("Standard"));
  }
  // The sounds on the parent, the wall with its Rigid below.
  BreakableWall* MakeWall() {
    GameObject* root = world.Spawn("WallRoot");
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
    go->transform()->set_localPosition({0, 0, 3});
    go->AddComponent<engine::BoxCollider>()->set_size({4, 3, 0.5f});
    rigid = go->AddComponent<engine::Rigid>();
    auto* wall = go->AddComponent<BreakableWall>();
    root->SetActive(true);
    world.Frames(1);
    engine::SoundLog::Clear();
    return wall;
  }
  engine::Collision PlayerContact() {
    engine::Collision c;
    c.collider_ = collider;
    c.rigidbody_ = body;
    return c;
  }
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
  world.Seconds(3.9f);
  wall->OnCollisionExit(PlayerContact());
  EXPECT_FALSE(wall->hammering());
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(wall->holdsPlayerHandler());
  world.Seconds(1.0f);
  EXPECT_FALSE(wall->broken());
  EXPECT_FALSE(rigid->demolished());

  player->SetState(PlayerController::kStanding);
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(3.9f);
  EXPECT_FALSE(wall->broken()) << "the full time again";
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
    services.items.held = {ItemKind::Hammer};
    BreakableWall* wall = MakeWall();
    wall->OnCollisionEnter(PlayerContact());
    player->SetState(c.state);
    EXPECT_EQ(Frozen(), !c.cancels);
    world.Seconds(4.1f);
    EXPECT_EQ(wall->broken(), !c.cancels);
    EXPECT_FALSE(wall->holdsPlayerHandler()) << "cancelled or broken, the player is let go";
    EXPECT_FALSE(Frozen());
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
    const int before = shake->activeShakes();
    wall->OnTriggerEnter(hammerCollider);
    shakes += shake->activeShakes() > before;
  };
  for (int i = 0; i < 10; ++i) {
    hit();
    world.Seconds(0.09f);
  }
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(Plays(kHitClip), 10);
  EXPECT_EQ(dust->burstsEmitted(), 10);
  world.Seconds(0.3f);
  hit();
  EXPECT_EQ(shakes, 2) << "more than a second after the first shake";
  wall->OnTriggerEnter(collider);  // not the hammer
  EXPECT_EQ(Plays(kHitClip), 11);
}

TEST_F(BreakableWallTest, TheBreakDemolishesUsesTheHammerOnceAnnouncesTheWayAndTellsTheLines) {
  BreakableWall* wall = MakeWall();
  services.items.held.clear();
  wall->OnCollisionEnter(PlayerContact());
  EXPECT_FALSE(wall->hammering()) << "no hammer, no hammering";
  services.items.held = {ItemKind::Hammer, ItemKind::Hammer};
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(4.05f);
  ASSERT_TRUE(wall->broken());
  EXPECT_TRUE(rigid->demolished());
  EXPECT_FALSE(rigid->fragments().empty());
  EXPECT_EQ(Plays(kBreakClip), 1);
  EXPECT_EQ(services.log.calls, (std::vector<std::string>{"use Hammer", "navigation", "line 11", "line 10"}));
  wall->Break();
  wall->OnCollisionEnter(PlayerContact());
  world.Seconds(5.0f);
  EXPECT_EQ(services.log.Count("use Hammer"), 1);
  EXPECT_EQ(services.items.held.size(), 1u);
  EXPECT_FALSE(wall->holdsPlayerHandler());
  EXPECT_FALSE(Frozen());
}

}  // namespace
}  // namespace game
