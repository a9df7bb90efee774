// The story's contract beyond the reference transcripts: bad input, refused calls, the variables
// state, jumps and resets, seeded randomness, external functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/ink/Story.h"
#include "engine/ink/tests/InkTranscript.h"

using engine::LogCapture;
using engine::LogType;
using engine::ink::Story;
using engine::ink::Value;
using engine::ink::ValueType;

namespace {

// Like any failed stream read here, a missing file yields an empty string, which then shows up as
// a story that does not load.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(INK_FIXTURES_DIR) / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A story whose root runs `content` (JSON array items) and whose root also names `named`.
std::string StoryJson(const std::string& content, const std::string& named = "", int version = 21) {
  // The content becomes the first child of the root, so its items have paths starting with "0.",
  // and a divert to "0" restarts it. For example, content "done" with no named part gives root
  // [["done",null],"done",{}]. The "done" after the content catches a flow that falls off its end.
  return "{\"inkVersion\":" + std::to_string(version) + ",\"root\":[[" + content + ",null],\"done\",{" + named +
         "}],\"listDefs\":{}}";
}

// One row of the table below. The error text must be found both in the story's first error and in
// the log, so it is a fragment that both contain.
struct BadInput {
  const char* name;
  std::string json;
  bool loads;         // false: the constructor refuses it
  const char* error;  // part of the logged error
  const char* text;   // what the story printed before failing
};

class InkBadInput : public ::testing::TestWithParam<BadInput> {};

// Refused and failing stories go through the same checks: a story that did not load must still
// accept ContinueMaximally and return an empty string. Text printed before a runtime failure is
// kept, so DivisionByZero expects "A" without a newline.
TEST_P(InkBadInput, LogsAnErrorAndEndsSafely) {
  const BadInput& c = GetParam();
  LogCapture log;
  Story story(c.json);
  EXPECT_EQ(story.loaded(), c.loads);
  const std::string text = story.ContinueMaximally();
  EXPECT_EQ(text, c.text);
  EXPECT_TRUE(story.hasError());
  EXPECT_FALSE(story.canContinue());
  EXPECT_TRUE(story.currentChoices().empty());
  // This must stop the test when it fails, because the next line indexes the first error.
  ASSERT_FALSE(story.currentErrors().empty());
  EXPECT_NE(story.currentErrors()[0].find(c.error), std::string::npos) << story.currentErrors()[0];
  EXPECT_TRUE(log.Contains(LogType::Error, c.error));
  // Calls on a failed story are refused, never undefined.
  EXPECT_EQ(story.Continue(), "");
  EXPECT_FALSE(story.ChooseChoiceIndex(0));
}

// Deep(2) gives [["done",null],null]. Each closing bracket is preceded by null, the terminator a
// container needs, so the nesting depth is the only thing wrong with the input.
std::string Deep(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "[";
  s += "\"done\"";
  for (int i = 0; i < depth; ++i) s += ",null]";
  return s;
}

// Rows with false fail while loading and print nothing; rows with true load and fail while
// running. RanOutOfContent spells out its root by hand because StoryJson would add a "done" that
// ends the flow properly. The name of each row becomes part of the test name, so it must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, InkBadInput,
    ::testing::Values(
        BadInput{"Empty", "", false, "not JSON", ""},
        BadInput{"Garbage", "{\"inkVersion\": 21, \"root\": [", false, "not JSON", ""},
        BadInput{"NotAnObject", "[1, 2, 3]", false, "not a compiled ink story", ""},
        BadInput{"NoVersion", "{\"root\": [[\"done\", null], null]}", false, "no inkVersion", ""},
        BadInput{"VersionNotANumber", "{\"inkVersion\": \"21\", \"root\": []}", false, "no inkVersion", ""},
        BadInput{"OldVersion", StoryJson("\"^Hi\",\"\\n\",\"done\"", "", 10), false, "unsupported inkVersion 10", ""},
        BadInput{"FutureVersion", StoryJson("\"^Hi\",\"\\n\",\"done\"", "", 22), false, "unsupported inkVersion 22", ""},
        BadInput{"NoRoot", "{\"inkVersion\": 21}", false, "no root container", ""},
        BadInput{"EmptyContainer", "{\"inkVersion\": 21, \"root\": []}", false, "non-empty array", ""},
        BadInput{"BadTerminator", "{\"inkVersion\": 21, \"root\": [\"done\", 5]}", false, "must end with null", ""},
        BadInput{"UnknownCommand", StoryJson("\"^Hi\",\"teleport\",\"done\""), false, "unsupported ink command \"teleport\"", ""},
        BadInput{"UnknownObject", StoryJson("{\"warp\": 3},\"done\""), false, "unsupported ink content an object {\"warp\"}", ""},
        BadInput{"ListOfUnknownList", StoryJson("\"ev\",{\"list\":{\"Nope.a\":1}},\"/ev\",\"done\""), false, "unknown list", ""},
        BadInput{"NestedTooDeep", "{\"inkVersion\": 21, \"root\": " + Deep(300) + "}", false, "nested too deeply", ""},
        BadInput{"DivertToMissingPath", StoryJson("\"^Before\",\"\\n\",{\"->\":\"nowhere.at.all\"}"), true,
                 "divert to a missing path 'nowhere.at.all'", "Before\n"},
        BadInput{"VariableDivertToNonTarget",
                 StoryJson("\"ev\",5,{\"temp=\":\"t\"},\"/ev\",{\"->\":\"t\",\"var\":true}"), true,
                 "holds a int, not a divert target", ""},
        BadInput{"PopFromEmptyStack", StoryJson("\"ev\",\"pop\",\"/ev\",\"done\""), true, "evaluation stack underflow", ""},
        BadInput{"DivisionByZero", StoryJson("\"^A\",\"ev\",1,0,\"/\",\"out\",\"/ev\",\"\\n\",\"done\""), true,
                 "division by zero", "A"},
        BadInput{"ReturnOutsideFunction", StoryJson("\"ev\",\"void\",\"/ev\",\"~ret\""), true, "outside a function", ""},
        BadInput{"RanOutOfContent", "{\"inkVersion\":21,\"root\":[\"^Hi\",\"\\n\",null]}", true, "ran out of content", "Hi\n"},
        BadInput{"EndlessLoop", StoryJson("{\"->\":\"0\"}"), true, "steps without finishing a line", ""},
        BadInput{"UnboundExternal", StoryJson("\"ev\",{\"x()\":\"launch\",\"exArgs\":0},\"out\",\"/ev\",\"done\""), true,
                 "external function 'launch' is not bound", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Four lines, a choice of two, then a line naming the choice.
const char* kTwoWay = R"ink({"inkVersion":21,"root":[["^Start.","\n","ev","str","^Left","/str","/ev",{"*":"0.c-0","flg":20},
  "ev","str","^Right","/str","/ev",{"*":"0.c-1","flg":20},{"c-0":["\n","^Went left.","\n","end",{"#f":5}],
  "c-1":["\n","^Went right.","\n","end",{"#f":5}]}],"done",{"side":["^Side knot.","\n","end",null]}],"listDefs":{}})ink";

