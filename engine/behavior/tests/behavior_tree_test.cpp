// The behaviour component: found by its exact name among an object's trees; its shared variables
// keep one type each, and they load from a scene file.
#include <gtest/gtest.h>

#include "engine/behavior/BehaviorTree.h"
#include "engine/core/Archive.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/LayerMask.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"

using engine::BehaviorTree;
using engine::SharedVariableType;

namespace {

// The world is built with the fixture, before SetUp registers the engine types. Registration has
// to precede the test bodies because scene text names its components by string, such as
// "BehaviorTree".
class BehaviorTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::RegisterEngineTypes(); }
  engine::test::TestWorld world;
};

TEST_F(BehaviorTreeTest, FindTakesTheFirstTreeWhoseNameMatchesExactly) {
  engine::GameObject* go = world.Spawn("Friend");
  auto* other = go->AddComponent<BehaviorTree>();
  // The trailing space makes this a near miss. It is added first, so a lookup that trimmed names
  // or accepted a prefix would return it instead of the exact match.
  other->behaviorName = "Combat ";
  auto* first = go->AddComponent<BehaviorTree>();
  first->behaviorName = "Combat";
  auto* second = go->AddComponent<BehaviorTree>();
  second->behaviorName = "Combat";
  // Two trees share this name, and the one added earlier wins.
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
  // Reading through another type does not convert: 3 is nonzero, yet the bool reads false and the
  // object reads null.
  EXPECT_FALSE(tree->GetVariable("Count")->GetBool());
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), nullptr);

  engine::GameObject* target = world.Spawn("Target");
  // Writing an object under the same name changes the variable's type and drops the 3, so GetInt
  // then reads 0. The entry is replaced rather than duplicated, which keeps the size at 1.
  tree->SetVariableValue("Count", target);
  EXPECT_EQ(tree->GetVariable("Count")->type, SharedVariableType::GameObject);
  EXPECT_EQ(tree->GetVariable("Count")->GetInt(), 0);
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), target);
  EXPECT_EQ(tree->variables().size(), 1u);

  // The variable must not hand out a dangling pointer: once its object is destroyed, it reads as
  // null.
  engine::Object::DestroyImmediate(target);
  EXPECT_EQ(tree->GetVariable("Count")->GetGameObject(), nullptr);
}

TEST_F(BehaviorTreeTest, NameAndVariablesLoadFromAScene) {
  // Types 0, 1 and 2 select the int, bool and object values. The reference to id 3 comes before
  // that object appears in the text, so it can only resolve once the later object exists.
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

TEST_F(BehaviorTreeTest, EveryVariableTypeLoadsFromASceneAndIsWrittenBack) {
  // The Mask entry below lists layers by name, so the project's layers have to be in place before
  // the scene loads.
  ASSERT_TRUE(world.UseProjectLayers());
  // A type may be given as a number or as a name. Crowd lists the monster first and then the
  // tree's own object, and Odd carries a type name that does not exist.
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "Friend", "components": [{"id": 2, "type": "BehaviorTree", "fields": {"behaviorName": "Team",
      "variables": [{"name": "Speed", "type": 3, "floatValue": 2.5},
                    {"name": "Call", "type": "String", "stringValue": "Over here"},
                    {"name": "Spot", "type": "Vector3", "vector3Value": [1, 2, 3]},
                    {"name": "Crowd", "type": 6, "objectListValue": [{"ref": 3}, {"ref": 1}]},
                    {"name": "Mask", "type": "LayerMask", "layerMaskValue": ["Enemy", "Wall"]},
                    {"name": "Odd", "type": "Colour"}]}}]},
    {"id": 3, "name": "Monster"}]})");
  BehaviorTree* tree = BehaviorTree::Find(engine::GameObject::Find("Friend"), "Team");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetVariable("Speed")->GetFloat(), 2.5f);
  EXPECT_EQ(tree->GetVariable("Call")->GetString(), "Over here");
  EXPECT_EQ(tree->GetVariable("Spot")->GetVector3(), engine::Vector3(1.f, 2.f, 3.f));
  ASSERT_EQ(tree->GetVariable("Crowd")->GetGameObjectList().size(), 2u);
  EXPECT_EQ(tree->GetVariable("Crowd")->GetGameObjectList()[0].get(), engine::GameObject::Find("Monster"));
  EXPECT_EQ(tree->GetVariable("Mask")->GetLayerMask().value, engine::LayerMask::GetMask("Enemy", "Wall"));
  EXPECT_EQ(tree->GetVariable("Speed")->GetString(), "");  // another type reads empty
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "unknown type 'Colour'"));

  engine::Json j = engine::Json::object();
  engine::Archive out(engine::Archive::Mode::Write, j);
  tree->Serialize(out);
  // Variables are written in the order they were loaded, so Speed is at index 0 and Mask at index
  // 4.
  const engine::Json& speed = j["variables"][0];
  EXPECT_EQ(speed.dump(), R"({"name":"Speed","type":3,"floatValue":2.5})");  // only its own type's value
  // The mask was read from layer names but is written back as the combined numeric value.
  EXPECT_EQ(j["variables"][4]["layerMaskValue"], engine::LayerMask::GetMask("Enemy", "Wall"));
}

}  // namespace
