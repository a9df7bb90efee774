// The player's controller is the level's player for both accessors from its wake to its destruction.
#include <gtest/gtest.h>

#include "characters/PlayerController.h"
#include "characters/PlayerInstance.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

class TestPlayer : public PlayerController {
 public:
  void SetFacing(const engine::Vector3&) override {}
  void StartRunning() override {}
  void StopRunning() override {}
  IPlayerCombat* Combat() override { return nullptr; }
  int State() const override { return 4; }
  void Interact() override {}
  void PlayActionA() override {}
  void RequestInventory() override {}
  void OpenPanelOne() override {}
};

TEST(PlayerInstanceTest, TheControllerFillsBothAccessorsWhileItLives) {
  engine::test::TestWorld world;
  EXPECT_EQ(PlayerController::GetInstance(), nullptr);
  EXPECT_EQ(PlayerInstance::Component(), nullptr);
  auto* player = world.Add<TestPlayer>("Player");
  EXPECT_EQ(PlayerController::GetInstance(), player);
  EXPECT_EQ(PlayerInstance::Controller(), player);
  EXPECT_EQ(PlayerInstance::Component()->gameObject(), player->gameObject());

  // A newer player takes over; the old one going does not clear it.
  auto* next = world.Add<TestPlayer>("Next");
  engine::Object::Destroy(player->gameObject());
  world.Frames(1);
  EXPECT_EQ(PlayerController::GetInstance(), next);
  EXPECT_EQ(PlayerInstance::Controller(), next);
  engine::Object::Destroy(next->gameObject());
  world.Frames(1);
  EXPECT_EQ(PlayerController::GetInstance(), nullptr);
  EXPECT_EQ(PlayerInstance::Component(), nullptr);
}

}  // namespace
}  // namespace game