TEST(InkStory, ChoiceIndexOutOfRangeIsRefusedAndTheChoicesStay) {
  Story story(kTwoWay);
  EXPECT_EQ(story.ContinueMaximally(), "Start.\n");
  ASSERT_EQ(story.currentChoices().size(), 2u);
  LogCapture log;
  // With two choices the valid indices are 0 and 1, so 2 checks the first index past the end and
  // -1 the other side.
  for (int bad : {-1, 2, 99}) {
    EXPECT_FALSE(story.ChooseChoiceIndex(bad));
    EXPECT_TRUE(log.Contains(LogType::Error, "choice index " + std::to_string(bad) + " is out of range"));
  }
  // A refused index is logged but is not a story error: the same choices stay open and a valid
  // index still works afterwards.
  EXPECT_FALSE(story.hasError());
  ASSERT_EQ(story.currentChoices().size(), 2u);
  EXPECT_EQ(story.currentChoices()[1].text, "Right");
  EXPECT_TRUE(story.ChooseChoiceIndex(1));
  EXPECT_EQ(story.ContinueMaximally(), "Went right.\n");
}

// The story is waiting at its two choices here, not at its end. Continue must return nothing, log
// the refusal, and leave both the choices and the error state untouched.
TEST(InkStory, ContinueOnAFinishedStoryIsRefused) {
  Story story(kTwoWay);
  story.ContinueMaximally();
  LogCapture log;
  EXPECT_EQ(story.Continue(), "");
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot continue"));
  EXPECT_FALSE(story.hasError());
  EXPECT_EQ(story.currentChoices().size(), 2u);
}

