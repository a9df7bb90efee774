// The path mover, the follow controller and the health binding of AI characters.
#include <string>
#include <vector>

#include "characters/ai/CharacterHealthBinding.h"
#include "characters/ai/StateTriggerAnimator.h"
#include "characters/tests/monster_fixture.h"
#include "core/GameEvents.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/render/MeshRenderer.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Vector3;

class MoverTest : public MonsterTest {};

// Calling Follow again with the transform already set as destination returns without touching the
// agent, so the 9 and 9 passed below are dropped and 5 and 2.5 stay. Code that wants other
// distances for the same target cannot get them through a repeated Follow.
TEST_F(MoverTest, ASecondFollowOfTheCurrentTargetChangesNothingNotEvenTheDistances) {
  Monster m = Make();
  GameObject* target = world.Spawn("Target");
  m.mover->Follow(target->transform(), 5.f, 2.5f);
  EXPECT_EQ(m.mover->destination()->target.get(), target->transform());
  EXPECT_EQ(m.agent->slowdownDistance, 5.f);
  m.mover->Follow(target->transform(), 9.f, 9.f);
  EXPECT_EQ(m.agent->slowdownDistance, 5.f);
  EXPECT_EQ(m.agent->endReachedDistance, 2.5f);
  // Another target takes the new distances; following is switched on by StopPatrol, not by Follow.
  m.mover->StartPatrol(3.f, 2.f);
  GameObject* other = world.Spawn("Other");
  m.mover->Follow(other->transform(), 9.f, 9.f);
  EXPECT_EQ(m.agent->endReachedDistance, 9.f);
  EXPECT_FALSE(m.mover->IsFollowing());
  m.mover->StopPatrol();
  EXPECT_TRUE(m.mover->IsFollowing());
}

TEST_F(MoverTest, StopHaltsEverythingAndResumeWorksOnlyWhileAlive) {
  Monster m = Make();
  GameObject* target = world.Spawn("Target");
  target->transform()->set_position({10.f, 0.f, 0.f});
  // The flag has to be on before FollowTarget is called: with it off, FollowTarget leaves the
  // destination without a target.
  m.follow->followEnabled = true;
  m.follow->ResetMovement();
  m.follow->FollowTarget(target->transform());
  world.Seconds(0.5f);
  EXPECT_TRUE(m.mover->IsMoving());
  EXPECT_FALSE(m.mover->IsPatrolling());

  // Stop works on several switches at once: the agent component, its canMove, its repath mode, the
  // destination's target and the patrol component. Each is checked by itself because one left on
  // could set the monster moving again.
  m.mover->Stop();
  EXPECT_FALSE(m.agent->enabled());
  EXPECT_FALSE(m.agent->canMove);
  EXPECT_EQ(m.agent->autoRepath, engine::AIPath::AutoRepath::Never);
  EXPECT_EQ(m.mover->destination()->target.get(), nullptr);
  EXPECT_FALSE(m.mover->IsFollowing());
  EXPECT_FALSE(m.mover->patrol()->enabled());
  // The position is taken after Stop and compared exactly, so even a small slide during the next
  // half second fails the test.
  const Vector3 held = m.go->transform()->position();
  world.Seconds(0.5f);
  EXPECT_EQ(m.go->transform()->position(), held);
  EXPECT_FALSE(m.mover->IsMoving());

  // Resume is checked for the agent's switches and the following state only; nothing here says
  // that it brings back the target that Stop cleared.
  m.mover->Resume();
  EXPECT_TRUE(m.agent->enabled());
  EXPECT_TRUE(m.agent->canMove);
  EXPECT_EQ(m.agent->autoRepath, engine::AIPath::AutoRepath::EveryNSeconds);
  EXPECT_TRUE(m.mover->IsFollowing());

  // Stopping again first puts the agent back into the halted state, so the two checks after Resume
  // show what the dead flag alone holds back.
  m.mover->Stop();
  m.follow->isDead = true;
  m.mover->Resume();
  EXPECT_FALSE(m.agent->enabled());
  EXPECT_FALSE(m.mover->IsFollowing());
}

