// The input script: the parser's table of good and bad lines, and the player feeding devices at the
// right frames.
#include "engine/core/Time.h"
#include "engine/input/tests/InputTestSupport.h"

namespace engine::test {
namespace {

// One parser case: the text to parse and, for a bad line, a fragment of the expected reason. The
// test searches for the fragment inside the reason, so a reason may be reworded around it without
// breaking the table.
struct LineCase {
  const char* line;
  const char* error;  // empty: the line is good
};

class ScriptLines : public InputFixture, public ::testing::WithParamInterface<LineCase> {};

// Runs one table entry. A good line must give exactly one event, and a bad one exactly one error,
// no event and a log entry.
TEST_P(ScriptLines, ParsesOrReportsTheLine) {
  const LineCase& c = GetParam();
  InputScript s = InputScript::Parse(std::string("# header\n") + c.line + "\n", "test.input");
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(s.ok()) << c.line << ": " << (s.errors().empty() ? "" : s.errors()[0].reason);
    EXPECT_EQ(s.events().size(), 1u);
    return;
  }
  // This check ends the test on failure, because the lines after it index the first error.
  ASSERT_EQ(s.errors().size(), 1u) << c.line;
  EXPECT_EQ(s.errors()[0].line, 2);
  EXPECT_NE(s.errors()[0].reason.find(c.error), std::string::npos) << s.errors()[0].reason;
  EXPECT_TRUE(s.events().empty());
  // The name given to Parse is only a label for messages here; no such file is opened. It must
  // reach the log together with the line number.
  EXPECT_TRUE(world.log().Contains(LogType::Error, "test.input line 2: "));
}

// The good lines also pin down leniency: device and control names ignore case (GAMEPAD, Space), a
// comment may follow the value, and a space may follow the comma of a 2D value. Among the bad
// ones, nan has its own case because common number parsers accept it, and gamepad0 lies just below
// the allowed range of 1 to 16.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptLines,
    ::testing::Values(LineCase{"0.50 gamepad leftStick 0.0,1.0", ""}, LineCase{"1.20 keyboard space 1", ""},
                      LineCase{"1 keyboard Space 0   # comment", ""}, LineCase{"0 gamepad2 buttonSouth 1", ""},
                      LineCase{"0.1 gamepad leftStick 0.5, -0.5", ""}, LineCase{"2 mouse position 100,200", ""},
                      LineCase{"2 mouse leftButton 1", ""}, LineCase{"2 touchscreen press 1", ""},
                      LineCase{"3 gamepad dpad/up 1", ""}, LineCase{"4 gamepad disconnect", ""},
                      LineCase{"4 GAMEPAD connect", ""},
                      LineCase{"soon keyboard space 1", "is not a time"}, LineCase{"-1 keyboard space 1", "is not a time"},
                      LineCase{"nan keyboard space 1", "is not a time"},
                      LineCase{"1 joystick fire 1", "unknown device 'joystick'"},
                      LineCase{"1 gamepad0 buttonSouth 1", "must be 1 to 16"},
                      LineCase{"1 keyboard hyperspace 1", "keyboard has no control 'hyperspace'"},
                      LineCase{"1 keyboard space", "no value"}, LineCase{"1 keyboard", "expected '<seconds>"},
                      LineCase{"1 keyboard space yes", "takes one number"},
                      LineCase{"1 gamepad leftStick 1", "takes a 2D value"},
                      LineCase{"1 gamepad leftStick 1,x", "takes a 2D value"},
                      LineCase{"1 gamepad connect now", "takes no value"}));

TEST_F(InputFixture, ScriptTimesMayNotGoBackwardsAndBadLinesAreSkipped) {
  InputScript s = InputScript::Parse("1.0 keyboard space 1\n0.5 keyboard space 0\nbad\n2.0 keyboard space 0\n");
  ASSERT_EQ(s.errors().size(), 2u);
  EXPECT_EQ(s.errors()[0].line, 2);
  EXPECT_NE(s.errors()[0].reason.find("earlier"), std::string::npos);
  EXPECT_EQ(s.errors()[1].line, 3);
  ASSERT_EQ(s.events().size(), 2u);
  EXPECT_EQ(s.events()[1].line, 4);
  EXPECT_DOUBLE_EQ(s.duration(), 2.0);
}

TEST_F(InputFixture, ScriptFileThatCannotBeReadGivesAnEmptyScript) {
  InputScript s = InputScript::Load("/nonexistent/dir/none.input");
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(s.events().empty());
  EXPECT_EQ(s.errors()[0].line, 0);
  // The same call on a file that exists shows that the failure above came from the path.
  world.WriteData("walk.input", "0.5 keyboard w 1\n");
  InputScript ok = InputScript::Load((world.dataFolder() / "walk.input").string());
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.events().size(), 1u);
}

