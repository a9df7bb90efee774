// The target-in-sight conditional: which object it returns (list, single object, tag, layer mask, in
// that order), ties, walls, the agent's collider layers, the collision budget and the 2D setting.
#include <gtest/gtest.h>

#include "characters/tasks/TargetInSightCondition.h"
#include "characters/tests/characters_fixture.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace game::character_test {
namespace {

using engine::BehaviorTree;
using engine::GameObject;
using engine::Vector3;
using engine::behavior::TaskStatus;

// Each test fills in the search fields of one conditional, runs the tree with Check() and reads
// the result through Seen(). The conditional is the tree's only task, so the tree's status is the
// task's status.
class TargetInSightTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    agent = world.Spawn("Agent");  // at the origin, looking along +z
    // The agent is on a different layer from the Enemy default of Box(), so a search by the Enemy
    // mask does not pick up the agent's own colliders.
    agent->set_layer(engine::LayerMask::NameToLayer("Friend"));
    tree = agent->AddComponent<BehaviorTree>();
    tree->behaviorName = "Sight";
    sight = tree->AddTask<TargetInSightCondition>();
    // Both fields are bound to tree variables by name. Tests write the mask through "Searched" and
    // read the found object from "Seen".
    sight->searchedLayerMask.SetVariableName("Searched");
    sight->returnedObject.SetVariableName("Seen");
  }

  // Makes a candidate centred on the given position. Its collider also blocks the view to whatever
  // stands behind it, so positions in a test must not line up by accident.
  GameObject* Box(const char* name, Vector3 at, const char* layer = "Enemy", const char* tag = "Untagged") {
    GameObject* go = world.Spawn(name);
    go->transform()->set_position(at);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    go->set_tag(tag);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // One run of the tree, whose only task is the conditional.
  TaskStatus Check() {
    // Starts a new run each time, so that one test can call Check() repeatedly after changing
    // fields. One frame is enough for the conditional to finish.
    tree->EnableBehavior();
    world.Frames(1);
    return tree->ExecutionStatus();
  }
  GameObject* Seen() const { return tree->GetVariable("Seen")->GetGameObject(); }

  GameObject* agent = nullptr;
  BehaviorTree* tree = nullptr;
  TargetInSightCondition* sight = nullptr;
};

TEST_F(TargetInSightTest, ListObjectsAtEqualAnglesGiveTheFirstInListOrder) {
  GameObject* right = Box("Right", {3.f, 0.f, 6.f});
  GameObject* left = Box("Left", {-3.f, 0.f, 6.f});
  GameObject* nearer = Box("Wide", {5.f, 0.f, 5.f});  // a larger angle, though nearer
  // Right and Left are both atan(3/6), about 26.6 degrees, off the forward axis, and Wide is at
  // 45. Wide leads the list and still loses, so the angle decides first and list order only breaks
  // the tie.
  sight->targetObjects = std::vector<engine::Ref<GameObject>>{nearer, right, left};
  EXPECT_EQ(Check(), TaskStatus::Success);
  EXPECT_EQ(Seen(), right);
  sight->targetObjects = std::vector<engine::Ref<GameObject>>{nearer, left, right};
  EXPECT_EQ(Check(), TaskStatus::Success);
  EXPECT_EQ(Seen(), left);
}

// The four flags say which search forms are filled in. A null expected name stands for Failure
// together with an emptied result.
struct PrecedenceCase {
  const char* name;
  bool useList, useObject, useTag, useMask;
  const char* expected;  // the name of the object returned, or null
};

// Four candidates, one per search form; the hidden ones sit behind the agent.
TEST_F(TargetInSightTest, TheListThenTheObjectThenTheTagThenTheLayerMaskAreSearched) {
  const std::vector<PrecedenceCase> cases = {
      {"list first", true, true, true, true, "Listed"},
      {"object without a list", false, true, true, true, "Single"},
      {"tag without list or object", false, false, true, true, "Tagged"},
      {"layer mask last", false, false, false, true, "Layered"},
      {"nothing to search", false, false, false, false, nullptr},
  };
  // The first three boxes are on Default, outside the Enemy mask, so the mask search can return
  // only Layered. All four are in view, so the order of the forms alone decides each row.
  GameObject* listed = Box("Listed", {0.f, 0.f, 4.f}, "Default");
  GameObject* single = Box("Single", {1.f, 0.f, 4.f}, "Default");
  Box("Tagged", {-1.f, 0.f, 4.f}, "Default", "Respawn");
  Box("Layered", {-4.f, 0.f, 6.f}, "Enemy");
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All four inputs are written in every pass. The task keeps its fields between runs, and a
    // list left from the row before would win over the later forms.
    sight->targetObjects = c.useList ? std::vector<engine::Ref<GameObject>>{listed} : std::vector<engine::Ref<GameObject>>{};
    sight->targetObject = c.useObject ? single : nullptr;
    sight->targetTag = std::string(c.useTag ? "Respawn" : "");
    // NameToLayer gives a layer index, and the shift turns it into a mask with that one bit. A
    // mask of 0 searches no layer.
    tree->SetVariableValue("Searched", engine::LayerMask(c.useMask ? 1 << engine::LayerMask::NameToLayer("Enemy") : 0));
    EXPECT_EQ(Check(), c.expected ? TaskStatus::Success : TaskStatus::Failure);
    EXPECT_EQ(Seen(), c.expected ? GameObject::Find(c.expected) : nullptr);
  }
}