TEST_F(MoverTest, PatrollingUntilTheWaypointIsReached) {
  Monster m = Make();
  GameObject* point = world.Spawn("WP");
  point->transform()->set_position({6.f, 0.f, 0.f});
  m.mover->SetWaypoints({engine::Ref<engine::Transform>(point->transform())});
  // The flag is set after Make has built the monster, so it is ResetMovement that puts it into
  // effect. The waypoints are handed over before that, so the patrol has a point to head for when
  // it starts.
  m.follow->patrolOnStart = true;
  m.follow->ResetMovement();
  world.Seconds(0.3f);
  EXPECT_TRUE(m.mover->IsPatrolling());
  EXPECT_TRUE(m.mover->IsMoving());
  world.Seconds(4.f);
  // The monster may halt short of the point instead of on it: any x from 3.99 to 8.01 passes.
  EXPECT_NEAR(m.go->transform()->position().x, 6.f, 2.01f);
  EXPECT_FALSE(m.mover->IsPatrolling());  // there, with one point only
  EXPECT_FALSE(m.mover->IsMoving());
}

// The second argument of Hit decides. A plain hit leaves the mover alone, while a critical one
// turns the marker on and the agent off until the stun ends. The dead are passed over before any
// of this begins.
TEST_F(MoverTest, OnlyCriticalHitsOnTheLivingStun) {
  Monster m = Make();
  m.mover->OnDamaged(nullptr, Hit(5.f, false));
  EXPECT_FALSE(m.mover->IsStunned());
  m.mover->OnDamaged(nullptr, Hit(5.f, true));
  EXPECT_TRUE(m.mover->IsStunned());
  EXPECT_TRUE(m.marker->activeSelf());
  EXPECT_FALSE(m.agent->enabled());
  // ClearStun ends it early; the agent runs again.
  m.mover->ClearStun();
  EXPECT_FALSE(m.mover->IsStunned());
  EXPECT_TRUE(m.agent->enabled());
  // This wait is longer than the one second that a single critical lasts, so a countdown surviving
  // ClearStun would have run out by the check below.
  world.Seconds(2.f);
  EXPECT_FALSE(m.mover->IsStunned());

  Monster dead = Make("Dead");
  dead.follow->isDead = true;
  dead.mover->OnDamaged(nullptr, Hit(5.f, true));
  EXPECT_FALSE(dead.mover->IsStunned());
  // A count of zero shows that the stun routine never began, which the IsStunned check alone could
  // not tell from one that ended at once.
  EXPECT_EQ(dead.mover->stunStarts(), 0);
}

// The hits land at 0 s and 0.95 s. A lone critical would be over at 1.0 s, so still being stunned
// at 1.9 s proves that the second hit lengthened the stun, and being free at 2.1 s proves that it
// ended. The start count staying at 1 shows that the running routine was extended and no second
// one started beside it.
TEST_F(MoverTest, TwoCriticalsOneSecondApartStunForAboutTwoSecondsWithOneRoutine) {
  Monster m = Make();
  m.mover->OnDamaged(nullptr, Hit(5.f, true));
  world.Seconds(0.95f);  // just before the first second runs out
  ASSERT_TRUE(m.mover->IsStunned());
  m.mover->OnDamaged(nullptr, Hit(5.f, true));
  EXPECT_EQ(m.mover->stunStarts(), 1);
  world.Seconds(0.95f);
  EXPECT_TRUE(m.mover->IsStunned());  // 1.9 s in
  world.Seconds(0.2f);
  EXPECT_FALSE(m.mover->IsStunned());  // 2.1 s in
  EXPECT_EQ(m.mover->stunStarts(), 1);
  EXPECT_TRUE(m.agent->enabled());
}

class FollowTest : public MonsterTest {};

