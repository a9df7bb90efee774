// The story runner over small compiled stories: visible lines only, tags to sounds and values, the
// choices, the end, and conversations that cannot start or break on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/DialogTagParser.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"
#include "story/InkStoryRunner.h"
#include "story/tests/dialog_test_support.h"

namespace game {
namespace {

using test::MakeDefinition;
using test::ReadFixture;

// The same numbers key a definition's texts and go to SetLanguage, so a text is found only when
// both sides use one value.
constexpr int kEnglish = 10;
constexpr int kFrench = 14;

// Each source of events (runner callbacks, tag parser, sound sink) writes to the one list events_,
// so a test can check the order between them and not only that each was called.
class InkStoryRunnerTest : public ::testing::Test {
 protected:
  InkStoryRunnerTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    settings_ = UserSettingsStore::Instance();
    // Set for each test, so that none depends on the language another one chose; the language test
    // ends on 30. The pointer may be null here, and the test that needs it asserts that it is not.
    if (settings_) settings_->SetLanguage(kEnglish);
    // A tag is written as its kind and its value, with "-" for a tag that has no value: kind 1
    // with value 7 becomes "tag 1 7".
    tags_.SetOnTag(DialogTagCallback([this](DialogTagKind kind, const std::optional<std::string>& value) {
      events_.push_back("tag " + std::to_string(static_cast<int>(kind)) + " " + value.value_or("-"));
    }));
    runner_.set_OnStarted([this] { events_.push_back("started"); });
    runner_.set_OnLine([this](bool reply, const std::string& line) {
      events_.push_back(std::string(reply ? "reply: " : "line: ") + line);
    });
    // All the choices go into one entry, such as "choices: 0=A 1=B", so that showing them again is
    // seen as a second entry.
    runner_.set_OnChoices([this](const std::vector<engine::ink::Choice>& choices) {
      std::string text = "choices:";
      for (const auto& c : choices) text += " " + std::to_string(c.index) + "=" + c.text;
      events_.push_back(text);
    });
    runner_.set_OnFinished([this] { events_.push_back("finished"); });
  }

  // Called after runner_ has been given manager_, so the runner has to look a dialog up when it
  // starts and not when it is constructed.
  void Add(DialogDefinition* d) { manager_->Dialogs.emplace_back(d); }
  // The events since the last call, sounds merged in where they happened.
  std::vector<std::string> Take() {
    // The swap leaves events_ empty, so each expectation covers just the steps since the last
    // Take.
    std::vector<std::string> out;
    out.swap(events_);
    return out;
  }

  // Declared first, so the world exists before manager_ is created and is destroyed after the
  // runner.
  engine::test::TestWorld world_;
  std::vector<std::string> events_;
  SettingsService* settings_ = nullptr;
  DialogsManager* manager_ = engine::ScriptableObject::CreateInstance<DialogsManager>();
  DialogTagParser tags_;
  // Writes to the fixture's events_ through a pointer, so events_ has to be declared before sink_
  // and outlive it.
  struct Sink : IDialogSoundSink {
    explicit Sink(std::vector<std::string>* e) : events(e) {}
    std::vector<std::string>* events;
    void Setup(const DialogSoundSet*) override { events->push_back("sounds set up"); }
    void Play(const std::string& key) override { events->push_back("sound " + key); }
    void Dispose() override { events->push_back("sounds disposed"); }
  } sink_{&events_};
  // Declared last because it takes the addresses of tags_ and sink_ and the value of manager_: all
  // three must be initialized before it, and it is destroyed before them.
  InkStoryRunner runner_{manager_, &tags_, &sink_};
};

TEST_F(InkStoryRunnerTest, PlaysVisibleLinesWithTheirTagsThenChoicesThenTheEnd) {
  Add(MakeDefinition(4, {{kEnglish, ReadFixture("runner_lines.json")}}));
  EXPECT_FALSE(runner_.IsRunning());
  // Starting sets up the sounds, reports the start and shows the first visible line without a
  // ContinueStory. A line is reported before its tags are handled.
  runner_.StartDialog(4);
  EXPECT_TRUE(runner_.IsRunning());
  EXPECT_EQ(runner_.DialogId(), 4);
  // The blank first line and its tags never show.
  EXPECT_EQ(Take(), (std::vector<std::string>{"sounds set up", "started", "line: Hello there.", "tag 1 7"}));
  runner_.ContinueStory();
  // The bare reply word marks the side and reaches the handler as kind 0.
  EXPECT_EQ(Take(), (std::vector<std::string>{"reply: I answer.", "tag 0 -"}));
  runner_.ContinueStory();
  // A sound tag first ends the line's tags: the value after it is not handled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"line: Sound first.", "sound door"}));
  // The reverse of the line before: with the value tag in front of the sound tag, both are
  // handled. Only what follows a sound tag is dropped.
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"line: Value first.", "tag 2 6", "sound bell"}));
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"choices: 0=Go left 1=Go right 2=Stay"}));
  // Choosing shows the next line by itself, so a caller that also called ContinueStory here would
  // skip past "Left it is.".
  runner_.ChooseChoice(0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"reply: Left it is.", "tag 0 -"}));
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"line: Bye."}));
  EXPECT_TRUE(runner_.IsRunning());
  // The last line does not end the conversation: the runner keeps running while "Bye." is shown,
  // and only the next ContinueStory finishes it.
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"finished"}));
  EXPECT_FALSE(runner_.IsRunning());
  runner_.ContinueStory();  // after the end nothing more happens
  EXPECT_TRUE(Take().empty());
}

