// Device tracking and the player's input binder: a scheme switch replaces the handler set and
// announces the kind; the level's end takes player input away for good.
#include "input_camera/tests/holder_test_support.h"

namespace game::test {
namespace {

using engine::LogType;

class HolderBinder : public HolderFixture {};

TEST_F(HolderBinder, AwakeAnnouncesTheSchemeActiveAtThatMoment) {
  MakeHolder();
  ASSERT_EQ(InputActionsHolder::Instance(), holder);
  ASSERT_NE(holder->DeviceTracker(), nullptr);
  EXPECT_EQ(holder->DeviceTracker()->CurrentKind(), InputDeviceKind::KeyboardMouse);
  // The fixture subscribes before the holder exists, so it catches the announcement made while the
  // holder wakes.
  EXPECT_EQ(kinds, (std::vector<int>{0}));
  EXPECT_EQ(holder->PlayerInput(), playerInput);
  EXPECT_EQ(holder->Swipes(), swipes);
  // No player bound yet: no set.
  EXPECT_TRUE(sets.empty());
}

TEST_F(HolderBinder, SchemeNamesGiveKinds) {
  MakeHolder();
  struct Case {
    const char* scheme;
    int kind;
  };
  // Names are matched exactly: a lower-case letter or a trailing space already gives 2, as does an
  // empty name.
  const Case cases[] = {{"Gamepad", 1}, {"Keyboard&Mouse", 0}, {"", 2}, {"Touch", 2}, {"gamepad", 2}, {"Gamepad ", 2}};
  for (const Case& c : cases) {
    kinds.clear();
    holder->tracker()->UpdateKind(c.scheme);
    EXPECT_EQ(holder->tracker()->CurrentKind(), c.kind) << c.scheme;
    // Several rows in a row give 2, and each still announces once, so listeners hear about every
    // update and not only about changes.
    EXPECT_EQ(kinds, (std::vector<int>{c.kind})) << c.scheme;
  }
}

TEST_F(HolderBinder, SchemeSwitchReplacesTheSetAndRaisesTheKind) {
  engine::Gamepad* pad = engine::InputSystem::AddDevice<engine::Gamepad>();
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, holder->DeviceTracker()->CurrentKind());
  // Bind builds and enables the set at once, without waiting for a frame or a scheme change.
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Enable"}));
  ASSERT_EQ(mapsSeen.size(), 1u);
  ASSERT_NE(mapsSeen[0], nullptr);
  EXPECT_EQ(mapsSeen[0]->name(), "Player");
  kinds.clear();

  // Using the gamepad switches the scheme: the old set ends what it started, then goes.
  engine::InputSystem::QueueDeltaStateEvent(pad->buttonSouth(), 1.f);
  world.Frames(1);
  EXPECT_EQ(kinds, (std::vector<int>{1}));
  EXPECT_EQ(holder->DeviceTracker()->CurrentKind(), InputDeviceKind::Gamepad);
  // The order matters. The old set is interrupted while it can still end what it began on the
  // player, and the new one is enabled only after the old is disposed, so two sets are never live
  // together.
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Interrupt", "0:Dispose", "1:Enable"}));
  // The recording set answers true only for kind 1, so this shows that the query reaches the new
  // set.
  EXPECT_TRUE(binder().TargetQuery());  // the gamepad set answers

  // Back to the keyboard.
  ASSERT_TRUE(playerInput->SwitchCurrentControlScheme("Keyboard&Mouse"));
  // The switch notifies synchronously: no frame runs between the call and this check.
  EXPECT_EQ(kinds, (std::vector<int>{1, 0}));
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"1:Interrupt", "1:Dispose", "0:Enable"}));

  // A notification that keeps the kind announces it again and leaves the set (and what it holds) alone.
  IPlayerInputHandlerSet* kept = binder().handlerSet();
  holder->tracker()->OnControlsChanged(*playerInput);
  EXPECT_EQ(kinds, (std::vector<int>{1, 0, 0}));
  EXPECT_TRUE(TakeSets().empty());
  // The same pointer means the set was kept, not quietly rebuilt for the same kind, which would
  // lose a running hold or aim.
  EXPECT_EQ(binder().handlerSet(), kept);
}

TEST_F(HolderBinder, OnlyAChangeOfKindReplacesTheSet) {
  engine::InputSystem::AddDevice<engine::Gamepad>();
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, holder->DeviceTracker()->CurrentKind());
  TakeSets();
  // One step of the sequence: the scheme to switch to, or null for a bare notification, then the
  // kind announced and the set operations expected. The steps build on each other, so their order
  // counts.
  struct Step {
    const char* scheme;  // switched to first, when given
    int kind;
    std::vector<std::string> sets;
  };
  const Step steps[] = {
      {nullptr, 0, {}},  // a notification without a change, as when a device joins the same scheme
      {"Gamepad", 1, {"0:Interrupt", "0:Dispose", "1:Enable"}},
      {nullptr, 1, {}},
      {nullptr, 1, {}},
      {"Keyboard&Mouse", 0, {"1:Interrupt", "1:Dispose", "0:Enable"}},
      {nullptr, 0, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.scheme ? s.scheme : "(same)");
    kinds.clear();
    if (s.scheme) ASSERT_TRUE(playerInput->SwitchCurrentControlScheme(s.scheme));
    else holder->tracker()->OnControlsChanged(*playerInput);
    // Exactly one announcement per notification, whether or not the kind changed.
    EXPECT_EQ(kinds, (std::vector<int>{s.kind}));
    EXPECT_EQ(TakeSets(), s.sets);
  }
  binder().Tick();  // the set that survived is still the live one
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Tick"}));
}