TEST_F(FollowTest, GoingHomeDoesNotNeedFollowingButFollowingATargetDoes) {
  Monster m = Make();
  GameObject* target = world.Spawn("Target");
  // The test rests on following being off by default, so it stops here if that ever changes.
  ASSERT_FALSE(m.follow->followEnabled);
  m.follow->FollowTarget(target->transform());
  EXPECT_EQ(m.mover->destination()->target.get(), nullptr);
  m.follow->ReturnToStart();
  EXPECT_EQ(m.mover->destination()->target.get(), m.follow->startMarker());
  EXPECT_EQ(m.agent->endReachedDistance, 2.f);
  EXPECT_EQ(m.agent->whenCloseToDestination, engine::AIPath::CloseToDestinationMode::ContinueToExactDestination);
  m.follow->set_followEnabled(true);
  m.follow->FollowTarget(target->transform());
  EXPECT_EQ(m.mover->destination()->target.get(), target->transform());
  // The agent goes from the home distance of 2 to the follow distance because the target is a
  // different transform from the start marker; a repeated Follow of the same one would have kept
  // the old value.
  EXPECT_EQ(m.agent->endReachedDistance, m.follow->followStopDistance);
}

TEST_F(FollowTest, TheStartMarkerStandsAtHeightZeroUnderTheRendererWhateverTheFloor) {
  // Prepare hands back a monster that is not active yet, so its position and its model are in
  // place before the components wake and the start point is worked out.
  Monster m = Prepare();
  m.go->transform()->set_position({4.f, 3.f, -2.f});
  GameObject* model = world.Spawn("Model");
  // Passing false keeps the local values, so the offset set next counts from the monster. Root (4,
  // 3, -2) plus offset (1, 0.5, 0) puts the renderer at (5, 3.5, -2). The marker takes x 5 and z
  // -2 from it and drops the height to 0.
  model->transform()->SetParent(m.go->transform(), false);
  model->transform()->set_localPosition({1.f, 0.5f, 0.f});
  model->AddComponent<engine::MeshRenderer>();
  m.go->SetActive(true);
  world.Frames(1);
  engine::Transform* marker = m.follow->startMarker();
  ASSERT_NE(marker, nullptr);
  // Without a parent the marker stays where it was placed while the monster walks off, which is
  // what lets ReturnToStart lead back to it.
  EXPECT_EQ(marker->parent(), nullptr);
  EXPECT_EQ(marker->gameObject()->name(), "Monster_StartPoint");
  EXPECT_EQ(marker->position().y, 0.f);
  EXPECT_NEAR(marker->position().x, 5.f, 0.01f);
  EXPECT_NEAR(marker->position().z, -2.f, 0.01f);
}

TEST_F(FollowTest, DeathRunsItsStepsInOrderAndLeavesTheEngagedList) {
  Monster m = Make();
  manager->AddTeamMember(m.go->GetInstanceID());
  // The second id belongs to nobody in the scene. It must still be listed at the end, which shows
  // that a death removes its own entry and does not empty the list.
  manager->AddTeamMember(12345);
  std::vector<std::string> order;
  // The checks inside the handler run at the moment the event is raised, so they pin the order:
  // the dead flag is set and the entry is gone, two members down to one, before anyone hears of
  // the death.
  auto died = GameEvents::CharacterDied.Add([&] {
    order.push_back("died");
    EXPECT_TRUE(m.follow->isDead);  // the base death ran first
    EXPECT_EQ(manager->TeamSize(), 1);
  });
  auto reported = GameEvents::CharacterDeathReported.Add([&] { order.push_back("reported"); });
  m.mover->OnDamaged(nullptr, Hit(1.f, true));
  ASSERT_TRUE(m.mover->IsStunned());
  // The stun has switched the agent off. Turning it on by hand makes the later check meaningful,
  // since otherwise the agent would be off whether or not the death stopped it.
  m.agent->set_enabled(true);
  auto* body = m.go->GetComponent<engine::Rigidbody>();
  // The vertical freeze is set here so that its removal by the death can be seen; a body that
  // never had it would pass without any work done.
  body->set_constraints(static_cast<engine::RigidbodyConstraints>(KillableCharacter::kFreezePositionY));

  GameObject* player = world.Spawn("Player");
  // The tag on the killer brings the message: a kill by an untagged object, as in the next test,
  // says nothing.
  player->set_tag("Player");
  m.follow->OnKilled(32, player);
  // The handlers capture locals by reference, so they have to be removed before the test returns,
  // or a later death would write into variables that are gone.
  GameEvents::CharacterDied.Remove(died);
  GameEvents::CharacterDeathReported.Remove(reported);

  EXPECT_EQ(order, (std::vector<std::string>{"died", "reported"}));
  EXPECT_EQ(manager->engagedCharacters(), std::vector<int>{12345});
  EXPECT_FALSE(m.agent->enabled());  // stopped, and the stun's resume did nothing for the dead
  EXPECT_FALSE(m.mover->IsStunned());
  EXPECT_FALSE(m.animator->enabled());  // the death animation played
  ASSERT_EQ(cues.cues.size(), 1u);
  EXPECT_TRUE(body->useGravity());
  EXPECT_EQ(static_cast<int>(body->constraints()) & KillableCharacter::kFreezePositionY, 0);
  EXPECT_EQ(messages.said, std::vector<int>{11});
  EXPECT_FALSE(m.follow->enabled());
  EXPECT_TRUE(m.follow->IsDefeated());
}