TEST_F(InkStoryRunnerTest, AStoryEndingOnChoicesFinishesOnlyAfterTheChoice) {
  Add(MakeDefinition(2, {{kEnglish, ReadFixture("ends_on_choices.json")}}));
  runner_.StartDialog(2);
  // The first line comes from StartDialog; this call finds no further line and reports the
  // choices.
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"sounds set up", "started", "line: Pick one.", "choices: 0=A 1=B"}));
  runner_.ContinueStory();  // waiting for a choice: the choices again, no end
  EXPECT_EQ(Take(), (std::vector<std::string>{"choices: 0=A 1=B"}));
  EXPECT_TRUE(runner_.IsRunning());
  // The choice reports "Chose B." and the ContinueStory after it reports the end, so the two
  // entries below come from two calls.
  runner_.ChooseChoice(1);
  runner_.ContinueStory();
  EXPECT_EQ(Take(), (std::vector<std::string>{"line: Chose B.", "finished"}));
}

TEST_F(InkStoryRunnerTest, TheSettingsLanguageIsPlayedElseEnglish) {
  ASSERT_NE(settings_, nullptr);
  Add(MakeDefinition(1, {{kEnglish, ReadFixture("hello_en.json")}, {kFrench, ReadFixture("hello_fr.json")}}));
  struct Case {
    int language;
    const char* line;
  };
  // The last case has no text for language 30 and so falls back to English.
  for (const Case& c : {Case{kFrench, "line: Bonjour."}, Case{kEnglish, "line: Hello."}, Case{30, "line: Hello."}}) {
    settings_->SetLanguage(c.language);
    // Each round starts the dialog again without first playing the previous one to its end, so a
    // new start has to work from that state too.
    runner_.StartDialog(1);
    const std::vector<std::string> got = Take();
    // Two entries, the sound setup and the start, come before the first line at index 2. The size
    // is asserted first so that a dialog that fails to start does not read past the end.
    ASSERT_GE(got.size(), 3u) << c.language;
    EXPECT_EQ(got[2], c.line) << c.language;
  }
}

TEST_F(InkStoryRunnerTest, ADialogThatCannotStartFinishesAtOnceWithoutStarting) {
  Add(MakeDefinition(5, {{kFrench, ReadFixture("runner_lines.json")}}));  // no English to fall back on
  Add(MakeDefinition(6, {{kEnglish, ""}}));
  Add(MakeDefinition(7, {{kEnglish, "not a story"}}));
  // Id 3 was never added and 5 has no English text. Such a dialog is turned down before the sound
  // sink is touched, so "finished" is the only event and the dialog id is 0 afterwards.
  for (int id : {3, 5, 6}) {
    runner_.StartDialog(id);
    EXPECT_EQ(Take(), (std::vector<std::string>{"finished"})) << id;
    EXPECT_FALSE(runner_.IsRunning()) << id;
    EXPECT_EQ(runner_.DialogId(), 0) << id;
  }
  // A text that does not load is an error of the data: reported, and the conversation ends likewise.
  runner_.StartDialog(7);
  // The sounds are set up before the text is loaded, which is why this failure leaves one more
  // event than the ones above. "started" is still missing, because it is reported only after a
  // successful load.
  EXPECT_EQ(Take(), (std::vector<std::string>{"sounds set up", "finished"}));
  EXPECT_FALSE(runner_.IsRunning());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "does not load"));
}

TEST_F(InkStoryRunnerTest, AStoryErrorOnTheWayEndsTheConversationAsItsEndDoes) {
  Add(MakeDefinition(8, {{kEnglish, ReadFixture("broken_divert.json")}}));
  runner_.StartDialog(8);
  runner_.ContinueStory();
  std::vector<std::string> got = Take();
  // back() needs a non-empty list. Only the last event and the number of ends are checked, so
  // lines shown before the error are left open.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "finished");
  // ContinueStory is called whatever StartDialog did, so a runner that had already finished must
  // not report a second end.
  EXPECT_EQ(std::count(got.begin(), got.end(), "finished"), 1);
  EXPECT_FALSE(runner_.IsRunning());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "dialog 8"));
}

TEST_F(InkStoryRunnerTest, ARefusedChoiceEndsTheConversation) {
  Add(MakeDefinition(2, {{kEnglish, ReadFixture("ends_on_choices.json")}}));
  runner_.StartDialog(2);
  Take();
  // The story offers only the indices 0 and 1. The refused index ends the conversation; it does
  // not leave the runner waiting for another choice.
  runner_.ChooseChoice(5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"finished"}));
  EXPECT_FALSE(runner_.IsRunning());
}

TEST_F(InkStoryRunnerTest, ALineCallbackMayContinueTheStoryItself) {
  Add(MakeDefinition(4, {{kEnglish, ReadFixture("runner_lines.json")}}));
  int lines = 0;
  // Replaces the fixture's line callback, so the lines are counted here and do not appear among
  // the events.
  runner_.set_OnLine([&](bool, const std::string&) {
    if (++lines < 3) runner_.ContinueStory();
  });
  runner_.StartDialog(4);
  EXPECT_EQ(lines, 3);
  // Each line's tags are handled once, the innermost line's first.
  EXPECT_EQ(Take(), (std::vector<std::string>{"sounds set up", "started", "sound door", "tag 0 -", "tag 1 7"}));
}

TEST_F(InkStoryRunnerTest, DisposeReleasesTheSoundSink) {
  // No dialog was started, so the sink is released even then, and no "finished" is reported for a
  // conversation that never ran.
  runner_.Dispose();
  EXPECT_EQ(Take(), (std::vector<std::string>{"sounds disposed"}));
}

}  // namespace
}  // namespace game
