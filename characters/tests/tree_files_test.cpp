// Every tree file the game ships under assets/behavior/ loads and builds with the game's task types.
#include <gtest/gtest.h>

#include "characters/tests/characters_fixture.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"

namespace game::character_test {
namespace {

TEST_F(CharacterTest, EveryShippedTreeFileBuildsWithoutErrors) {
  const std::vector<engine::Object*> files = engine::AssetDatabase::LoadAll("behavior", &typeid(engine::BehaviorTreeAsset));
  if (files.empty()) GTEST_SKIP() << "no tree files under assets/behavior/";
  for (engine::Object* o : files) {
    auto* asset = dynamic_cast<engine::BehaviorTreeAsset*>(o);
    ASSERT_NE(asset, nullptr);
    SCOPED_TRACE(asset->origin());
    EXPECT_TRUE(asset->valid());
    auto* tree = world.Add<engine::BehaviorTree>("Agent");
    tree->SetAsset(asset);
    EXPECT_NE(tree->root(), nullptr);
  }
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game::character_test
