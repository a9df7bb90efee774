// Target detection over a small scene: the overlap's ten colliders, the view cone, the flat range
// test, the two sight rays, and the combatant's periodic scan with its reach hooks and its death.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/CharacterBase.h"
#include "characters/combat/CharacterTaskBridge.h"
#include "characters/combat/Cooldown.h"
#include "characters/combat/TargetDetector.h"
#include "characters/doubles/CombatantDouble.h"
#include "characters_fixture.h"
#include "core/GameServices.h"
#include "core/LevelGatedAction.h"
#include "core/TargetRegistryService.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;

// Counts calls and leaves out NotifyAttack, so an attack does not restart the cooldown and every
// scan with a target in reach can attack. The counters belong to the fighter because the behaviour
// may be destroyed before the test reads them.
class ProbeAttack : public AttackBehaviour {
 public:
  using AttackBehaviour::AttackBehaviour;
  void PerformAttack(GameObject*) override { ++*attacks; }
  void Dispose() override { ++*disposed; }
  int* attacks = nullptr;
  int* disposed = nullptr;
};

class Fighter : public CharacterBase {
 public:
  int GetCharacterLayer() const override { return 0; }
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* a, IAttackListener* l) override {
    // The settings are read at this moment, so they must be in place before the behaviour is
    // built. The two counter pointers are set before the behaviour is handed out, since its
    // methods dereference them unchecked.
    auto b = std::make_unique<ProbeAttack>(a, l, settings, std::make_shared<Cooldown>());
    b->attacks = &attacks;
    b->disposed = &disposed;
    return b;
  }
  void OnStart() override { RebuildAttackBehaviour(); }
  // A null target means that nothing was visible and is recorded as "none". That keeps it apart
  // from a visible target that is out of reach, which is recorded by name.
  void OnTargetNotInReach(GameObject* nearest) override { notInReach.push_back(nearest ? nearest->name() : "none"); }
  void OnTargetInReach(GameObject* t) override {
    inReach.push_back(t->name());
    // The fighter does not attack by itself, so the attack counts in the tests rest on passing the
    // call on to the base.
    CharacterBase::OnTargetInReach(t);
  }

  const AttackDefinition* settings = nullptr;
  std::vector<std::string> notInReach, inReach;
  int attacks = 0;
  int disposed = 0;
};

class DetectionTest : public CharacterTest {
 public:
  void SetUp() override {
    CharacterTest::SetUp();
    engine::TypeRegistry::Register<Fighter>("DetectionTestFighter");
    registry = dynamic_cast<TargetRegistryService*>(GameServices::Get(GameServiceId::TargetRegistry));
    // The cast gives null if another implementation is installed under that id. A fatal failure in
    // SetUp also keeps the test body from running with a null registry.
    ASSERT_NE(registry, nullptr);
    enemy = LayerMask::NameToLayer("Enemy");
    wall = LayerMask::NameToLayer("Wall");
  }

  // The looker at the origin facing +z, with its detector.
  TargetDetector* Looker(float angle = 270.f) {
    GameObject* go = spawned.emplace_back(world.Spawn("Looker"));
    auto* d = go->AddComponent<TargetDetector>();
    d->DetectionAngle = angle;
    d->ViewBlockerLayerMask = LayerMask::GetMask("Wall");
    d->ResetRange();
    return d;
  }
  // Every target gets a collider on the enemy layer, so the overlap can find it. Passing false for
  // registered leaves out the registry entry, which is what separates a prop from a target.
  GameObject* Target(const std::string& name, const Vector3& at, bool registered = true) {
    GameObject* go = spawned.emplace_back(world.Spawn(name));
    go->set_layer(enemy);
    go->transform()->set_position(at);
    go->AddComponent<engine::SphereCollider>();
    if (registered) registry->Register(go, go->AddComponent<doubles::CombatantDouble>());
    return go;
  }
  void Wall(const Vector3& centre, const Vector3& size) {
    GameObject* go = spawned.emplace_back(world.Spawn("Wall"));
    go->set_layer(wall);
    go->transform()->set_position(centre);
    go->AddComponent<engine::BoxCollider>()->set_size(size);
  }
  // Turns a missing target into "none", so that each row can state its result as one string.
  std::string Seen(TargetDetector* d) {
    GameObject* t = d->FindVisibleTarget(d->transform(), LayerMask::GetMask("Enemy"));
    return t ? t->name() : "none";
  }
  // The settings and layer names are set after AddComponent but before the first frame. OnStart
  // builds the behaviour from them, so a test must not advance the world before this method
  // returns.
  Fighter* MakeFighter(float reach) {
    auto* attack = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
    attack->AttackRange = reach;
    GameObject* go = world.Spawn("Fighter");
    go->AddComponent<TargetDetector>();
    auto* f = go->AddComponent<Fighter>();
    f->settings = attack;
    f->targetLayerNames = {"Enemy"};
    return f;
  }

