// Phases of the default interaction for button, value and pass-through actions, and how callbacks
// behave when they change the callback lists or the action while they run.
#include "engine/input/InputExceptions.h"
#include "engine/input/tests/InputTestSupport.h"

namespace engine::test {
namespace {

class ActionPhases : public InputFixture {};

TEST_F(ActionPhases, ButtonPressHoldRelease) {
  Gamepad* pad = AddGamepad();
  InputAction fire("Fire", InputActionType::Button, "<Gamepad>/buttonSouth");
  PhaseLog log(&fire);
  fire.Enable();
  world.Frames(1);

  Set(pad->buttonSouth(), 1.f);
  // A full press passes the press point within one update, so both phases arrive in the same
  // frame.
  EXPECT_EQ(log.Take(), (Log{"started 1", "performed 1"}));
  EXPECT_EQ(fire.phase(), InputActionPhase::Performed);
  EXPECT_TRUE(fire.WasPressedThisFrame());
  EXPECT_TRUE(fire.triggered());
  EXPECT_EQ(log.action->activeControl(), pad->buttonSouth());

  world.Frames(3);  // holding: nothing more
  EXPECT_TRUE(log.Take().empty());
  EXPECT_TRUE(fire.IsPressed());
  // IsPressed lasts as long as the hold, while WasPressedThisFrame is true only in the frame of
  // the press.
  EXPECT_FALSE(fire.WasPressedThisFrame());

  Set(pad->buttonSouth(), 0.f);
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
  EXPECT_EQ(fire.phase(), InputActionPhase::Waiting);
  EXPECT_TRUE(fire.WasReleasedThisFrame());
  EXPECT_FALSE(fire.IsPressed());
}

// An event queued from a callback waits for the next update, press after press (none is lost or
// applied twice).
TEST_F(ActionPhases, EventsQueuedByCallbacksApplyInTheNextUpdate) {
  Gamepad* pad = AddGamepad();
  InputAction fire("Fire", InputActionType::Button, "<Gamepad>/buttonSouth");
  // The callbacks run inside the input update, so these events are queued while that update is
  // still working through its own.
  fire.performed.Add([&](InputAction::CallbackContext&) { InputSystem::QueueDeltaStateEvent(pad->buttonEast(), 1.f); });
  fire.canceled.Add([&](InputAction::CallbackContext&) { InputSystem::QueueDeltaStateEvent(pad->buttonEast(), 0.f); });
  fire.Enable();
  world.Frames(1);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Set(pad->buttonSouth(), 1.f);
    // Set has already run the update in which the callback queued the east button, yet it is still
    // up. It goes down one frame later, and the release below lags in the same way.
    EXPECT_FALSE(pad->buttonEast()->isPressed());
    world.Frames(1);
    EXPECT_TRUE(pad->buttonEast()->isPressed());
    Set(pad->buttonSouth(), 0.f);
    EXPECT_TRUE(pad->buttonEast()->isPressed());
    world.Frames(1);
    EXPECT_FALSE(pad->buttonEast()->isPressed());
  }
}

TEST_F(ActionPhases, AnalogTriggerStartsBelowPressPointAndPerformsAtIt) {
  Gamepad* pad = AddGamepad();
  InputAction fire("Fire", InputActionType::Button, "<Gamepad>/rightTrigger");
  PhaseLog log(&fire);
  fire.Enable();
  // 0.3 is above zero but under the default press point of 0.5, so the action starts without
  // performing. 0.8 then passes that point and performs, without a second started.
  Set(pad->rightTrigger(), 0.3f);
  EXPECT_EQ(log.Take(), (Log{"started 0.3"}));
  Set(pad->rightTrigger(), 0.8f);
  EXPECT_EQ(log.Take(), (Log{"performed 0.8"}));
  // The gap between the press and release points is hysteresis: a trigger wavering around 0.5 does
  // not cancel and perform over and over.
  Set(pad->rightTrigger(), 0.45f);  // above the release point (0.375): still held
  EXPECT_TRUE(log.Take().empty());
  Set(pad->rightTrigger(), 0.f);
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
}

TEST_F(ActionPhases, StickMovedChangedReleased) {
  Gamepad* pad = AddGamepad();
  InputAction move("Move", InputActionType::Value, "<Gamepad>/leftStick");
  PhaseLog log(&move);
  move.Enable();

  Set(pad->leftStick(), Vector2(0.f, 1.f));
  EXPECT_EQ(log.Take(), (Log{"started 0,1", "performed 0,1"}));
  world.Frames(2);  // unchanged: no callbacks
  EXPECT_TRUE(log.Take().empty());

  // A value action that is already under way performs again on a change, with no new started. Only
  // the return to zero cancels it.
  Set(pad->leftStick(), Vector2(1.f, 0.f));
  EXPECT_EQ(log.Take(), (Log{"performed 1,0"}));
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(1.f, 0.f));

