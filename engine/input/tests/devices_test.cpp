// Devices: current-device tracking, gamepad rumble history, mouse deltas, and the legacy Input class.
#include "engine/core/Time.h"
#include "engine/input/tests/InputTestSupport.h"

namespace engine::test {
namespace {

class Devices : public InputFixture {};

TEST_F(Devices, DesktopDevicesArePresentAndGamepadsGetNumberedNames) {
  EXPECT_NE(Keyboard::current(), nullptr);
  EXPECT_NE(Mouse::current(), nullptr);
  // Unlike the keyboard and mouse, a gamepad is present only once it has been added.
  EXPECT_EQ(Gamepad::current(), nullptr);
  Gamepad* a = AddGamepad();
  Gamepad* b = AddGamepad();
  EXPECT_EQ(a->name(), "Gamepad");
  // The first device keeps the bare name and the next takes the suffix 1, so the second pad is
  // "Gamepad1".
  EXPECT_EQ(b->name(), "Gamepad1");
  EXPECT_EQ(Gamepad::current(), b);  // the last added
  EXPECT_EQ(Gamepad::all(), (std::vector<Gamepad*>{a, b}));
  Set(a->buttonSouth(), 1.f);  // the last used
  EXPECT_EQ(Gamepad::current(), a);
  EXPECT_EQ(a->buttonSouth()->path(), "/Gamepad/buttonSouth");
  EXPECT_EQ(a->TryGetChildControl("A"), a->buttonSouth());  // aliases, any case
  EXPECT_EQ(a->TryGetChildControl("leftStick/x"), a->leftStick()->x());
  EXPECT_NE(a->deviceId(), b->deviceId());
}

TEST_F(Devices, RemovedDeviceStaysValidAndCanComeBack) {
  Gamepad* pad = AddGamepad();
  std::vector<std::string> changes;
  // The listener is attached after the pad was added, so the recorded changes begin with the
  // removal.
  InputSystem::onDeviceChange().Add([&](InputDevice* d, InputDeviceChange c) {
    changes.push_back(d->name() + (c == InputDeviceChange::Added ? " added" : " removed"));
  });
  const int id = pad->deviceId();
  // Removal does not destroy the device: the same pointer is used below and added again.
  InputSystem::RemoveDevice(pad);
  EXPECT_FALSE(pad->added());
  EXPECT_EQ(Gamepad::current(), nullptr);
  InputSystem::QueueDeltaStateEvent(pad->buttonSouth(), 1.f);  // refused, logged
  EXPECT_TRUE(world.log().Contains(LogType::Error, "is not added"));
  InputSystem::AddDevice(pad);
  // The id survives the round trip, so a returning device can be recognized by it.
  EXPECT_EQ(pad->deviceId(), id);
  EXPECT_EQ(changes, (std::vector<std::string>{"Gamepad removed", "Gamepad added"}));
}

TEST_F(Devices, MotorSpeedsAreRecordedWithTimeAndFrame) {
  Gamepad* pad = AddGamepad();
  world.Frames(3);
  pad->SetMotorSpeeds(0.25f, 0.85f);
  EXPECT_FLOAT_EQ(pad->lowFrequencyMotorSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.85f);
  world.Frames(6);
  // Pausing makes the reported speeds zero but remembers the last ones set. A call made meanwhile
  // replaces the remembered values, so resuming gives 0.5 and not the earlier 0.25 and 0.85.
  pad->PauseHaptics();
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0.f);
  pad->SetMotorSpeeds(0.5f, 0.5f);  // kept while paused
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 0.f);
  pad->ResumeHaptics();
  EXPECT_FLOAT_EQ(pad->highFrequencyMotorSpeed(), 0.5f);
  pad->ResetHaptics();
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0.f);
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 0.f);
  EXPECT_FALSE(pad->hapticsPaused());
  pad->ResumeHaptics();  // nothing to resume after a reset
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0.f);

  const auto& h = pad->hapticsHistory();
  // Every call is recorded, even a resume that changes nothing: set, pause, set, resume, reset,
  // resume. The reset is therefore entry 4.
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[0].kind, HapticsCommand::Kind::SetMotorSpeeds);
  EXPECT_EQ(h[0].frame, 3);
  // The test world runs 60 frames per second, so three frames make 0.05 seconds. Six more bring
  // the pause to frame 9.
  EXPECT_NEAR(h[0].time, 3.0 / 60.0, 1e-6);
  EXPECT_EQ(h[1].kind, HapticsCommand::Kind::Pause);
  EXPECT_EQ(h[1].frame, 9);
  EXPECT_EQ(h[4].kind, HapticsCommand::Kind::Reset);
  EXPECT_STREQ(HapticsCommandName(h[4].kind), "ResetHaptics");
}