  TargetRegistryService* registry = nullptr;
  std::vector<GameObject*> spawned;
  int enemy = 0, wall = 0;
};

TEST_F(DetectionTest, TheVisibilityRulesAsATable) {
  struct Case {
    const char* name;
    float angle;
    // A plain function pointer, so the lambdas in the table capture nothing and reach the fixture
    // through their argument. That is why the fixture's members are public.
    void (*build)(DetectionTest&);
    const char* seen;
  };
  // A detection angle is split evenly about the forward axis, so 270 degrees reaches 135 to each
  // side. The target at (4, 0, -3.9) is about 134.3 degrees off and is seen, while one straight
  // behind is 180 off and needs the full 360. The target at height 5 is about 10.3 away in a
  // straight line but only 9 on the flat, and the flat distance is the one that counts.
  const Case cases[] = {
      {"more than ten colliders: only the ten the overlap returns", 270.f,
       [](DetectionTest& t) {
         // The ten far targets stand from z = 5 to z = 8.6 and are created before the near one,
         // filling the overlap's ten places. Near is closest but does not get in, so Far0 at 5
         // wins.
         for (int i = 0; i < 10; ++i) t.Target("Far" + std::to_string(i), {0.f, 0.f, 5.f + 0.4f * float(i)});
         t.Target("Near", {0.f, 0.f, 2.f});
       },
       "Far0"},
      {"straight behind with 270 degrees", 270.f, [](DetectionTest& t) { t.Target("Behind", {0.f, 0.f, -5.f}); },
       "none"},
      {"straight behind with 360 degrees", 360.f, [](DetectionTest& t) { t.Target("Behind", {0.f, 0.f, -5.f}); },
       "Behind"},
      {"just inside the cone's edge", 270.f, [](DetectionTest& t) { t.Target("Side", {4.f, 0.f, -3.9f}); }, "Side"},
      {"nine away and five up: height is ignored", 270.f, [](DetectionTest& t) { t.Target("High", {0.f, 5.f, 9.f}); },
       "High"},
      {"beyond the radius on the flat", 270.f, [](DetectionTest& t) { t.Target("Far", {0.f, 0.f, 10.4f}); }, "none"},
      {"a low wall blocks the flat ray, the raised ray is clear", 270.f,
       [](DetectionTest& t) {
         // The wall spans heights 0 to 0.5: it stops the ray along the ground, and the raised one
         // passes over it. One clear ray is enough to see the target.
         t.Wall({0.f, 0.25f, 3.f}, {4.f, 0.5f, 0.2f});
         t.Target("Hidden", {0.f, 0.f, 6.f});
       },
       "Hidden"},
      {"a tall wall blocks both rays", 270.f,
       [](DetectionTest& t) {
         // Centred at 1.5 with height 3, this wall spans 0 to 3 and stops both rays.
         t.Wall({0.f, 1.5f, 3.f}, {4.f, 3.f, 0.2f});
         t.Target("Hidden", {0.f, 0.f, 6.f});
       },
       "none"},
      {"a blocker that is a trigger blocks nothing", 270.f,
       [](DetectionTest& t) {
         t.Wall({0.f, 1.5f, 3.f}, {4.f, 3.f, 0.2f});
         // Looking the wall up by name works because the walls of earlier rows have been destroyed
         // by then.
         engine::GameObject::Find("Wall")->GetComponent<engine::BoxCollider>()->set_isTrigger(true);
         t.Target("Seen", {0.f, 0.f, 6.f});
       },
       "Seen"},
      {"an unregistered object is not a target", 270.f,
       [](DetectionTest& t) {
         // The prop is nearer and on the enemy layer, so the overlap finds it. Only the missing
         // registration rules it out, and it does not hide the monster behind it.
         t.Target("Prop", {0.f, 0.f, 2.f}, false);
         t.Target("Monster", {0.f, 0.f, 4.f});
       },
       "Monster"},
      {"nearest first by transform distance", 270.f,
       [](DetectionTest& t) {
         // The farther target is created first, so an answer in creation order would give B.
         t.Target("B", {0.f, 0.f, 6.f});
         t.Target("A", {0.f, 0.f, 3.f});
       },
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Immediate destruction matters: a collider that lingered until the end of the frame would
    // still be found by the next row's overlap. The list and the registry are emptied too, so
    // neither keeps pointers to destroyed objects.
    for (GameObject* go : spawned) engine::Object::DestroyImmediate(go);
    spawned.clear();
    registry->Clear();
    TargetDetector* d = Looker(c.angle);
    c.build(*this);
    EXPECT_EQ(Seen(d), c.seen);
  }
}

TEST_F(DetectionTest, EqualDistancesKeepTheOverlapsOrderAndTheWalkIsLazy) {
  TargetDetector* d = Looker();
  // Both targets are exactly 5 away (3, 4, 5), so sorting by distance must leave them in the order
  // in which the overlap gave them.
  Target("Left", {-3.f, 0.f, 4.f});
  Target("Right", {3.f, 0.f, 4.f});
  TargetDetector::VisibleTargets walk = TargetDetector::GetVisibleTargets(d, d->transform(), LayerMask::GetMask("Enemy"));
  ASSERT_NE(walk.Next(), nullptr);
  EXPECT_EQ(walk.Current()->name(), "Left");
  ASSERT_NE(walk.Next(), nullptr);
  EXPECT_EQ(walk.Current()->name(), "Right");
  EXPECT_EQ(walk.Next(), nullptr);
  // Asking again after the end must keep returning null and must not start the walk over.
  EXPECT_EQ(walk.Next(), nullptr);
}

TEST_F(DetectionTest, OnlyTheFartherTargetInReachIsAttacked) {
  Fighter* f = MakeFighter(6.f);
  // About 3.2 away, so inside the reach of 6, but roughly 72 degrees off the facing direction. The
  // scan has to go on past the nearest target to find Far, which is straight ahead at 5.
  Target("Near", {3.f, 0.f, 1.f});  // visible, not faced
  Target("Far", {0.f, 0.f, 5.f});
  // The first scan comes after 1 s and the next 0.1 s later, so 1.05 s holds exactly one.
  world.Seconds(1.05f);
  EXPECT_EQ(f->inReach, (std::vector<std::string>{"Far"}));
  EXPECT_EQ(f->target(), GameObject::Find("Far"));
  EXPECT_EQ(f->attacks, 1);
  EXPECT_TRUE(f->notInReach.empty());
  world.Seconds(0.3f);  // every scan while it stays in reach
  // The extra 0.3 s adds three scans and so three attacks, 1 + 3 = 4.
  EXPECT_EQ(f->attacks, 4);
}

TEST_F(DetectionTest, NothingInReachReportsTheNearestVisibleTarget) {
  Fighter* f = MakeFighter(2.f);
  // Both targets are beyond the reach of 2. The farther one is created first, so the report must
  // follow distance and not creation order.
  Target("Far", {0.f, 0.f, 8.f});
  Target("Near", {0.f, 0.f, 5.f});
  world.Seconds(1.05f);
  EXPECT_EQ(f->notInReach, (std::vector<std::string>{"Near"}));
  EXPECT_EQ(f->attacks, 0);
}

TEST_F(DetectionTest, NoTargetIsReportedAtEveryIntervalAndNoScanRunsAfterDeath) {
  Fighter* f = MakeFighter(2.f);
  world.Seconds(0.95f);
  EXPECT_TRUE(f->notInReach.empty());  // first after 1 s
  world.Seconds(0.1f);
  EXPECT_EQ(f->notInReach.size(), 1u);
  // Ten more scans at 0.1 s apart: 1 + 10 = 11.
  world.Seconds(1.f);
  EXPECT_EQ(f->notInReach.size(), 11u);
  EXPECT_EQ(f->notInReach.front(), "none");

  // Death must disable the component, dispose of the behaviour once and clear it. The count
  // staying at 11 a second later shows that the periodic scan has ended too.
  f->OnKilled(nullptr, DamageInfo{});
  EXPECT_FALSE(f->enabled());
  EXPECT_EQ(f->disposed, 1);
  EXPECT_EQ(f->attackBehaviour(), nullptr);
  world.Seconds(1.f);
  EXPECT_EQ(f->notInReach.size(), 11u);
}

TEST_F(DetectionTest, RebuildingDisposesTheBehaviourItReplacesAndACriticalHitDropsTheChase) {
  Fighter* f = MakeFighter(2.f);
  // One frame lets OnStart build the first behaviour. It replaces nothing, so nothing has been
  // disposed yet.
  world.Frames(1);
  EXPECT_EQ(f->disposed, 0);
  f->RebuildAttackBehaviour();
  EXPECT_EQ(f->disposed, 1);
  f->chaseTarget = world.Spawn("Prey")->transform();
  // The two hits differ only in the critical flag, so neither the amount nor the attack type can
  // be what drops the chase.
  f->OnDamaged(nullptr, DamageInfo{5, false, 32});
  EXPECT_NE(f->chaseTarget, nullptr);
  f->OnDamaged(nullptr, DamageInfo{5, true, 32});
  EXPECT_EQ(f->chaseTarget, nullptr);
}

TEST_F(DetectionTest, AliveTargetsAreTheRegisteredLivingOnes) {
  GameObject* monster = Target("Monster", {0.f, 0.f, 3.f});
  EXPECT_TRUE(TargetDetector::IsAliveTarget(monster));
  EXPECT_FALSE(TargetDetector::IsAliveTarget(world.Spawn("Prop")));
  EXPECT_FALSE(TargetDetector::IsAliveTarget(nullptr));
  // The object still exists after this, so the answer depends on the registry and not on the
  // object alone.
  registry->Unregister(monster);
  EXPECT_FALSE(TargetDetector::IsAliveTarget(monster));
}

// Returns no attack behaviour, because the tree test needs only the bridge between the character
// and its variables.
class TreeFighter : public CharacterTaskBridge {
 public:
  int GetCharacterLayer() const override { return 0; }
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator*, IAttackListener*) override { return nullptr; }
};