  Set(pad->leftStick(), Vector2(0.f, 0.f));
  EXPECT_EQ(log.Take(), (Log{"canceled 0,0"}));
  EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2::zero());
}

TEST_F(ActionPhases, StickInsideDeadzoneDoesNotStartTheAction) {
  Gamepad* pad = AddGamepad();
  InputAction move("Move", InputActionType::Value, "<Gamepad>/leftStick");
  PhaseLog log(&move);
  move.Enable();
  Set(pad->leftStick(), Vector2(0.1f, 0.f));  // below the default deadzone of 0.125
  EXPECT_TRUE(log.Take().empty());
  // The deadzone rescales the magnitude: (0.525 - 0.125) / (0.925 - 0.125) = 0.4 / 0.8 = 0.5.
  // Float rounding need not hit 0.5 exactly, hence the tolerance below.
  Set(pad->leftStick(), Vector2(0.525f, 0.f));  // halfway through [0.125, 0.925]
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_NEAR(move.ReadValue<Vector2>().x, 0.5f, 1e-5f);
}

TEST_F(ActionPhases, CompositeReportsTheKeyThatDrivesIt) {
  Keyboard* kb = Keyboard::current();
  InputAction move("Move", InputActionType::Value);
  move.AddCompositeBinding("2DVector").With("Up", "<Keyboard>/w").With("Down", "<Keyboard>/s").With("Left", "<Keyboard>/a").With("Right", "<Keyboard>/d");
  PhaseLog log(&move);
  move.Enable();

  Set(kb->wKey(), 1.f);
  EXPECT_EQ(log.Take(), (Log{"started 0,1", "performed 0,1"}));
  Set(kb->dKey(), 1.f);
  ASSERT_EQ(log.entries.size(), 1u);
  // The reported control is the key that was just pressed and not the composite, so a callback can
  // tell which device was used.
  EXPECT_EQ(log.controls.back(), kb->dKey());
  // Up and right give (1, 1), which is divided by its length of about 1.414.
  const Vector2 diagonal = move.ReadValue<Vector2>();
  EXPECT_NEAR(diagonal.x, 0.7071f, 1e-3f);  // normalized
  EXPECT_NEAR(diagonal.y, 0.7071f, 1e-3f);
  EXPECT_NE(dynamic_cast<KeyControl*>(log.controls.back()), nullptr);
  // The checks above read the entries without draining them, so they must be cleared before the
  // next step.
  log.Take();

  // D is still down, so the composite moves to (1, 0) and performs. It cancels only when the last
  // key is up.
  Set(kb->wKey(), 0.f);
  EXPECT_EQ(log.Take(), (Log{"performed 1,0"}));
  Set(kb->dKey(), 0.f);
  EXPECT_EQ(log.Take(), (Log{"canceled 0,0"}));
}

TEST_F(ActionPhases, TheMostActuatedBindingDrivesAValueAction) {
  Gamepad* pad = AddGamepad();
  Keyboard* kb = Keyboard::current();
  InputAction move("Move", InputActionType::Value, "<Gamepad>/leftStick");
  move.AddCompositeBinding("2DVector").With("Up", "<Keyboard>/w").With("Down", "<Keyboard>/s");
  PhaseLog log(&move);
  move.Enable();
  Set(kb->wKey(), 1.f);
  // After the deadzone the stick counts as (0.5 - 0.125) / 0.8, about 0.47, against 1 for the key.
  Set(pad->leftStick(), Vector2(0.f, -0.5f));  // weaker than the key: ignored
  EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.f, 1.f));
  log.Take();
  Set(kb->wKey(), 0.f);  // the stick takes over instead of a cancel
  ASSERT_EQ(log.entries.size(), 1u);
  // rfind with position 0 tests for a prefix. The value is left out of the comparison because the
  // deadzone has rescaled it.
  EXPECT_EQ(log.entries[0].rfind("performed", 0), 0u);
  EXPECT_EQ(log.controls[0], pad->leftStick());
  EXPECT_LT(move.ReadValue<Vector2>().y, 0.f);
}

