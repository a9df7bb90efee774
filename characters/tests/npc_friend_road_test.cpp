// A friend on its behaviour tree: it asks to join when the player comes into sight, follows the
// player around a wall on the path grid, and shoots a monster it can see once the wall is behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "characters/ai/FollowController.h"
#include "characters/ai/PathfindingMover.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/TargetDetector.h"
#include "characters/tests/npc_friend_fixture.h"
#include "core/GameplayEventHub.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"

namespace game::character_test {
namespace {

// The level tree's shape: join when the player is in sight, then follow it while watching for monsters.
constexpr const char* kFriendTree = R"({"variables": [{"name": "Player", "type": 2}, {"name": "Target", "type": 2}],
 "root": {"type": "Selector", "children": [
   {"type": "Sequence", "children": [
     {"type": "Inverter", "children": [{"type": "IsNpcFriendInTeamConditional"}]},
     {"type": "CanSeeObject", "fields": {"targetObject": {"variable": "Player"}, "fieldOfViewAngle": 360,
       "viewDistance": 5, "offset": [0, 1.6, 0]}},
     {"type": "NpcFriendActionTask"}]},
   {"type": "Sequence", "children": [
     {"type": "IsNpcFriendInTeamConditional"},
     {"type": "Parallel", "children": [
       {"type": "Sequence", "children": [
         {"type": "SetNpcFriendFollowingTask", "fields": {"value": true}},
         {"type": "NpcFriendFollowDestinationTask", "fields": {"followTask": {"task": 20}}},
         {"type": "Follow", "id": 20, "fields": {"target": {"variable": "Player"}, "speed": 4}}]},
       {"type": "Repeater", "fields": {"repeatForever": true}, "children": [
         {"type": "Sequence", "children": [
           {"type": "CanSeeObject", "fields": {"objectLayerMask": ["Enemy"], "fieldOfViewAngle": 360,
             "viewDistance": 9, "offset": [0, 1.6, 0], "targetOffset": [0, 1, 0], "disableAgentColliderLayer": true,
             "returnedObject": {"variable": "Target"}}},
           {"type": "SetNpcFriendAttackingTask", "fields": {"value": true}}]}]}]}]}]}})";

class FriendOnTheRoadTest : public FriendTest {
 protected:
  engine::GameObject* Box(const std::string& name, const char* layer, engine::Vector3 at, engine::Vector3 size) {
    engine::GameObject* go = world.Spawn(name);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    go->transform()->set_position(at);
    go->AddComponent<engine::BoxCollider>()->set_size(size);
    return go;
  }
};