TEST_F(FollowTest, AKillByAnotherCharacterSaysNothingAndTheControllerSwitchesOffEvenWhenAStepFails) {
  Monster m = Make("Monster", /*withAnimator=*/false);
  // With the manager gone, the step that leaves the engaged list logs an error. The dead flag and
  // the switched-off controller are then checked to show that a failing step does not keep the
  // death from finishing.
  engine::Object::DestroyImmediate(manager->gameObject());  // no engaged list: the first step fails
  GameObject* other = world.Spawn("Other");
  m.follow->OnKilled(67, other);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no level GameManager"));
  EXPECT_TRUE(messages.said.empty());
  EXPECT_FALSE(m.follow->enabled());
  EXPECT_TRUE(m.follow->isDead);
}

TEST_F(FollowTest, TheDeathColliderLoadsFromItsOlderFieldName) {
  // The scene stores the reference under the older key. Loading accepts it, while writing uses the
  // new key alone, so an old scene moves over to the new name once it is saved.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Monster", "components": [
      {"id": 2, "type": "BoxCollider", "enabled": false},
      {"id": 3, "type": "FollowController", "fields": {"_boxCollider": {"ref": 2}}}]}]})");
  auto* follow = engine::GameObject::Find("Monster")->GetComponent<FollowController>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->deathCollider.get(), follow->GetComponent<engine::BoxCollider>());
  engine::Json out;
  engine::Archive writer(engine::Archive::Mode::Write, out);
  follow->Serialize(writer);
  EXPECT_TRUE(out.contains("deathCollider"));
  EXPECT_FALSE(out.contains("_boxCollider"));
}

TEST_F(FollowTest, WalkAndIdleFollowTheAgentWhileAlive) {
  // Passing false leaves out the fixture's own animator, so the one added below, with a real
  // controller, is the only one. Both animation components go on before activation and wake
  // together with the mover.
  Monster m = Prepare("Monster", false);
  auto* animator = m.go->AddComponent<engine::Animator>();
  animator->set_runtimeAnimatorController(controller);
  auto* states = m.go->AddComponent<StateTriggerAnimator>();
  m.go->SetActive(true);
  world.Frames(1);
  const int moving = MonsterTriggerHash(MonsterAnimationState::Moving);
  EXPECT_FALSE(animator->GetBool(moving));
  GameObject* target = world.Spawn("Target");
  target->transform()->set_position({10.f, 0.f, 0.f});
  m.follow->followEnabled = true;
  m.follow->ResetMovement();
  m.follow->FollowTarget(target->transform());
  world.Seconds(0.5f);
  EXPECT_TRUE(animator->GetBool(moving));
  m.mover->Stop();
  // The parameter gets two frames to follow the agent to a halt before it is read.
  world.Frames(2);
  EXPECT_FALSE(animator->GetBool(moving));
  (void)states;
}