TEST_F(ActionPhases, PassThroughPerformsOnEveryChangeAndCancelsOnlyWhenDisabled) {
  Mouse* mouse = Mouse::current();
  InputAction point("Point", InputActionType::PassThrough, "<Mouse>/leftButton");
  PhaseLog log(&point);
  point.Enable();
  Set(mouse->leftButton(), 1.f);
  Set(mouse->leftButton(), 0.f);
  // A pass-through action has no started, and a return to zero is one more change to perform on,
  // not a cancel.
  EXPECT_EQ(log.Take(), (Log{"performed 1", "performed 0"}));
  point.Disable();
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
}

TEST_F(ActionPhases, DisablingAHeldActionCancelsIt) {
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  PhaseLog log(&jump);
  jump.Enable();
  Set(kb->spaceKey(), 1.f);
  log.Take();
  jump.Disable();
  // The key is still held, but the cancel reports 0. The release that follows raises nothing more,
  // so each press is canceled once.
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
  EXPECT_EQ(jump.phase(), InputActionPhase::Disabled);
  Set(kb->spaceKey(), 0.f);
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(ActionPhases, ValueActionEnabledWhileActuatedStartsInTheNextUpdate) {
  Gamepad* pad = AddGamepad();
  // The stick moves before the action exists, so no later change will announce it; the action has
  // to look at the current state after it is enabled.
  Set(pad->leftStick(), Vector2(1.f, 0.f));
  InputAction move("Move", InputActionType::Value, "<Gamepad>/leftStick");
  InputAction press("Press", InputActionType::Button, "<Gamepad>/buttonSouth");
  Set(pad->buttonSouth(), 1.f);
  PhaseLog moves(&move), presses(&press);
  move.Enable();
  press.Enable();
  // Enabling raises nothing by itself. The held stick is picked up by the next input update.
  EXPECT_TRUE(moves.entries.empty());
  world.Frames(1);
  EXPECT_EQ(moves.Take(), (Log{"started 1,0", "performed 1,0"}));
  EXPECT_TRUE(presses.Take().empty());  // buttons wait for a new press
}

TEST_F(ActionPhases, PressAndReleaseInOneFrameGiveTheWholeSequence) {
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  PhaseLog log(&jump);
  jump.Enable();
  // Both events fall into one update and must reach the action one by one. Looking only at the
  // final state would lose the tap, as the key ends where it began.
  InputSystem::QueueDeltaStateEvent(kb->spaceKey(), 1.f);
  InputSystem::QueueDeltaStateEvent(kb->spaceKey(), 0.f);
  world.Frames(1);
  EXPECT_EQ(log.Take(), (Log{"started 1", "performed 1", "canceled 0"}));
  EXPECT_TRUE(jump.WasPressedThisFrame());
  EXPECT_TRUE(jump.WasReleasedThisFrame());
  EXPECT_TRUE(kb->spaceKey()->wasPressedThisFrame());
  EXPECT_TRUE(kb->spaceKey()->wasReleasedThisFrame());
}

TEST_F(ActionPhases, CallbacksArriveBeforeUpdate) {
  struct Reader : MonoBehaviour {
    InputAction* action = nullptr;
    bool sawPressed = false;
    // The flag latches, so a press seen in any frame up to the check counts.
    void Update() override { sawPressed = sawPressed || action->WasPressedThisFrame(); }
  };
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  jump.Enable();
  Reader* r = world.Add<Reader>();
  // Update uses the pointer without a null check, so it has to be set before the first frame runs.
  r->action = &jump;
  world.Frames(1);
  Set(kb->spaceKey(), 1.f);
  EXPECT_TRUE(r->sawPressed);
}

// --- callbacks that change things while they run -------------------------------------------------

TEST_F(ActionPhases, CallbackRemovedDuringACallbackStillRunsThisTimeButNotAgain) {
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  std::vector<std::string> calls;
  // Declared ahead of the handler that captures it: the id is known only after the second Add, and
  // the lambda reads it by reference when it runs.
  int second = 0;
  const int first = jump.performed.Add([&](InputAction::CallbackContext&) {
    calls.push_back("first");
    jump.performed.Remove(second);  // a later handler of the same raise
  });
  second = jump.performed.Add([&](InputAction::CallbackContext&) { calls.push_back("second"); });
  int self = 0;
  self = jump.performed.Add([&](InputAction::CallbackContext&) {
    calls.push_back("self");
    jump.performed.Remove(self);
  });
  jump.Enable();
  Set(kb->spaceKey(), 1.f);
  // Removing a handler does not touch the raise in progress, so all three run in the order they
  // were added. The removals show from the next press on.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "self"}));
  Set(kb->spaceKey(), 0.f);
  calls.clear();
  Set(kb->spaceKey(), 1.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // Remove reports whether the id was still registered, so a second call with the same id returns
  // false.
  EXPECT_TRUE(jump.performed.Remove(first));
  EXPECT_FALSE(jump.performed.Remove(first));
}

TEST_F(ActionPhases, DisablingTheActionInsideStartedSkipsPerformed) {
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  PhaseLog log(&jump);
  // The log was attached first and handlers run in the order added, so "started 1" is recorded
  // before anything that Disable causes.
  jump.started.Add([&](InputAction::CallbackContext&) { jump.Disable(); });
  jump.Enable();
  Set(kb->spaceKey(), 1.f);
  EXPECT_EQ(log.Take(), (Log{"started 1", "canceled 0"}));
  EXPECT_EQ(jump.phase(), InputActionPhase::Disabled);
}

TEST_F(ActionPhases, ActionDestroyedInsideItsCallbackIsSafe) {
  Keyboard* kb = Keyboard::current();
  auto jump = std::make_unique<InputAction>("Jump", InputActionType::Button, "<Keyboard>/space");
  InputAction other("Other", InputActionType::Button, "<Keyboard>/space");
  int otherCalls = 0;
  other.performed.Add([&](InputAction::CallbackContext&) { ++otherCalls; });
  // Destroys the action, and with it the list holding this very lambda, in the middle of a raise.
  // The lambda therefore does nothing after the reset.
  jump->started.Add([&](InputAction::CallbackContext&) { jump.reset(); });
  jump->Enable();
  other.Enable();
  Set(kb->spaceKey(), 1.f);
  EXPECT_EQ(jump, nullptr);
  // The other action listens to the same key, which shows that the update goes on after one action
  // has vanished.
  EXPECT_EQ(otherCalls, 1);
}

TEST_F(ActionPhases, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
  Keyboard* kb = Keyboard::current();
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  int after = 0;
  // The throwing handler is added first, so the counter can reach 1 only if the raise carries on
  // past the exception.
  jump.performed.Add([](InputAction::CallbackContext&) { throw std::runtime_error("boom"); });
  jump.performed.Add([&](InputAction::CallbackContext&) { ++after; });
  jump.Enable();
  Set(kb->spaceKey(), 1.f);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "boom"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "'performed' callbacks of 'Jump'"));
}