TEST_F(DetectionTest, TheTaskBridgeReadsAndWritesItsNamedTree) {
  GameObject* go = world.Spawn("Friend");
  // The decoy comes first on the same object, so taking the first tree found would pick the wrong
  // one. The match has to go by behaviorName.
  auto* decoy = go->AddComponent<engine::BehaviorTree>();
  decoy->behaviorName = "Other";
  auto* tree = go->AddComponent<engine::BehaviorTree>();
  tree->behaviorName = "Friend";
  tree->SetVariableValue("Level", 7);
  tree->SetVariableValue("Armed", false);
  tree->SetVariableValue("Critical", false);
  GameObject* prey = world.Spawn("Prey");
  tree->SetVariableValue("Target", prey);
  auto* f = go->AddComponent<TreeFighter>();
  // The component woke inside AddComponent, before any name was set, so no tree could be matched.
  // OnInitialize is called again below once the names are in place.
  EXPECT_EQ(f->tree(), nullptr);  // no names yet: reported
  f->treeName = "Friend";
  f->intVariableName = "Level";
  f->firstFlagName = "Armed";
  f->secondFlagName = "Critical";
  f->targetVariableName = "Target";
  f->OnInitialize();
  EXPECT_EQ(f->tree(), tree);
  EXPECT_EQ(f->treeInt(), 7);

  int raised = 0;
  // The handler captures a local variable by reference and the list of handlers is static, so it
  // must be removed by its token before this test returns.
  const int token = LevelGatedAction::AddRaised([&] { ++raised; });
  f->SetAttackFlags(true);
  EXPECT_TRUE(tree->GetVariable("Armed")->GetBool());
  EXPECT_TRUE(tree->GetVariable("Critical")->GetBool());
  f->SetAttackFlags(false);
  EXPECT_FALSE(tree->GetVariable("Critical")->GetBool());
  // Raised once for each SetAttackFlags call, when the flags are cleared as well as when they are
  // set.
  EXPECT_EQ(raised, 2);
  LevelGatedAction::RemoveRaised(token);

  f->PerformAttack();
  EXPECT_EQ(f->target(), prey);
  // Stores an int under the name that held a game object. The next attack must clear the target
  // and not keep the prey from the previous one.
  tree->SetVariableValue("Target", 3);  // another type: no target
  f->PerformAttack();
  EXPECT_EQ(f->target(), nullptr);
}

}  // namespace
}  // namespace game::character_test