TEST_F(FollowTest, AMonsterGoesRoundAWallAndTakesTheShortWayOnceTheWallGoesAndNavigationChanges) {
  auto* astar = world.Spawn("A*")->AddComponent<engine::AstarPath>();
  engine::NavGraph* grid = astar->data().AddGraph("Grid Graph");
  grid->settings.width = grid->settings.depth = 24;
  GameObject* wall = world.Spawn("Wall");
  wall->transform()->set_position({0.f, 1.f, 3.f});
  // Centred on z 3 with a depth of 18, the wall runs from z -6 to z 12. Start and target both lie
  // at z 3 on opposite sides, so the straight line is blocked and the only opening is below -6.
  wall->AddComponent<engine::BoxCollider>()->set_size({0.5f, 2.f, 18.f});  // to the grid's far edge; open below z = -6
  Monster m = Prepare();
  m.go->transform()->set_position({-4.f, 0.f, 3.f});
  m.follow->followEnabled = true;
  m.agent->maxSpeed = 4.f;
  m.go->SetActive(true);
  world.Frames(1);
  GameObject* target = world.Spawn("Target");
  target->transform()->set_position({4.f, 0.f, 3.f});
  m.follow->FollowTarget(target->transform());
  m.follow->StopPatrol();

  // Steps one frame at a time until arrival, or for 900 frames at most so that a stuck monster
  // cannot hang the test; the assertion after each call tells the two apart. The lowest z is reset
  // to 100 on entry, so the second walk does not inherit the first one's detour.
  const auto walk = [&](float& minZ) {
    minZ = 100.f;
    for (int i = 0; i < 900 && !m.agent->reachedDestination(); ++i) {
      world.Frames(1);
      minZ = std::min(minZ, m.go->transform()->position().z);
    }
  };
  float minZ = 0.f;
  walk(minZ);
  ASSERT_TRUE(m.agent->reachedDestination());
  EXPECT_LT(minZ, -6.f);  // round the end of the wall

  // Only the monster is put back. The target is still set, so the second walk makes the same trip
  // over the changed grid.
  m.agent->Teleport({-4.f, 0.f, 3.f});
  // The wall has to be gone at once. An ordinary Destroy waits for the end of the frame, and the
  // rescan set off by the next line would still find the collider.
  engine::Object::DestroyImmediate(wall);
  GameEvents::NavigationChanged.Raise();  // the level manager rescans
  // No frame passes between the event and this check, so the rescan must be complete by the time
  // Raise returns.
  EXPECT_EQ(grid->blockedCount(), 0);
  walk(minZ);
  ASSERT_TRUE(m.agent->reachedDestination());
  EXPECT_GT(minZ, 2.f);  // straight across
}

class HealthBindingTest : public MonsterTest {
 protected:
  // The object is active from the start, so each component wakes as it is added. The binding
  // therefore comes last, after the body, agent, vitals and mover, and one frame passes so that
  // Start has run before a test kills it.
  CharacterHealthBinding* Bound(const char* tag) {
    GameObject* go = world.Spawn("Bound");
    go->set_tag(tag);
    go->AddComponent<engine::Rigidbody>();
    go->AddComponent<engine::AIPath>();
    go->AddComponent<engine::AIDestinationSetter>();
    Vitals(go, Stats(50.f));
    go->AddComponent<PathfindingMover>();
    auto* b = go->AddComponent<CharacterHealthBinding>();
    world.Frames(1);
    return b;
  }
};

TEST_F(HealthBindingTest, TheConfiguredTagKeepsTheDeathFromTheSpawnersButNotFromTheReport) {
  struct Case {
    const char* tag;
    int died;
  };
  // An ordinary tag raises both events once, while the configured one raises the report alone. The
  // tag travels as a bare character pointer without a length, so the constant must end in a null
  // character, as a string literal does.
  for (const Case& c : {Case{"Untagged", 1}, Case{CharacterHealthBinding::kUnreportedTag.data(), 0}}) {
    SCOPED_TRACE(c.tag);
    int died = 0, reported = 0;
    // Counters and handlers are made afresh and taken off in each pass, so the second death is not
    // counted for the first case.
    auto d = GameEvents::CharacterDied.Add([&] { ++died; });
    auto r = GameEvents::CharacterDeathReported.Add([&] { ++reported; });
    CharacterHealthBinding* b = Bound(c.tag);
    b->OnKilled(32, nullptr);
    GameEvents::CharacterDied.Remove(d);
    GameEvents::CharacterDeathReported.Remove(r);
    EXPECT_EQ(died, c.died);
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(b->GetComponent<engine::AIPath>()->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(b->IsDefeated());
  }
}

}  // namespace
}  // namespace game::character_test