class ScriptPlayer : public InputFixture {};

// A frame lasts 1/60 s here, so 0.1 s is 6 frames and 0.5 s is 30. Counted from frame 10, the
// events fall on frames 16 and 40, while the event at 0 s waits for the next frame, 11.
TEST_F(ScriptPlayer, FeedsEventsInTheFrameTheirTimeIsReached) {
  // Reads the key in Update, so the recorded number is the frame in which game code sees the press
  // or release.
  struct FrameRecorder : MonoBehaviour {
    std::vector<int> pressFrames, releaseFrames;
    void Update() override {
      Keyboard* kb = Keyboard::current();
      if (kb->spaceKey()->wasPressedThisFrame()) pressFrames.push_back(Time::frameCount());
      if (kb->spaceKey()->wasReleasedThisFrame()) releaseFrames.push_back(Time::frameCount());
    }
  };
  auto* rec = world.Add<FrameRecorder>();
  world.Frames(10);
  InputScriptPlayer::Start(InputScript::Parse("0.0 keyboard space 1\n0.1 keyboard space 0\n0.5 keyboard space 1\n"));
  EXPECT_TRUE(InputScriptPlayer::playing());
  // Runs to frame 50, beyond the last event at frame 40, so the player has stopped by itself when
  // it is asked below.
  world.Frames(40);
  // Started after frame 10: 0 s -> frame 11, 0.1 s -> 6 frames later, 0.5 s -> 30 frames later.
  EXPECT_EQ(rec->pressFrames, (std::vector<int>{11, 40}));
  EXPECT_EQ(rec->releaseFrames, (std::vector<int>{16}));
  EXPECT_FALSE(InputScriptPlayer::playing());
  // The count of fed events outlives the playback: all three are still reported after it has
  // ended.
  EXPECT_EQ(InputScriptPlayer::fedCount(), 3u);
}

TEST_F(ScriptPlayer, DrivesActionsAndPlayerInputThroughTheGamepad) {
  auto* asset = dynamic_cast<InputActionAsset*>(AssetDatabase::Load("input/GameControls.inputactions"));
  ASSERT_NE(asset, nullptr);
  PlayerInput* player = world.Spawn("Player")->AddComponent<PlayerInput>();
  player->set_defaultActionMap("Player");
  player->set_defaultControlScheme("Keyboard&Mouse");
  // Starting before the actions are assigned puts the gamepad in place while the player picks its
  // scheme. The default scheme must still win until the stick moves.
  InputScriptPlayer::Start(InputScript::Parse("0.1 gamepad leftStick 0,1\n0.3 gamepad leftStick 0,0\n"));
  player->set_actions(asset);  // the gamepad is there from Start
  ASSERT_NE(Gamepad::current(), nullptr);
  EXPECT_EQ(player->currentControlScheme(), "Keyboard&Mouse");
  PhaseLog log(asset->FindAction("Player/Move"));
  // Reaches the first event. The same stick move must switch the scheme and drive the action; an
  // input lost in the switch would leave the log empty.
  world.Seconds(0.1f);
  EXPECT_EQ(player->currentControlScheme(), "Gamepad");
  EXPECT_EQ(log.Take(), (Log{"started 0,1", "performed 0,1"}));
  // Brings the total to 0.3 s, where the stick returns to zero. Only the cancel is expected, since
  // the earlier Take emptied the log.
  world.Seconds(0.2f);
  EXPECT_EQ(log.Take(), (Log{"canceled 0,0"}));
}

// The lines are 0.1 s apart and each step below advances 0.1 s, so one line takes effect per step.
TEST_F(ScriptPlayer, ConnectAndDisconnectLines) {
  InputScriptPlayer::Start(InputScript::Parse(
      "0.1 gamepad connect\n0.2 gamepad buttonSouth 1\n0.3 gamepad disconnect\n0.4 gamepad buttonSouth 0\n0.5 gamepad connect\n"));
  EXPECT_EQ(Gamepad::current(), nullptr);  // its first line connects it
  world.Seconds(0.1f);
  // This pointer is used again after the disconnect, which relies on a removed device staying
  // alive.
  Gamepad* pad = Gamepad::current();
  ASSERT_NE(pad, nullptr);
  world.Seconds(0.1f);
  EXPECT_TRUE(pad->buttonSouth()->isPressed());
  world.Seconds(0.1f);
  EXPECT_FALSE(pad->added());
  world.Seconds(0.1f);
  // The button line at 0.4 s finds its device gone. It is skipped with a warning, and the script
  // still plays on to the connect at 0.5 s.
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "line 4: gamepad is not connected"));
  world.Seconds(0.1f);
  EXPECT_TRUE(pad->added());  // the same device comes back
  EXPECT_EQ(InputScriptPlayer::DeviceFor("gamepad"), pad);
}

}  // namespace
}  // namespace engine::test