TEST_F(TargetInSightTest, AHiddenChoiceIsNotReplacedByALaterForm) {
  GameObject* behind = Box("Behind", {0.f, 0.f, -4.f}, "Default");
  Box("Tagged", {0.f, 0.f, 4.f}, "Default", "Respawn");
  // The first form that is set decides the search, even when its object is out of view. The tagged
  // box straight ahead would be seen if the search fell through to the tag.
  sight->targetObject = behind;  // set: the tag is not searched
  sight->targetTag = std::string("Respawn");
  EXPECT_EQ(Check(), TaskStatus::Failure);
  EXPECT_EQ(Seen(), nullptr);
}

TEST_F(TargetInSightTest, NothingInSightEmptiesTheReturnedObject) {
  GameObject* target = Box("Target", {0.f, 0.f, 5.f});
  sight->targetObject = target;
  // The result must hold the target first. Otherwise the null expected after the wall goes up
  // could simply be the initial value.
  ASSERT_EQ(Check(), TaskStatus::Success);
  ASSERT_EQ(Seen(), target);

  Box("Wall", {0.f, 0.f, 2.5f}, "Wall");  // in the way
  EXPECT_EQ(Check(), TaskStatus::Failure);
  EXPECT_EQ(Seen(), nullptr);

  // About 2828 units away, beyond the default view distance of 1000.
  sight->targetObject = Box("Far", {-2000.f, 0.f, 2000.f});
  EXPECT_EQ(Check(), TaskStatus::Failure);
  // atan(6/5) is about 50.2 degrees. The field of view is the full width, so 90 allows 45 to each
  // side and fails, while the 120 set below allows 60 and succeeds.
  sight->targetObject = Box("Aside", {6.f, 0.f, 5.f});  // 50 degrees off a 90-degree view
  EXPECT_EQ(Check(), TaskStatus::Failure);
  sight->fieldOfViewAngle = engine::behavior::SharedFloat(120.f);
  EXPECT_EQ(Check(), TaskStatus::Success);
}

TEST_F(TargetInSightTest, TheAgentsColliderObjectsEndOnTheirOwnLayersWhateverTheResult) {
  const int friendLayer = engine::LayerMask::NameToLayer("Friend");
  const int playerLayer = engine::LayerMask::NameToLayer("Player");
  auto* body = agent->AddComponent<engine::BoxCollider>();
  body->set_size({1.f, 2.f, 1.f});
  // Two colliders share one object and so one layer. If the layer were noted per collider while
  // switching, the second note would hold the temporary layer, and putting that back would leave
  // the agent off Friend.
  agent->AddComponent<engine::BoxCollider>();  // a second collider on the same object
  GameObject* arm = world.Spawn("Arm");
  arm->transform()->SetParent(agent->transform(), false);
  arm->transform()->set_position({0.f, 0.f, 1.5f});  // held out in front of the eye
  arm->set_layer(playerLayer);
  arm->AddComponent<engine::BoxCollider>();
  GameObject* target = Box("Target", {0.f, 0.f, 5.f});
  sight->targetObject = target;
  sight->disableAgentColliderLayer = engine::behavior::SharedBool(true);

  EXPECT_EQ(Check(), TaskStatus::Success);  // the ray passes the agent's own colliders meanwhile
  // Two colliders on the agent and one on its child arm: children are gathered too.
  EXPECT_EQ(sight->agentColliderCount(), 3u);
  EXPECT_EQ(agent->layer(), friendLayer);
  EXPECT_EQ(arm->layer(), playerLayer);

  // Behind the agent the search fails, and the layers must be put back on this path as well.
  target->transform()->set_position({0.f, 0.f, -5.f});
  EXPECT_EQ(Check(), TaskStatus::Failure);
  EXPECT_EQ(agent->layer(), friendLayer);
  EXPECT_EQ(arm->layer(), playerLayer);

  // Without the setting the agent's own arm is in the way of the ray.
  target->transform()->set_position({0.f, 0.f, 5.f});
  sight->disableAgentColliderLayer = engine::behavior::SharedBool(false);
  EXPECT_EQ(Check(), TaskStatus::Failure);
}