TEST_F(HolderBinder, TickRunsOnlyOverThePlayerMap) {
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 0);
  TakeSets();
  binder().Tick();
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Tick"}));
  playerInput->SwitchCurrentActionMap("Menu");
  binder().Tick();
  // Another map only pauses the set. Nothing is disposed here, and the same set ticks again once
  // the Player map is back, without a second Enable.
  EXPECT_TRUE(TakeSets().empty());
  playerInput->SwitchCurrentActionMap("Player");
  binder().Tick();
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Tick"}));
}

class HolderLevelEnd : public HolderFixture {
 protected:
  // Runs the same checks for both ways a level can end. The event is passed as a plain function
  // pointer, so the lambdas given to it must not capture anything.
  void Check(void (*raise)()) {
    engine::Gamepad* pad = engine::InputSystem::AddDevice<engine::Gamepad>();
    MakeHolder();
    auto* player = world.Add<RecordingPlayer>("Player");
    binder().Bind(player, 0);
    TakeSets();

    raise();
    EXPECT_FALSE(binder().enabled());
    EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Interrupt", "0:Dispose"}));
    EXPECT_EQ(binder().handlerSet(), nullptr);
    // Both calls must cope with having no set: Tick does nothing and the query answers false.
    binder().Tick();
    EXPECT_FALSE(binder().TargetQuery());

    // A later scheme switch still announces the kind but brings no set back.
    engine::InputSystem::QueueDeltaStateEvent(pad->buttonSouth(), 1.f);
    world.Frames(1);
    // Tracking the device goes on after the level's end, since other listeners may still need the
    // kind. Only the player's set stays away.
    EXPECT_EQ(kinds.back(), 1);
    EXPECT_TRUE(TakeSets().empty());

    // The handlers are gone: raising again changes nothing.
    raise();
    EXPECT_TRUE(TakeSets().empty());
  }
};

TEST_F(HolderLevelEnd, CompletedLeavesNoLiveSet) {
  Check([] { GameEvents::LevelCompleted.Raise(); });
}

TEST_F(HolderLevelEnd, FailedLeavesNoLiveSet) {
  Check([] { GameEvents::LevelFailed.Raise(GameEvents::PlayerDiedReason()); });
}

TEST_F(HolderBinder, DisableEndsTheSetAndNoSchemeSwitchBringsItBack) {
  engine::Gamepad* pad = engine::InputSystem::AddDevice<engine::Gamepad>();
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 0);
  TakeSets();
  EXPECT_TRUE(binder().IsEnabled());
  // Disable takes the same steps as the level's end, Interrupt then Dispose, and blocks later sets
  // as well.
  binder().Disable();
  EXPECT_FALSE(binder().IsEnabled());
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Interrupt", "0:Dispose"})) << "its button actions go too";
  EXPECT_EQ(binder().handlerSet(), nullptr);
  binder().Tick();
  engine::InputSystem::QueueDeltaStateEvent(pad->buttonSouth(), 1.f);
  world.Frames(1);
  EXPECT_EQ(kinds.back(), 1) << "the kind is still announced";
  EXPECT_TRUE(TakeSets().empty());
  // Being disabled is kept apart from the level having ended, so the flag must stay false here.
  EXPECT_FALSE(binder().levelEnded());
}

TEST_F(HolderBinder, UnbindDisposesWithoutTouchingThePlayer) {
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 0);
  TakeSets();
  binder().Unbind();
  // There is no Interrupt: the player is released without being told to stop anything.
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Dispose"}));
  EXPECT_EQ(binder().target(), nullptr);
  // Without a target a scheme change makes no set.
  binder().SelectHandlerSet(1);
  EXPECT_TRUE(TakeSets().empty());
}

TEST_F(HolderBinder, DestroyedPlayerGetsNoSetAndNoInterrupt) {
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 0);
  TakeSets();
  // DestroyImmediate leaves the binder holding a target that is already dead. Interrupting the set
  // would call into that player, so the set is only disposed, and kind 1 gets no new one.
  engine::Object::DestroyImmediate(player->gameObject());
  binder().SelectHandlerSet(1);
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Dispose"}));
}

TEST_F(HolderBinder, DestroyingTheHolderEndsEverything) {
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 0);
  TakeSets();
  engine::Object::Destroy(holder->gameObject());
  // Destroy takes effect at the end of a frame, so one has to run first. After it the fixture's
  // holder pointer dangles, and binder() must not be used again.
  world.Frames(1);
  EXPECT_EQ(InputActionsHolder::Instance(), nullptr);
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"0:Dispose"}));
  // The event is static and outlives the holder. A handler left in it would call into a binder
  // that no longer exists.
  GameEvents::LevelCompleted.Raise();  // no handler of the binder is left
  EXPECT_TRUE(TakeSets().empty());
}

TEST_F(HolderBinder, MissingPlayerInputIsLoggedAndGivesKindTwo) {
  MakeHolder(false);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no PlayerInput"));
  ASSERT_NE(holder->DeviceTracker(), nullptr);
  EXPECT_EQ(holder->DeviceTracker()->CurrentKind(), InputDeviceKind::Other);
  EXPECT_EQ(kinds, (std::vector<int>{2}));
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, 2);
  EXPECT_EQ(TakeSets(), (std::vector<std::string>{"2:Enable"}));
  // Without PlayerInput there is no action map to hand over. The factory is still called, so a set
  // must accept a null map.
  EXPECT_EQ(mapsSeen.back(), nullptr);
  binder().Tick();  // no PlayerInput: nothing
  EXPECT_EQ(TakeSets(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game::test
