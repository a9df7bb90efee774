// The behaviour component: found by its exact name among an object's trees; its shared variables
// keep one type each, and they load from a scene file.
#include <gtest/gtest.h>

#include "engine/behavior/BehaviorTree.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"

using engine::BehaviorTree;
using engine::SharedVariableType;

namespace {

class BehaviorTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::RegisterEngineTypes(); }
  engine::test::TestWorld world;
};

TEST_F(BehaviorTreeTest, FindTakesTheFirstTreeWhoseNameMatchesExactly) {
  engine::GameObject* go = world.Spawn("Friend");
  auto* other = go->AddComponent<BehaviorTree>();
  other->behaviorName = "Combat ";
  auto* first = go->AddComponent<BehaviorTree>();
  first->behaviorName = "Combat";
  auto* second = go->AddComponent<BehaviorTree>();
  second->behaviorName = "Combat";
  EXPECT_EQ(BehaviorTree::Find(go, "Combat"), first);
  EXPECT_EQ(BehaviorTree::Find(go, "combat"), nullptr);
  EXPECT_EQ(BehaviorTree::Find(nullptr, "Combat"), nullptr);
}

TEST_F(BehaviorTreeTest, AVariableKeepsItsTypeAndAWriteOfAnotherTypeReplacesIt) {
  auto* tree = world.Add<BehaviorTree>("Friend");
  EXPECT_EQ(tree->GetVariable("Count"), nullptr);
  tree->SetVariableValue("Count", 3);
  ASSERT_NE(tree->GetVariable("Count"), nullptr);
  EXPECT_EQ(tree->GetVariable("Count")->GetInt(), 3);
  EXPECT_FALSE(tree->GetVariable("Count")->GetBool());
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), nullptr);

  engine::GameObject* target = world.Spawn("Target");
  tree->SetVariableValue("Count", target);
  EXPECT_EQ(tree->GetVariable("Count")->type, SharedVariableType::GameObject);
  EXPECT_EQ(tree->GetVariable("Count")->GetInt(), 0);
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), target);
  EXPECT_EQ(tree->variables().size(), 1u);

  engine::Object::DestroyImmediate(target);
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), nullptr);
}

TEST_F(BehaviorTreeTest, NameAndVariablesLoadFromAScene) {
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "Friend", "components": [{"id": 2, "type": "BehaviorTree", "fields": {"behaviorName": "Team",
      "variables": [{"name": "Level", "type": 0, "intValue": 4},
                    {"name": "Attacking", "type": 1, "boolValue": true},
                    {"name": "Target", "type": 2, "objectValue": {"ref": 3}}]}}]},
    {"id": 3, "name": "Monster"}]})");
  BehaviorTree* tree = BehaviorTree::Find(engine::GameObject::Find("Friend"), "Team");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetVariable("Level")->GetInt(), 4);
  EXPECT_TRUE(tree->GetVariable("Attacking")->GetBool());
  EXPECT_EQ(tree->GetVariable("Target")->GetGameObject(), engine::GameObject::Find("Monster"));
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