TEST_F(TargetInSightTest, CandidatesBeyondTheMaximumCountAreNotSeen) {
  Box("BehindA", {0.f, 0.f, -3.f});
  Box("BehindB", {1.f, 0.f, -3.f});
  GameObject* ahead = Box("Ahead", {0.f, 0.f, 6.f});
  tree->SetVariableValue("Searched", engine::LayerMask(1 << engine::LayerMask::NameToLayer("Enemy")));
  // Three boxes match the mask. With room for 2 the boxes behind the agent use up the places, and
  // neither is in view. With 3, Ahead fits in as well and is found.
  sight->maxCollisionCount = 2;
  EXPECT_EQ(Check(), TaskStatus::Failure);
  sight->maxCollisionCount = 3;
  EXPECT_EQ(Check(), TaskStatus::Success);
  EXPECT_EQ(Seen(), ahead);
}

TEST_F(TargetInSightTest, TheSearchedLayersFollowTheBoundVariable) {
  GameObject* enemy = Box("Enemy", {0.f, 0.f, 6.f}, "Enemy");
  GameObject* pickup = Box("Pickup", {0.f, 0.f, 3.f}, "Pickup");
  // Only the variable changes here, not the field of the task, so the run must read the mask
  // through the binding.
  tree->SetVariableValue("Searched", engine::LayerMask(1 << engine::LayerMask::NameToLayer("Pickup")));
  EXPECT_EQ(Check(), TaskStatus::Success);
  EXPECT_EQ(Seen(), pickup);
  tree->SetVariableValue("Searched", engine::LayerMask(1 << engine::LayerMask::NameToLayer("Enemy")));
  // Pickup stands at 3, on the line to Enemy at 6. Although its layer is no longer searched, its
  // collider would still block the view.
  pickup->SetActive(false);
  EXPECT_EQ(Check(), TaskStatus::Success);
  EXPECT_EQ(Seen(), enemy);
}

TEST_F(TargetInSightTest, The2DFormFailsAndSaysSoOnce) {
  sight->targetObject = Box("Target", {0.f, 0.f, 5.f});
  sight->use2D = true;
  // The target is straight ahead with nothing in between, so use2D alone causes the failure. The
  // second run fails again, yet the log must still hold one error.
  EXPECT_EQ(Check(), TaskStatus::Failure);
  EXPECT_EQ(Check(), TaskStatus::Failure);
  EXPECT_EQ(Seen(), nullptr);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 1);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "2D"));
}

TEST_F(TargetInSightTest, ResetRestoresTheDefaultsAndTheIgnoreMaskIsTheAgentLayer) {
  const int ignore = 1 << engine::LayerMask::NameToLayer(std::string(TargetInSightCondition::kAgentLayerName));
  // Checked before any change: the ignore mask has its value from construction, not just after a
  // reset.
  EXPECT_EQ(sight->ignoreLayerMask.value, ignore);
  // Each field is moved off its default first, so the checks below show that OnReset really writes
  // it.
  sight->fieldOfViewAngle = engine::behavior::SharedFloat(30.f);
  sight->viewDistance = engine::behavior::SharedFloat(3.f);
  sight->targetTag = std::string("Player");
  sight->ignoreLayerMask = 0;
  sight->OnReset();
  // Other tests here rely on these two defaults, such as the box at 50 degrees and the one beyond
  // 1000.
  EXPECT_EQ(sight->fieldOfViewAngle.Value(), 90.f);
  EXPECT_EQ(sight->viewDistance.Value(), 1000.f);
  EXPECT_EQ(sight->targetTag.Value(), "");
  EXPECT_EQ(sight->ignoreLayerMask.value, ignore);
}

TEST_F(TargetInSightTest, ATreeFileNamesTheConditionAndBindsItsMask) {
  EXPECT_NE(engine::behavior::TaskRegistry::Find("TargetInSightCondition"), nullptr);
  auto asset = engine::BehaviorTreeAsset::Parse(R"({"variables": [{"name": "Mask", "type": 7, "layerMaskValue": ["Enemy"]}],
    "root": {"type": "TargetInSightCondition", "fields": {"objectLayerMask": {"variable": "Mask"},
      "returnedObject": {"variable": "Found"}, "viewDistance": 20, "maxCollisionCount": 4}}})",
                                                "sight");
  GameObject* other = world.Spawn("Watcher");
  auto* t = other->AddComponent<BehaviorTree>();
  // The tree receives a plain pointer, so the local asset has to stay alive for as long as the
  // tree runs.
  t->SetAsset(asset.get());
  GameObject* enemy = Box("Enemy", {0.f, 0.f, 6.f});
  // The first run needs no EnableBehavior: a tree with an asset starts by itself in this frame, so
  // the enemy has to be placed before it.
  world.Frames(1);
  EXPECT_EQ(t->ExecutionStatus(), TaskStatus::Success);
  // The file declares only "Mask". "Found" exists because a field of the task refers to it.
  EXPECT_EQ(t->GetVariable("Found")->GetGameObject(), enemy);
  // 30 is past the 20 given in the file but well within the default of 1000, so the failure proves
  // that the file's value reached the task.
  enemy->transform()->set_position({0.f, 0.f, 30.f});
  t->EnableBehavior();
  world.Frames(1);
  EXPECT_EQ(t->ExecutionStatus(), TaskStatus::Failure);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game::character_test