TEST_F(FriendOnTheRoadTest, TheFriendFollowsThePlayerAroundAWallAndShootsAMonster) {
  Box("Floor", "FloorConcrete", {0, -0.5f, 8}, {40, 1, 40});
  // The wall stands between the friend's start and the player's way on; it hides the monster too.
  Box("Wall", "Wall", {0, 1, 5}, {8, 2, 0.5f});
  auto* astar = world.Spawn("A*")->AddComponent<engine::AstarPath>();
  engine::NavGraph* graph = astar->data().AddGraph("Grid Graph");
  graph->settings.center = {0, 0, 8};
  graph->settings.width = graph->settings.depth = 30;
  graph->settings.obstacleLayers = engine::LayerMask::GetMask({"Wall"});
  astar->Scan();
  ASSERT_GT(graph->blockedCount(), 0);

  engine::GameObject* player = world.Spawn("Player");
  player->set_layer(engine::LayerMask::NameToLayer("Player"));
  player->transform()->set_position({0, 1, 3});
  auto* playerBody = player->AddComponent<engine::Rigidbody>();
  playerBody->set_isKinematic(true);
  player->AddComponent<engine::CapsuleCollider>();

  // A monster of the levels, standing behind the wall beside the player's way.
  engine::GameObject* monster = world.Spawn("Grunt");
  monster->SetActive(false);
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  monster->transform()->set_position({2, 0, 13});
  auto* monsterBody = monster->AddComponent<engine::Rigidbody>();
  monsterBody->set_isKinematic(true);
  monsterBody->set_useGravity(false);
  monster->AddComponent<engine::CapsuleCollider>()->set_center({0, 1, 0});
  Vitals(monster, Stats(24.f));
  monster->AddComponent<engine::AIPath>()->canMove = false;
  monster->AddComponent<PathfindingMover>();
  monster->AddComponent<HealthDamageReceiver>();
  auto* grunt = monster->AddComponent<FollowController>();
  monster->SetActive(true);

  world.WriteAsset("behavior/Friend.tree.json", kFriendTree);
  auto* asset = dynamic_cast<engine::BehaviorTreeAsset*>(engine::AssetDatabase::Load("behavior/Friend.tree.json"));
  ASSERT_NE(asset, nullptr);
  NpcFriendController* f = Friend("Rook", 0, 3, [&](engine::GameObject* go) {
    go->transform()->set_position({0, 1, 0});
    go->GetComponent<engine::Rigidbody>()->set_constraints(static_cast<engine::RigidbodyConstraints>(112));
    go->AddComponent<engine::CapsuleCollider>();
    auto* agent = go->AddComponent<engine::AIPath>();
    agent->isStopped = true;
    auto* detector = go->AddComponent<TargetDetector>();
    detector->DetectionRadius = 9;
    detector->ViewBlockerLayerMask = engine::LayerMask(engine::LayerMask::GetMask({"Wall"}));
    auto* tree = go->GetComponent<engine::BehaviorTree>();
    tree->restartWhenComplete = true;
    tree->SetVariableValue("Player", player);
    tree->SetAsset(asset);
  });
  world.Frames(1);

  // The player is in sight: the friend asks and joins; its row hands it its weapon.
  world.Seconds(0.5f);
  ASSERT_TRUE(f->IsInTeam());
  f->OnSlotChanged(Added(ItemKind::StarterPrimary, -1));
  ASSERT_TRUE(combat->HasWeapon());

  // The player walks on behind the wall; the friend follows on the grid, around the wall's end.
  player->transform()->set_position({0, 1, 12});
  bool crossedBesideTheWall = false, crossedThroughTheWall = false;
  float previousZ = f->transform()->position().z;
  for (int frame = 0; frame < 60 * 8 && !grunt->IsDefeated(); ++frame) {
    world.Frames(1);
    const engine::Vector3 at = f->transform()->position();
    if (previousZ < 5.f && at.z >= 5.f) (std::abs(at.x) >= 4.f ? crossedBesideTheWall : crossedThroughTheWall) = true;
    previousZ = at.z;
  }
  EXPECT_TRUE(f->IsFollowing());
  EXPECT_TRUE(crossedBesideTheWall);
  EXPECT_FALSE(crossedThroughTheWall);
  EXPECT_GT(f->transform()->position().z, 5.f);
  // Behind the wall it sees the monster and shoots it.
  EXPECT_TRUE(f->IsAttacking());
  EXPECT_TRUE(grunt->IsDefeated()) << "friend at " << f->transform()->position().ToString() << " facing "
                                   << f->transform()->forward().ToString() << " target "
                                   << (combat->target() ? combat->target()->name() : "none") << " health "
                                   << monster->GetComponent<LevelledVitals>()->CurrentHealth();
  EXPECT_FALSE(f->isDead);
}

