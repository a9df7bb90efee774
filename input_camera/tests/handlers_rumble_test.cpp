/*
 * Checks the rumble preset table by itself, then the controller that plays its preset on a
 * gamepad. A rumble sets the motors at once and marks the controller busy; a waiting step, resumed
 * by the world's frames, later resets the motors. Tests therefore have to advance the world before
 * they expect a stop. They read the gamepad's command history, where one complete rumble is
 * exactly two entries, a start and a reset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/GamepadRumbleController.h"
#include "input_camera/RumblePresetTable.h"

namespace game {
namespace {

using Kind = engine::HapticsCommand::Kind;

TEST(RumblePresets, HoldTheWeaponFeedbackAndRefuseDuplicateKeys) {
  engine::test::TestWorld world;
  RumblePresetTable table;
  ASSERT_EQ(table.size(), 1u);
  const std::optional<RumblePreset> preset = table.Get(0);
  ASSERT_TRUE(preset.has_value());
  EXPECT_FLOAT_EQ(preset->lowFrequency, 0.25f);
  EXPECT_FLOAT_EQ(preset->highFrequency, 0.85f);
  EXPECT_EQ(preset->durationMs, 100);

  // A taken key is refused with an error and the first preset stays, so the duration is still 100
  // and not 500.
  EXPECT_FALSE(table.Add(0, {1.f, 1.f, 500}));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "key 0 exists already"));
  EXPECT_EQ(table.Get(0)->durationMs, 100);
  EXPECT_TRUE(table.Add(7, {0.5f, 0.5f, 40}));
  EXPECT_EQ(table.Get(7)->durationMs, 40);
  // An unknown key gives an empty result and an error, so a caller has to test the result before
  // using it.
  EXPECT_FALSE(table.Get(3).has_value());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no rumble preset with key 3"));
}

class Rumble : public ::testing::Test {
 protected:
  // A newly added gamepad becomes the current one, so it matters whether a test adds it before or
  // after it builds the controller.
  engine::Gamepad* AddPad() { return engine::InputSystem::AddDevice<engine::Gamepad>(); }
  engine::test::TestWorld world;
};

TEST_F(Rumble, RunsTheMotorsForOneHundredMillisecondsThenStops) {
  engine::Gamepad* pad = AddPad();
  GamepadRumbleController rumble;
  EXPECT_EQ(rumble.deviceId(), pad->deviceId());
  rumble.Rumble();
  EXPECT_TRUE(rumble.busy());
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.85f);
  world.Seconds(0.5f);
  EXPECT_FALSE(rumble.busy());
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0.f);
  const auto& history = pad->hapticsHistory();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].kind, Kind::SetMotorSpeeds);
  EXPECT_EQ(history[1].kind, Kind::Reset);
  const double took = history[1].time - history[0].time;
  EXPECT_GE(took, 0.1 - 1e-6);
  EXPECT_LT(took, 0.1 + 1.0 / 60 + 1e-6);  // resumed on the first frame at or after 100 ms
}

TEST_F(Rumble, TriggersWhileBusyAreDroppedAndLaterOnesRunAgain) {
  engine::Gamepad* pad = AddPad();
  GamepadRumbleController rumble;
  rumble.Rumble();
  // About 33 ms in, so both triggers that follow arrive while the first rumble is running.
  world.Frames(2);
  rumble.Rumble();
  rumble.Rumble();
  world.Seconds(0.3f);
  ASSERT_EQ(pad->hapticsHistory().size(), 2u);  // one start, one stop
  rumble.Rumble();
  world.Seconds(0.3f);
  EXPECT_EQ(pad->hapticsHistory().size(), 4u);
  EXPECT_FALSE(rumble.busy());
}

TEST_F(Rumble, StopsTheGamepadItStartedEvenWhenAnotherBecameCurrent) {
  engine::Gamepad* first = AddPad();
  GamepadRumbleController rumble;  // remembers the first gamepad
  engine::Gamepad* second = AddPad();
  ASSERT_EQ(engine::Gamepad::current(), second);
  // The remembered device wins over the current one, for the start as well as the stop.
  rumble.Rumble();
  world.Seconds(0.3f);
  ASSERT_EQ(first->hapticsHistory().size(), 2u);
  EXPECT_EQ(first->hapticsHistory()[1].kind, Kind::Reset);
  EXPECT_TRUE(second->hapticsHistory().empty());
}

TEST_F(Rumble, WithoutARememberedGamepadUsesTheCurrentOneAndStopsThatOne) {
  GamepadRumbleController rumble;  // no gamepad yet
  // An id of 0 means that no gamepad was remembered; each rumble then looks for the current one.
  EXPECT_EQ(rumble.deviceId(), 0);
  engine::Gamepad* first = AddPad();
  rumble.Rumble();
  // The gamepad is picked once, at the start. Looking it up again for the stop would reset this
  // one and leave the first running.
  engine::Gamepad* second = AddPad();  // current changes mid-rumble
  world.Seconds(0.3f);
  ASSERT_EQ(first->hapticsHistory().size(), 2u);
  EXPECT_EQ(first->lowFrequencyMotorSpeed(), 0.f);
  EXPECT_TRUE(second->hapticsHistory().empty());
}

TEST_F(Rumble, WithNoGamepadNothingRunsAndTheControllerIsNotLeftBusy) {
  GamepadRumbleController rumble;
  rumble.Rumble();
  // A busy flag left set here would make the controller drop every later trigger, even after a
  // gamepad is connected.
  EXPECT_FALSE(rumble.busy());
  world.Frames(1);
  EXPECT_FALSE(rumble.busy());
}

TEST_F(Rumble, AStepOutlivesItsControllerAndStillStopsTheMotors) {
  engine::Gamepad* pad = AddPad();
  auto rumble = std::make_unique<GamepadRumbleController>();
  rumble->Rumble();
  // The waiting step has to finish without touching the freed controller, or the motors would run
  // on.
  rumble.reset();  // the handler set went away mid-rumble
  world.Seconds(0.3f);
  ASSERT_EQ(pad->hapticsHistory().size(), 2u);
  EXPECT_EQ(pad->hapticsHistory()[1].kind, Kind::Reset);
}

TEST_F(Rumble, SetMotorSpeedsForCanBeAwaited) {
  engine::Gamepad* pad = AddPad();
  GamepadRumbleController rumble;
  // The motors start during the call itself, before anything waits on the task. With 250 ms to
  // run, the task is still open after 0.2 s and complete after 0.3 s.
  engine::Task<> task = rumble.SetMotorSpeedsFor(1.f, 0.5f, 250);
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.5f);
  world.Seconds(0.2f);
  EXPECT_FALSE(task.IsCompleted());
  world.Seconds(0.1f);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 0.f);
}

}  // namespace
}  // namespace game