TEST_F(Devices, MotorCommandsReachListenersAndSkipRemovedPads) {
  Gamepad* pad = AddGamepad();
  std::vector<float> lows;
  Gamepad::onHapticsCommand().Add([&](Gamepad&, const HapticsCommand& c) { lows.push_back(c.lowFrequency); });
  IDualMotorRumble* rumble = pad;  // reached through the interface, as game code does
  rumble->SetMotorSpeeds(2.f, -1.f);  // clamped
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 1.f);
  EXPECT_EQ(pad->highFrequencyMotorSpeed(), 0.f);
  InputSystem::RemoveDevice(pad);
  EXPECT_EQ(pad->lowFrequencyMotorSpeed(), 0.f);  // a pad that leaves stops
  pad->SetMotorSpeeds(0.5f, 0.5f);
  // Only the first call got through. Neither the stop on removal nor the call on the removed pad
  // reaches the listeners or the history.
  EXPECT_EQ(lows, (std::vector<float>{1.f}));
  EXPECT_EQ(pad->hapticsHistory().size(), 1u);
}

TEST_F(Devices, MouseDeltaFollowsPositionAndReturnsToZero) {
  Mouse* mouse = Mouse::current();
  // Sets the starting point in a frame of its own, so that the jump from the origin is not part of
  // the delta measured next.
  Set(mouse->position(), Vector2(100.f, 100.f));
  InputSystem::QueueDeltaStateEvent(mouse->position(), Vector2(110.f, 95.f));
  InputSystem::QueueDeltaStateEvent(mouse->position(), Vector2(120.f, 90.f));
  world.Frames(1);
  // The two moves are (10, -5) each. Keeping only the last one would give half the distance.
  EXPECT_EQ(mouse->delta()->ReadValue(), Vector2(20.f, -10.f));  // deltas of one update add up
  // The legacy axis scales the pixel delta by 0.1, so 20 pixels read as 2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
  EXPECT_EQ(Input::mousePosition(), Vector3(120.f, 90.f, 0.f));
  world.Frames(1);
  EXPECT_EQ(mouse->delta()->ReadValue(), Vector2::zero());
  EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.f);
}

TEST_F(Devices, DeltaActionPerformsWhileMovingAndCancelsWhenStill) {
  Mouse* mouse = Mouse::current();
  InputAction look("Look", InputActionType::Value, "<Mouse>/delta");
  PhaseLog log(&look);
  look.Enable();
  Set(mouse->position(), Vector2(10.f, 0.f));
  Set(mouse->position(), Vector2(20.f, 0.f));
  EXPECT_EQ(log.Take(), (Log{"started 10,0", "performed 10,0"}));  // same delta twice: one performed
  // No event arrives in this frame, so the delta falls back to zero, and that change cancels the
  // action.
  world.Frames(1);
  EXPECT_EQ(log.Take(), (Log{"canceled 0,0"}));
}

TEST_F(Devices, LegacyMouseButtonsFollowTheFrame) {
  Mouse* mouse = Mouse::current();
  Set(mouse->leftButton(), 1.f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  world.Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Set(mouse->leftButton(), 0.f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // An index without a button gives false and a logged error instead of an exception.
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "mouse button 7"));
}

