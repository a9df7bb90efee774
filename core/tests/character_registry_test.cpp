// The character registry: kinds, re-registration, and objects that go without unregistering.
#include <gtest/gtest.h>

#include <vector>

#include "core/CharacterRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

TEST(CharacterRegistryTest, ObjectsAreListedByKindWhileTheyLive) {
  engine::test::TestWorld world;
  ICharacterRegistry* registry = CharacterRegistry::Instance();
  ASSERT_NE(registry, nullptr);
  engine::GameObject* player = world.Spawn("Player");
  engine::GameObject* a = world.Spawn("MonsterA");
  engine::GameObject* b = world.Spawn("MonsterB");
  registry->Register(player, CharacterRegistry::kPlayer);
  registry->Register(a, CharacterRegistry::kMonster);
  registry->Register(b, CharacterRegistry::kMonster);
  // The vectors are compared element by element, so this also fixes the order: a was registered
  // before b.
  EXPECT_EQ(registry->OfKind(CharacterRegistry::kMonster), (std::vector<engine::Object*>{a, b}));
  EXPECT_EQ(registry->OfKind(CharacterRegistry::kPlayer), std::vector<engine::Object*>{player});

  registry->Register(a, CharacterRegistry::kCountdownView);  // a new kind, not a second entry
  EXPECT_EQ(registry->OfKind(CharacterRegistry::kMonster), std::vector<engine::Object*>{b});
  registry->Unregister(player);
  // The second call finds the player already gone and must change nothing.
  registry->Unregister(player);
  EXPECT_TRUE(registry->OfKind(CharacterRegistry::kPlayer).empty());

  // b is destroyed without being unregistered, and the frame after it lets the destruction finish.
  // With a moved to another kind above, b was the last monster, so the list must be empty.
  engine::Object::Destroy(b);
  world.Frames(1);
  EXPECT_TRUE(registry->OfKind(CharacterRegistry::kMonster).empty()) << "a destroyed object is never handed out";
  // Null must leave no entry: even a single null element would make the list non-empty.
  registry->Register(nullptr, CharacterRegistry::kMonster);
  EXPECT_TRUE(registry->OfKind(CharacterRegistry::kMonster).empty());
}

}  // namespace
}  // namespace game