// The failed jump comes first, to show that it leaves the story usable. The jump that succeeds
// then discards the choices of the place it left, and play goes on from the knot.
TEST(InkStory, ChoosePathStringJumpsAndRefusesMissingPaths) {
  Story story(kTwoWay);
  story.Continue();
  LogCapture log;
  EXPECT_FALSE(story.ChoosePathString("no_such_knot"));
  EXPECT_TRUE(log.Contains(LogType::Error, "no_such_knot"));
  EXPECT_TRUE(story.ChoosePathString("side"));
  EXPECT_TRUE(story.currentChoices().empty());
  EXPECT_EQ(story.ContinueMaximally(), "Side knot.\n");
  EXPECT_FALSE(story.hasError());
}

TEST(InkStory, ResetStateReplaysFromTheStartWithFreshGlobals) {
  const std::string json = Fixture("dialog_market.json");
  const std::string source = Fixture("dialog_market.ink");
  const auto picks = engine::ink::testing::HeaderNumbers(source, "choices");
  Story story(json);
  const std::string first = engine::ink::testing::PlayTranscript(story, picks);
  // The scripted choices take money from 20 to 8, so reading 20 after the reset shows that globals
  // return to their declared values and not just the reading position. The equal transcript then
  // covers the flow itself.
  EXPECT_EQ(story.variablesState().Get("money").asInt(), 8);
  story.ResetState();
  EXPECT_EQ(story.variablesState().Get("money").asInt(), 20);
  EXPECT_EQ(engine::ink::testing::PlayTranscript(story, picks), first);
}

TEST(InkStory, VariablesStateReadsAndSetsGlobals) {
  Story story(Fixture("dialog_harbour.json"));
  auto& vars = story.variablesState();
  // The names are expected in alphabetical order.
  EXPECT_EQ(vars.names(), (std::vector<std::string>{"asked", "coins", "knows_smuggler", "trust"}));
  EXPECT_EQ(vars.Get("coins").type(), ValueType::Int);
  EXPECT_EQ(vars.Get("coins").asInt(), 5);
  EXPECT_EQ(vars.Get("knows_smuggler").type(), ValueType::Bool);
  EXPECT_TRUE(vars.Get("nothing").isNone());
  LogCapture log;
  // Both sets are refused, one for a name the story does not declare and one for a value that
  // holds nothing. Each must log exactly one error, which the count of 2 checks.
  EXPECT_FALSE(vars.Set("nothing", Value::Int(1)));
  EXPECT_FALSE(vars.Set("coins", Value()));
  EXPECT_EQ(log.Count(LogType::Error), 2);
  // A global set from outside steers the story: the smuggler choice needs knows_smuggler.
  EXPECT_TRUE(vars.Set("knows_smuggler", Value::Bool(true)));
  // Coins are raised from 5 to 9 so that the final value tells the two apart: paying five leaves
  // 4, while an ignored set would leave 0.
  EXPECT_TRUE(vars.Set("coins", Value::Int(9)));
  story.ContinueMaximally();
  std::vector<std::string> texts;
  for (const auto& c : story.currentChoices()) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Greet the dockmaster", "Ask about the ship", "Mention the smuggler",
                                             "Leave the harbour"}));
  // Index 2 is "Mention the smuggler", which is offered only because the global was set before the
  // first line was played.
  story.ChooseChoiceIndex(2);
  story.ContinueMaximally();
  story.ChooseChoiceIndex(0);  // pay five coins
  story.ContinueMaximally();
  EXPECT_EQ(vars.Get("coins").asInt(), 4);
}