TEST_F(Devices, TouchDrivesMouseButtonZeroAndTouches) {
  auto* screen = InputSystem::AddDevice<Touchscreen>();
  // The finger is placed before it presses, so the touch begins at this point.
  Set(screen->position(), Vector2(300.f, 400.f));
  Set(screen->press(), 1.f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(300.f, 400.f, 0.f));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Each input update first ages the phase, so Began lasts one frame and a still finger then reads
  // Stationary.
  world.Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Set(screen->position(), Vector2(350.f, 400.f));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(50.f, 0.f));
  Set(screen->press(), 0.f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The ended touch stays readable for one frame. The next update ages it to None, and the count
  // drops to 0.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  // The result is ignored; the call is made for the error it logs.
  Input::GetTouch(0);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "out of range"));
}

TEST_F(Devices, LegacyAxesSmoothKeysAndTakeTheStrongerSource) {
  Keyboard* kb = Keyboard::current();
  Gamepad* pad = AddGamepad();
  Set(kb->dKey(), 1.f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.f / 60.f, 1e-5f);  // sensitivity 3 per second
  // At 3 per second the axis needs a third of a second to reach 1, and it is held there for the
  // rest.
  world.Seconds(1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.f);
  Set(kb->dKey(), 0.f);
  Set(kb->aKey(), 1.f);  // reversal snaps through zero
  EXPECT_LT(Input::GetAxis("Horizontal"), 0.f);
  Set(kb->aKey(), 0.f);
  world.Seconds(1.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  // The stick reaches 1 within a single frame, as the smoothing applies to keys only.
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.f);
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  EXPECT_EQ(world.log().Count(LogType::Error), 1);  // one error per unknown axis
}

TEST_F(Devices, LegacyKeysByCodeAndName) {
  Keyboard* kb = Keyboard::current();
  Set(kb->spaceKey(), 1.f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_TRUE(kb->anyKey()->isPressed());
  Set(kb->leftShiftKey(), 1.f);
  // The combined shift key follows either side, and here only the left one is down.
  EXPECT_TRUE(kb->shiftKey()->isPressed());
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_EQ(KeyCodeToKey(KeyCode::Alpha0), Key::Digit0);
  EXPECT_EQ(KeyCodeToKey(KeyCode::Alpha1), Key::Digit1);
  EXPECT_EQ(kb->digit1Key()->name(), "1");
  EXPECT_FALSE(Input::GetKey("hyperspace"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "unknown key name 'hyperspace'"));
}

TEST_F(Devices, DpadButtonsAndVectorAgree) {
  Gamepad* pad = AddGamepad();
  Set(pad->dpad()->up(), 1.f);
  EXPECT_EQ(pad->dpad()->ReadValue(), Vector2(0.f, 1.f));
  // Writing the vector replaces the whole state, so "up" is released and "left" pressed. The write
  // to one button above worked the other way round and changed the vector.
  Set(pad->dpad(), Vector2(-1.f, 0.f));
  EXPECT_FALSE(pad->dpad()->up()->isPressed());
  EXPECT_TRUE(pad->dpad()->left()->isPressed());
}

TEST_F(Devices, WorldResetDropsDevicesAndListeners) {
  AddGamepad();
  int calls = 0;
  InputSystem::onDeviceChange().Add([&](InputDevice*, InputDeviceChange) { ++calls; });
  // A value other than the default, so that the check after the reset can tell whether the
  // settings were restored.
  InputSystem::settings().defaultButtonPressPoint = 0.9f;
  World::Reset();
  EXPECT_EQ(Gamepad::current(), nullptr);
  EXPECT_EQ(InputSystem::settings().defaultButtonPressPoint, 0.5f);
  EXPECT_NE(Keyboard::current(), nullptr);  // the desktop devices come back on first use
  // Checked last on purpose: the keyboard has come back by now, and a listener that survived the
  // reset would have counted it.
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine::test
