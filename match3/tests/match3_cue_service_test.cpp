// The positional cue service that monster deaths report to: reached through its locator once the
// minigame registers, and placing nothing in a level without minigame settings.
#include <gtest/gtest.h>

#include "core/PositionalCueService.h"
#include "core/ServiceLocator.h"
#include "engine/testing/TestWorld.h"
#include "match3/Match3Types.h"

namespace game {
namespace {

TEST(CueServiceTest, DeathsReportThroughTheLocatorAndALevelWithoutPuzzlesPlacesNothing) {
  engine::test::TestWorld world;
  RegisterMatch3Types();
  PositionalCueService* cues = ServiceLocator<PositionalCueService>::Get();
  ASSERT_NE(cues, nullptr);
  auto* spawner = dynamic_cast<Match3MessageSpawner*>(cues);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(Match3MessageSpawner::PrefabName(), "Match3Manager");
  cues->Initialize();
  cues->CueAt(1.f, 0.f, 2.f);
  EXPECT_EQ(spawner->requests(), 0);
  cues->Dispose();
  EXPECT_TRUE(spawner->released());
  cues->Initialize();
  EXPECT_FALSE(spawner->released());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
  ServiceLocator<PositionalCueService>::SetSource(nullptr);
}

}  // namespace
}  // namespace game
