// The scene loader: direct loads, the loading-screen road with its held activation, and refusals.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "core/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/GC.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using engine::SceneManager;
using engine::test::TestWorld;

class SceneLoaderTest : public ::testing::Test {
 protected:
  // The order matters: the types come first, the files must exist before the build list is read,
  // and the list must be read before a scene can be loaded by index.
  SceneLoaderTest() {
    RegisterLoaderTypes();
    world_.UseTempAssets();
    world_.WriteAsset("build.json", R"({"scenes": [
      {"index": 1, "name": "MainMenu", "path": "scenes/MainMenu.scene"},
      {"index": 3, "name": "Loading", "path": "scenes/Loading.scene"},
      {"index": 4, "name": "Level_1", "path": "scenes/Level_1.scene"}]})");
    for (const char* name : {"MainMenu", "Loading", "Level_1"})
      world_.WriteAsset(std::string("scenes/") + name + ".scene", R"({"objects": [{"id": 1, "name": "Root"}]})");
    SceneManager::LoadBuildList();
    SceneManager::LoadSceneNow(1);
    ready_ = SceneLoader::SceneReady.Subscribe([this] {
      ++readyCount_;
      // The real time is kept so that a test can measure how long after its request the event
      // came.
      readyAt_ = engine::Time::realtimeSinceStartup();
    });
    loader_ = dynamic_cast<SceneLoader*>(SceneLoader::Instance());
  }

  std::string Active() { return SceneManager::GetActiveScene().name(); }

  TestWorld world_;
  HubSubscription ready_;
  int readyCount_ = 0;
  float readyAt_ = -1.f;
  SceneLoader* loader_ = nullptr;
};

TEST_F(SceneLoaderTest, DirectLoadReplacesTheSceneNextFrame) {
  ASSERT_NE(loader_, nullptr);
  loader_->LoadScene(4);
  EXPECT_EQ(loader_->TargetSceneIndex(), 4);
  // A direct load does not count as loading; that state belongs to the road through the loading
  // screen.
  EXPECT_FALSE(loader_->loading());
  world_.Frames(1);
  EXPECT_EQ(Active(), "Level_1");
}

TEST_F(SceneLoaderTest, LoadingScreenRoadHoldsActivationUntilAllowed) {
  const float started = engine::Time::realtimeSinceStartup();
  const int collections = engine::GC::CollectionCount();
  loader_->LoadSceneWithLoadingScreen(4);
  world_.Frames(2);
  EXPECT_EQ(Active(), "Loading");
  // Long enough for the whole flow up to the held activation: the unload, the delay of at least
  // 1.5 s and the background load.
  world_.Seconds(6.f);
  EXPECT_EQ(readyCount_, 1);
  EXPECT_GE(readyAt_ - started, 1.5f);
  EXPECT_EQ(engine::GC::CollectionCount(), collections + 1);  // the unload finished at once
  auto pending = loader_->pendingLoad();
  ASSERT_NE(pending, nullptr);
  EXPECT_FALSE(pending->allowSceneActivation());
  // While activation is held, progress stops at 0.9 and cannot reach 1, so 0.9 is the mark of a
  // finished load.
  EXPECT_GE(pending->progress(), 0.9f);
  EXPECT_EQ(Active(), "Loading");  // held

  loader_->LoadScene(1);  // ignored while the background load runs
  world_.Frames(2);
  EXPECT_EQ(Active(), "Loading");

  loader_->AllowActivation();
  world_.Frames(3);
  EXPECT_EQ(Active(), "Level_1");
  EXPECT_FALSE(loader_->loading());
  EXPECT_EQ(loader_->pendingLoad(), nullptr);
  // Activation must not raise the event a second time.
  EXPECT_EQ(readyCount_, 1);
}