TEST_F(ActionPhases, ReadingTheWrongValueTypeThrows) {
  Gamepad* pad = AddGamepad();
  InputAction move("Move", InputActionType::Value, "<Gamepad>/leftStick");
  std::string error;
  // The exception is caught inside the callback, because one that escapes would be logged by the
  // raise and never reach the test.
  move.performed.Add([&](InputAction::CallbackContext& ctx) {
    try {
      ctx.ReadValue<float>();
    } catch (const InvalidOperationException& e) {
      error = e.what();
    }
    EXPECT_EQ(ctx.ReadValue<Vector2>(), Vector2(0.f, 1.f));
    EXPECT_TRUE(ctx.ReadValueAsButton());
    EXPECT_NE(dynamic_cast<StickControl*>(ctx.control()), nullptr);
    EXPECT_EQ(ctx.control()->device(), pad);
  });
  move.Enable();
  Set(pad->leftStick(), Vector2(0.f, 1.f));
  // This also fails if the callback never ran or the read did not throw, since no message would
  // have been stored.
  EXPECT_NE(error.find("Vector2"), std::string::npos) << error;
  EXPECT_THROW(move.ReadValue<float>(), InvalidOperationException);
}

TEST_F(ActionPhases, AddingABindingToAnEnabledActionThrows) {
  InputAction jump("Jump", InputActionType::Button, "<Keyboard>/space");
  jump.Enable();
  // An enabled action refuses new bindings, so they have to be added before Enable, as the other
  // tests do.
  EXPECT_THROW(jump.AddBinding("<Keyboard>/enter"), InvalidOperationException);
}

}  // namespace
}  // namespace engine::test