TEST_F(FriendOnTheRoadTest, AMonsterBehindTheWallIsNeitherSeenNorShot) {
  Box("Floor", "FloorConcrete", {0, -0.5f, 8}, {40, 1, 40});
  Box("Wall", "Wall", {0, 1, 5}, {8, 2, 0.5f});
  engine::GameObject* monster = world.Spawn("Grunt");
  monster->SetActive(false);
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  monster->transform()->set_position({0, 0, 9});
  monster->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
  monster->AddComponent<engine::CapsuleCollider>()->set_center({0, 1, 0});
  Vitals(monster, Stats(24.f));
  monster->AddComponent<HealthDamageReceiver>();
  auto* grunt = monster->AddComponent<FollowController>();
  monster->SetActive(true);
  world.WriteAsset("behavior/Friend.tree.json", kFriendTree);
  auto* asset = dynamic_cast<engine::BehaviorTreeAsset*>(engine::AssetDatabase::Load("behavior/Friend.tree.json"));
  NpcFriendController* f = Friend("Rook", 0, 3, [&](engine::GameObject* go) {
    go->transform()->set_position({0, 1, 0});
    go->AddComponent<engine::CapsuleCollider>();
    go->AddComponent<engine::AIPath>()->isStopped = true;
    auto* detector = go->AddComponent<TargetDetector>();
    detector->DetectionRadius = 12;
    detector->ViewBlockerLayerMask = engine::LayerMask(engine::LayerMask::GetMask({"Wall"}));
    go->GetComponent<engine::BehaviorTree>()->SetAsset(asset);
  });
  f->MarkInTeam();
  f->OnSlotChanged(Added(ItemKind::StarterPrimary, -1));
  world.Seconds(3.f);
  EXPECT_FALSE(f->IsAttacking());
  EXPECT_FALSE(grunt->IsDefeated());
}


// The levels' own friend tree, read before the fixture moves the assets to a temporary folder.
class ShippedFriendTreeTest : public FriendOnTheRoadTest {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(engine::Application::assetsPath() + "/behavior/NpcFriend.tree.json");
    std::stringstream text;
    text << in.rdbuf();
    shipped = text.str();
  }
  static inline std::string shipped;
};

// With the team full, a friend that keeps the player in sight asks again after a pause, not every
// frame: each refusal announces the friend saved and sends it off, which must not repeat per frame.
TEST_F(ShippedFriendTreeTest, ARefusedFriendAsksAgainOnlyAfterAPause) {
  ASSERT_FALSE(shipped.empty()) << "assets/behavior/NpcFriend.tree.json is not readable";
  Box("Floor", "FloorConcrete", {0, -0.5f, 0}, {20, 1, 20});
  engine::GameObject* player = world.Spawn("Player");
  player->set_layer(engine::LayerMask::NameToLayer("Player"));
  player->transform()->set_position({0, 1, 3});
  player->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
  player->AddComponent<engine::CapsuleCollider>();
  world.WriteAsset("behavior/NpcFriend.tree.json", shipped);
  auto* asset = dynamic_cast<engine::BehaviorTreeAsset*>(engine::AssetDatabase::Load("behavior/NpcFriend.tree.json"));
  ASSERT_NE(asset, nullptr);
  FriendItems::It().acceptJoin = false;
  std::vector<int> saved;
  const HubToken token = GameplayEventHub::GroupMemberSaved.Add([&](int who) { saved.push_back(who); });
  NpcFriendController* f = Friend("Rook", 0, 3, [&](engine::GameObject* go) {
    go->transform()->set_position({0, 1, 0});
    go->AddComponent<engine::CapsuleCollider>();
    go->AddComponent<engine::AIPath>()->isStopped = true;
    auto* tree = go->GetComponent<engine::BehaviorTree>();
    tree->restartWhenComplete = true;
    tree->SetVariableValue("Player", player);
    tree->SetAsset(asset);
  });
  world.Seconds(1.f);
  EXPECT_EQ(FriendItems::It().joinAsks.size(), 1u);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_FALSE(f->IsInTeam());
  // Still refused after the pause; then a slot is free and the next ask is accepted.
  world.Seconds(3.f);
  EXPECT_EQ(FriendItems::It().joinAsks.size(), 2u);
  FriendItems::It().acceptJoin = true;
  world.Seconds(3.5f);
  EXPECT_TRUE(f->IsInTeam());
  EXPECT_EQ(FriendItems::It().joinAsks.size(), 3u);
  EXPECT_EQ(saved.size(), 2u);
  GameplayEventHub::GroupMemberSaved.Remove(token);
}

}  // namespace
}  // namespace game::character_test