// listItems gives names qualified by their list, such as "colours.red", while ToString gives the
// bare item names joined by commas. Playing the story removes blue, so the second reading shows
// that the value follows the running story.
TEST(InkStory, ListGlobalsNameTheirItems) {
  Story story(Fixture("lists.json"));
  EXPECT_EQ(story.variablesState().Get("bag").listItems(), (std::vector<std::string>{"colours.red", "colours.blue"}));
  EXPECT_EQ(story.variablesState().Get("bag").ToString(), "red, blue");
  story.ContinueMaximally();
  EXPECT_EQ(story.variablesState().Get("bag").ToString(), "red");
}

// RANDOM(1, 6) four times, then a shuffle of five visited five times in a loop.
const char* kDice = R"ink({"inkVersion":21,"root":[["ev",1,6,"rnd","out",1,6,"rnd","out",1,6,"rnd","out",1,6,"rnd","out","/ev","\n",
  {"->":"0.loop"},{"loop":[["ev","visit",5,"seq","out","/ev",{"#f":5}],"ev",{"CNT?":".^.0"},5,"<","/ev",
  {"->":".^","c":true},"\n","end",{"#f":1}]}],"done",null],"listDefs":{}})ink";

// Uses a new story for each roll, so no visit count or random state carries over, and sets the
// seed before anything is played.
std::string Roll(int seed) {
  Story story(kDice);
  story.SetStorySeed(seed);
  return story.ContinueMaximally();
}

TEST(InkStory, RandomnessIsReproducibleFromTheSeed) {
  const std::string a = Roll(11);
  EXPECT_EQ(Roll(11), a);
  std::set<std::string> plays;
  for (int seed = 0; seed < 20; ++seed) {
    const std::string roll = Roll(seed);
    plays.insert(roll);
    // The text is four dice digits, a newline, five shuffle digits and a newline, 11 characters in
    // all. The shuffle therefore starts at index 5. A wrong length stops the test before the fixed
    // positions below are read.
    ASSERT_EQ(roll.size(), 4u + 1 + 5 + 1) << roll;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(roll[i] >= '1' && roll[i] <= '6') << roll;
    // A shuffle gives each element once per round.
    std::string round = roll.substr(5, 5);
    // Sorting removes the order the seed chose: a round such as "30214" becomes "01234" only if
    // each element came up exactly once.
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, "01234") << roll;
  }
  // If the seed were ignored, all twenty plays would be equal and the set would hold one entry.
  // Asking for more than 10 leaves room for chance repeats.
  EXPECT_GT(plays.size(), 10u);
}

// {double(21)} through an external function.
const char* kExternal = R"ink({"inkVersion":21,"root":[["ev",21,{"x()":"double","exArgs":1},"out","/ev","\n","done",null],"done",
  {"double":[{"temp=":"x"},"ev",{"VAR?":"x"},2,"*","/ev","~ret",null]}],"listDefs":{}})ink";

// The ink function doubles its argument, so 21 gives 42 when nothing is bound. The bound function
// returns -1, a result the fallback cannot give for 21, which shows that a binding takes
// precedence over the ink function of the same name.
TEST(InkStory, ExternalFunctionsAreBoundOrFallBackToInk) {
  {
    Story story(kExternal);
    EXPECT_EQ(story.ContinueMaximally(), "42\n");  // the ink fallback
  }
  Story story(kExternal);
  std::vector<int> seen;
  story.BindExternalFunction("double", [&](const std::vector<Value>& args) {
    seen.push_back(args.at(0).asInt());
    return Value::Int(-1);
  });
  EXPECT_EQ(story.ContinueMaximally(), "-1\n");
  // Exactly one entry means the function ran once for the one call in the story, with the argument
  // passed through unchanged.
  EXPECT_EQ(seen, std::vector<int>{21});
}

