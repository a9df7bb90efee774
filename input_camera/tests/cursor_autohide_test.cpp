// The cursor hides after 3 s of real time with a still pointer and shows again on motion; the
// pointer is looked at on every tenth frame only.
#include <gtest/gtest.h>

#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CursorAutoHide.h"
#include "input_camera/InputCameraTypes.h"

namespace game {
namespace {

using engine::Cursor;

class CursorHide : public ::testing::Test {
 protected:
  void SetUp() override {
    Cursor::set_visible(true);
    mouse = engine::Mouse::current();
    ASSERT_NE(mouse, nullptr);
    hider = static_cast<CursorAutoHide*>(CursorAutoHide::Instance());
    ASSERT_NE(hider, nullptr);
  }
  void TearDown() override {
    engine::Time::set_timeScale(1.f);
    Cursor::set_visible(true);
  }

  static bool Examined(int frame) { return frame % CursorAutoHide::kFrameInterval == 0; }
  // Steps until the next frame is one the component looks at.
  void ToBeforeExamined() {
    while (!Examined(engine::Time::frameCount() + 1)) world.Frames(1);
  }
  // The pointer moves in the next frame only.
  void MoveInNextFrame() {
    engine::InputSystem::QueueDeltaStateEvent(mouse->delta(), engine::Vector2(4.f, 0.f));
    world.Frames(1);
  }
  // Steps to the first examined frame, where a still pointer starts the wait.
  void StartWaiting() {
    ToBeforeExamined();
    world.Frames(1);
    ASSERT_TRUE(hider->waiting());
  }

  engine::test::TestWorld world;
  engine::Mouse* mouse = nullptr;
  CursorAutoHide* hider = nullptr;
};

TEST_F(CursorHide, StillPointerHidesAfterThreeSecondsAndMotionShowsIt) {
  StartWaiting();
  world.Seconds(2.9f);
  EXPECT_TRUE(Cursor::visible());
  world.Seconds(0.2f);
  EXPECT_FALSE(Cursor::visible());
  EXPECT_TRUE(hider->waiting());  // a still pointer never starts a second wait

  ToBeforeExamined();
  MoveInNextFrame();
  EXPECT_TRUE(Cursor::visible());
  EXPECT_FALSE(hider->waiting());
  // Still again: the next examined frame starts a new wait.
  ToBeforeExamined();
  world.Frames(1);
  EXPECT_TRUE(hider->waiting());
  world.Seconds(3.2f);
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(CursorHide, MotionDuringTheWaitCancelsIt) {
  StartWaiting();
  world.Seconds(1.f);
  ToBeforeExamined();
  MoveInNextFrame();
  EXPECT_FALSE(hider->waiting());
  // Keep moving on every examined frame: the cursor stays visible.
  for (int i = 0; i < 40; ++i) {
    ToBeforeExamined();
    MoveInNextFrame();
  }
  EXPECT_TRUE(Cursor::visible());
  EXPECT_FALSE(hider->waiting());
}

TEST_F(CursorHide, MotionBetweenExaminedFramesIsNotSeen) {
  StartWaiting();
  for (int i = 0; i < 30; ++i) {
    ToBeforeExamined();
    world.Frames(1);  // the examined frame: still
    MoveInNextFrame();  // moves and stops before the next one
  }
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(CursorHide, TheWaitRunsOnRealTimeWhilePaused) {
  engine::Time::set_timeScale(0.f);
  StartWaiting();
  world.Seconds(3.2f);
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(CursorHide, StartUpFindsTheServiceAndMayInitialiseItRepeatedly) {
  RegisterCursorTypes();
  CursorAutoHideService* service = ServiceLocator<CursorAutoHideService>::Get();
  ASSERT_EQ(service, hider);
  service->Initialize();
  service->Initialize(ServiceArgs{});
  EXPECT_EQ(ServiceLocator<CursorAutoHideService>::Get(), service);
  StartWaiting();
  world.Seconds(3.2f);
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game
