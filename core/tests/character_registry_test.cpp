// The level's registry of objects by kind: registration once per kind, removal from every kind,
// destroyed objects never handed out.
#include <gtest/gtest.h>

#include <vector>

#include "core/CharacterRegistry.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

TEST(CharacterRegistryTest, ListsLiveObjectsByKindAndForgetsUnregisteredOnes) {
  engine::test::TestWorld world;
  CharacterRegistry* registry = CharacterRegistry::Instance();
  ASSERT_NE(registry, nullptr);
  engine::GameObject* player = world.Spawn("Player");
  engine::GameObject* monster = world.Spawn("Monster");
  engine::GameObject* other = world.Spawn("Other");
  registry->Register(player, CharacterRegistry::kPlayer);
  registry->Register(player, CharacterRegistry::kPlayer);
  registry->Register(monster, CharacterRegistry::kMonster);
  registry->Register(other, CharacterRegistry::kMonster);
  registry->Register(other, CharacterRegistry::kCountdownView);
  registry->Register(nullptr, CharacterRegistry::kMonster);
  EXPECT_EQ(registry->Objects(CharacterRegistry::kPlayer), std::vector<engine::Object*>{player});
  EXPECT_EQ(registry->Objects(CharacterRegistry::kMonster), (std::vector<engine::Object*>{monster, other}));

  registry->Unregister(other);  // from every kind
  EXPECT_EQ(registry->Objects(CharacterRegistry::kMonster), std::vector<engine::Object*>{monster});
  EXPECT_EQ(registry->Count(CharacterRegistry::kCountdownView), 0u);
  registry->Unregister(world.Spawn("Stranger"));

  engine::Object::DestroyImmediate(monster);
  EXPECT_EQ(registry->Count(CharacterRegistry::kMonster), 0u);
  EXPECT_EQ(registry->Count(CharacterRegistry::kPlayer), 1u);
}

}  // namespace
}  // namespace game