// Mutated fixtures: every load either fails cleanly or plays without crashing (run under the
// sanitizers to catch memory faults).
TEST(InkFuzz, MutatedFixturesNeverCrash) {
  std::vector<std::string> stories;
  for (const auto& e : std::filesystem::directory_iterator(INK_FIXTURES_DIR))
    if (e.path().extension() == ".json") stories.push_back(Fixture(e.path().filename().string()));
  // The generator below has a fixed seed, so the stories must come in a fixed order too, or a
  // failing mutant could not be reproduced.
  std::sort(stories.begin(), stories.end());
  // Without a minimum, a wrong or empty fixture directory would let the test pass having tried
  // almost nothing.
  ASSERT_GE(stories.size(), 20u);
  // Apart from the single brackets, each token is a complete JSON value. Many edits therefore
  // still parse and reach the loader and the running story instead of stopping at the JSON parser.
  static const char* tokens[] = {"\"ev\"", "\"/ev\"", "\"out\"", "\"pop\"", "\"~ret\"", "\"->->\"", "\"done\"", "\"end\"",
                                 "\"str\"", "\"/str\"", "\"#\"", "\"/#\"", "\"du\"", "\"visit\"", "\"seq\"", "\"thread\"",
                                 "\"<>\"", "\"\\n\"", "0", "-1", "null", "[", "]", "{\"->\":\".^\"}", "\"+\"", "\"LIST_ALL\"",
                                 "{\"VAR?\":\"x\"}", "{\"*\":\".^\",\"flg\":31}", "\"rnd\"", "\"range\"", "\"listInt\""};
  std::mt19937 rng(1234);
  LogCapture log;
  // Silences the console for the thousands of expected errors. It is switched back on after the
  // loops, so an ASSERT in between, which returns at once, would leave it off for later tests.
  engine::Debug::set_consoleEnabled(false);
  int loaded = 0;
  for (int round = 0; round < 100; ++round) {
    for (const std::string& original : stories) {
      std::string s = original;
      // One to three edits, each applied to the result of the one before.
      const int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits; ++e) {
        const size_t at = rng() % s.size();
        switch (rng() % 4) {
          // Any ASCII byte may be written, including zero and control characters.
          case 0: s[at] = static_cast<char>(rng() % 128); break;
          // Removes one to eight characters; erase stops at the end of the string, so a position
          // near the end is fine.
          case 1: s.erase(at, 1 + rng() % 8); break;
          case 2: s.insert(at, tokens[rng() % std::size(tokens)]); break;
          default: {
            // Replace a token between commas with another.
            const size_t comma = s.find(',', at);
            const size_t next = comma == std::string::npos ? std::string::npos : s.find(',', comma + 1);
            // With "1,2,3" and a position of 0, the commas found are at 1 and 3 and the "2"
            // between them is replaced. When fewer than two commas follow the position, this edit
            // changes nothing.
            if (next != std::string::npos) s.replace(comma + 1, next - comma - 1, tokens[rng() % std::size(tokens)]);
          }
        }
        // An empty string would make the next edit compute rng() % 0, which is undefined.
        if (s.empty()) s = "{";
      }
      Story story(s);
      // A mutated divert can easily form a loop; the lower step limit makes such a story fail
      // quickly instead of slowing the whole run.
      story.SetMaxStepsPerContinue(20000);
      if (story.loaded()) ++loaded;
      // The step limit does not bound a loop that keeps finishing lines or offering choices, so
      // turns and lines are capped as well: at most 30 turns of 200 lines for each mutant.
      for (int turn = 0; turn < 30 && !story.hasError(); ++turn) {
        for (int lines = 0; lines < 200 && story.canContinue(); ++lines) story.Continue();
        if (story.currentChoices().empty()) break;
        story.ChooseChoiceIndex(static_cast<int>(rng() % story.currentChoices().size()));
      }
      // Also called on stories that failed to load or stopped with an error, since reading the
      // variables must hold up there too.
      story.variablesState().names();
    }
  }
  engine::Debug::set_consoleEnabled(true);
  // Guards the value of the test: if nearly every mutant were rejected at load, the playing code
  // would hardly be exercised.
  EXPECT_GT(loaded, 100);  // many mutants still load and play
}

}  // namespace