TEST_F(SceneLoaderTest, AnUnloadThatNeverEndsDelaysTheLoadFiveSecondsWithoutACollection) {
  // -1 makes the unload never finish, so the loader has to give up waiting on its own.
  engine::Resources::SetUnloadFrames(-1);
  const int collections = engine::GC::CollectionCount();
  loader_->LoadSceneWithLoadingScreen(4);
  // Still inside the five seconds of waiting, so no background load may exist yet.
  world_.Seconds(4.5f);
  EXPECT_EQ(loader_->pendingLoad(), nullptr);
  EXPECT_FALSE(loader_->loading());
  // That makes 8 s in all, against the 6.5 s the load needs to start. The collection belongs to a
  // finished unload, so the count stays the same here.
  world_.Seconds(3.5f);  // five waits, then 1.5 s
  EXPECT_NE(loader_->pendingLoad(), nullptr);
  EXPECT_EQ(engine::GC::CollectionCount(), collections);
}

TEST_F(SceneLoaderTest, EarlyContinueActivatesAsSoonAsTheLoadIsDone) {
  loader_->LoadSceneWithLoadingScreen(4);
  // Goes frame by frame to catch the load as soon as it exists; the limit ends the loop if it
  // never starts.
  for (int i = 0; i < 600 && !loader_->pendingLoad(); ++i) world_.Frames(1);
  ASSERT_NE(loader_->pendingLoad(), nullptr);
  // The load must still be running here, or the permission below would not come early and the test
  // would show nothing.
  ASSERT_LT(loader_->pendingLoad()->progress(), 0.9f);
  loader_->AllowActivation();  // before SceneReady
  world_.Seconds(1.f);
  EXPECT_EQ(Active(), "Level_1");
  EXPECT_FALSE(loader_->loading());
}

TEST_F(SceneLoaderTest, RetryReloadsTheSameLevelThroughTheLoadingScene) {
  SceneManager::LoadSceneNow(4);
  // A retry passes the index of the scene that is already active; the loader must not treat that
  // as nothing to do.
  loader_->LoadSceneWithLoadingScreen(SceneManager::GetActiveScene().buildIndex());
  world_.Frames(1);
  EXPECT_EQ(Active(), "Loading");
  world_.Seconds(4.f);
  loader_->AllowActivation();
  world_.Frames(3);
  EXPECT_EQ(Active(), "Level_1");
}

TEST_F(SceneLoaderTest, AnIndexOutsideTheBuildIsRefusedAndTheLoaderStaysIdle) {
  // Both roads must refuse the index before leaving the current scene: the loading screen must not
  // appear for a target that can never load.
  for (const bool withScreen : {false, true}) {
    SCOPED_TRACE(withScreen ? "through the loading scene" : "direct");
    if (withScreen) loader_->LoadSceneWithLoadingScreen(99);
    else loader_->LoadScene(99);
    world_.Seconds(3.f);
    EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "build index 99 is not in the build"));
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_FALSE(loader_->loading());
  }
  loader_->LoadSceneWithLoadingScreen(4);  // still usable
  world_.Seconds(4.f);
  // Just one event, from the valid request; the refused ones raised none.
  EXPECT_EQ(readyCount_, 1);
}

TEST_F(SceneLoaderTest, ANewRequestDuringTheUnloadWaitRestartsTheFlowWithTheNewTarget) {
  engine::Resources::SetUnloadFrames(-1);
  loader_->LoadSceneWithLoadingScreen(1);
  // Two seconds in, the first flow is still waiting for the unload and has not started a
  // background load.
  world_.Seconds(2.f);
  loader_->LoadSceneWithLoadingScreen(4);
  EXPECT_EQ(loader_->TargetSceneIndex(), 4);
  // The wait starts over with the second request, so it needs its own 6.5 s; 8 s covers that.
  world_.Seconds(8.f);
  loader_->AllowActivation();
  world_.Frames(3);
  EXPECT_EQ(Active(), "Level_1");
  // A single event shows that the first flow was dropped and did not run on beside the second.
  EXPECT_EQ(readyCount_, 1);
}

}  // namespace
}  // namespace game
