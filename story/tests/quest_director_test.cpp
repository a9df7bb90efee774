// The quest director and the quest base: the state rules, the build of a level's quests from the
// settings, the required-quest state and its publication, a failed required quest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Files.h"
#include "engine/core/Resources.h"
#include "engine/testing/TestWorld.h"
#include "story/QuestClassRegistry.h"
#include "story/QuestDirector.h"
#include "story/QuestFamilies.h"
#include "story/StoryTypes.h"
#include "story/tests/quest_test_support.h"

namespace game {
namespace {

using quest_test::MakeDefinition;
using quest_test::Fields;
using quest_test::StateTrace;

// A trace writes these states as digits in the order they are raised, so "33201" reads hidden,
// hidden, failed, active, completed.
constexpr int kActive = 0, kCompleted = 1, kFailed = 2, kHidden = 3;

// A quest the test moves by hand.
class ProbeQuest : public QuestBase {
 public:
  // Adopt comes first because SetState reports through the callback it stores. With HideAtStart
  // nothing is raised here, and the test makes the first state change itself.
  void Init(const QuestDefinition& d, QuestStateCallback cb) override {
    Adopt(d, std::move(cb));
    if (!d.HideAtStart) SetState(kActive);
  }
  void Dispose() override {
    // Recording is optional: tests that do not care about disposal leave the pointer null.
    if (disposals) disposals->push_back(number);
    RemoveAllStateListeners();
  }
  std::vector<int>* disposals = nullptr;  // where Dispose writes the quest's number
  int number = 0;
};

class QuestBaseTest : public ::testing::Test {
 protected:
  engine::test::TestWorld world_;
  // Holds the fakes a quest reaches: cues records the sounds it asks for and localization supplies
  // the translated names.
  quest_test::QuestServices services_;
};

TEST_F(QuestBaseTest, StateChangesFollowTheRules) {
  // One transition: the state the quest is put in, the state it is then given, whether listeners
  // hear of it, the cue played and the state it ends in. For hidden to completed, the trace is "1"
  // and the cue "completed".
  struct Case {
    int from;
    int to;
    bool raised;
    const char* cue;  // "" for none
    int after;
  };
  const Case cases[] = {
      {kActive, kCompleted, true, "completed", kCompleted},
      {kHidden, kCompleted, true, "completed", kCompleted},
      {kHidden, kActive, true, "shown", kActive},
      {kActive, kActive, true, "", kActive},     // the same state is raised again, without a cue
      {kFailed, kActive, true, "", kActive},
      {kActive, kHidden, true, "", kHidden},
      {kFailed, kFailed, true, "", kFailed},
      {kCompleted, kActive, false, "", kCompleted},  // completed is frozen
      {kCompleted, kCompleted, false, "", kCompleted},
      {kCompleted, kFailed, false, "", kCompleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ProbeQuest quest;
    StateTrace trace;
    // The hidden definition keeps Init from setting Active, so the quest is brought to the
    // starting state directly and, for the frozen cases, is not completed any earlier.
    quest.Init(*MakeDefinition(Fields().hidden()), trace.Callback());
    quest.SetState(c.from);
    // Reaching the starting state raises and may play a cue as well. Both records are cleared so
    // that only the transition under test is compared.
    trace.text.clear();
    services_.cues.calls.clear();
    quest.SetState(c.to);
    EXPECT_EQ(trace.text, c.raised ? std::to_string(c.to) : "");
    EXPECT_EQ(services_.cues.calls, std::string(c.cue).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.cue});
    // Read from the quest itself, since a frozen quest raises nothing and its trace could not show
    // whether the state had changed.
    EXPECT_EQ(quest.State(), c.after);
  }
}

TEST_F(QuestBaseTest, TheRaisedRecordCarriesTheQuestAndRaisingAgainPlaysNoCue) {
  ProbeQuest quest;
  StateTrace trace;
  quest.Init(*MakeDefinition(Fields().key("quest_x").args({"a", "b"}).required().hidden()), trace.Callback());
  quest.SetState(kHidden);
  services_.cues.calls.clear();
  // Raises the current state without setting it: the trace gains a second 3 and no cue is played.
  quest.RaiseStateChanged();
  EXPECT_EQ(trace.text, "33");
  EXPECT_TRUE(services_.cues.calls.empty());
  quest.SetState(kFailed);
  EXPECT_EQ(trace.last.TranslateKey, "quest_x");
  // True because the quest is both required and failed. It describes the current state and is not
  // a lasting mark: returning to Active clears it below.
  EXPECT_TRUE(trace.last.RequiredFailed);
  EXPECT_TRUE(trace.last.IsRequired);
  EXPECT_FALSE(trace.last.IsMain);
  EXPECT_EQ(trace.last._arguments, (std::vector<std::string>{"a", "b"}));
  quest.SetState(kActive);
  EXPECT_FALSE(trace.last.RequiredFailed);
  // Pending again although it had failed before; only the completion that follows takes the
  // required quest off the pending ones.
  EXPECT_TRUE(quest.IsRequiredPending());
  quest.SetState(kCompleted);
  EXPECT_FALSE(quest.IsRequiredPending());
  quest.RemoveAllStateListeners();
  // No listener is left, so the trace stays at the five digits of the five earlier raises.
  quest.RaiseStateChanged();
  EXPECT_EQ(trace.text, "33201");
}

TEST_F(QuestBaseTest, TheDisplayTextIsTheTranslatedNameFormattedWithTheArguments) {
  services_.localization.texts = {{"quest_find", "Find {0} in {1}"}, {"quest_plain", "Look {around}"}};
  // The error flag tells a pattern that could not be filled from a missing translation: the first
  // shows the raw pattern and logs an error, the second shows the key and logs none.
  struct Case {
    const char* key;
    std::vector<std::string> arguments;
    const char* text;
    bool error;
  };
  const Case cases[] = {
      {"quest_find", {"Ada", "the hall"}, "Find Ada in the hall", false},
      {"quest_plain", {}, "Look {around}", false},  // no arguments: unformatted
      {"quest_find", {"Ada"}, "Find {0} in {1}", true},  // a pattern its arguments do not fill is logged
      {"quest_missing", {}, "quest_missing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QuestStateStruct s;
    s.TranslateKey = c.key;
    s._arguments = c.arguments;
    std::string text;
    // The record and the target are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, while the lambda object is gone after this statement. The text is read on the
    // next line, so the task has to complete at once with the fake localization.
    engine::Forget([](QuestStateStruct s, std::string* out) -> engine::Task<> { *out = co_await s.GetTextAsync(); }(s, &text));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(world_.log().Count(engine::LogType::Error) > 0, c.error);
    // Clears the errors of this case, or the next one would count them as its own.
    world_.log().Clear();
  }
}

// Drives a real director through level loads and builds. The relayed states, the published
// required values and the level failures are recorded separately, so a test can tell what was
// relayed from what was published.
class QuestDirectorTest : public ::testing::Test {
 protected:
  QuestDirectorTest() {
    RegisterCoreTypes();
    RegisterStoryTypes();
    director_ = world_.Add<QuestDirector>("Director");
    engine::Object::DontDestroyOnLoad(director_->gameObject());  // kept across level loads, as a service is
    settings_ = engine::ScriptableObject::CreateInstance<QuestsOnLevelsSettings>();
    settings_->Enabled = true;
    director_->set_settings(settings_);
    // Each entry is the quest's key and its state number, such as "ward:0" for a ward quest that
    // has become active.
    director_->QuestStateChanged().Add([this](const QuestStateStruct& s) { relayed_.push_back(s.TranslateKey + ":" + std::to_string(s.State)); });
    // Also reads the director's own value from inside the callback. The two lists together show
    // whether the director stores a new value before or after it publishes it.
    required_ = GameplayEventHub::RequiredQuestsState.Subscribe([this](int v) {
      published_.push_back(v);
      seenInside_.push_back(director_->RequiredState());
    });
    failed_ = GameEvents::LevelFailed.Subscribe([this](const std::string& reason) { failures_.push_back(reason); });
  }

  // An entry of the level scene id with these definitions (null: an item without one).
  LevelQuestsEntry& AddEntry(int sceneId, std::vector<QuestDefinition*> definitions, bool enabled = true) {
    LevelQuestsEntry entry;
    entry.SceneId = sceneId;
    entry.Enabled_ = enabled;
    for (QuestDefinition* d : definitions) {
      // A null definition still takes a place in the list, so the item numbers in an error message
      // match the order of the argument.
      LevelQuestItem item;
      item.Definition_ = d;
      entry.Items.push_back(item);
    }
    // The entry is copied in once its items are complete. The reference returned is into the
    // settings' list, so use it before adding a further entry, which can move the others.
    settings_->Levels.push_back(entry);
    return settings_->Levels.back();
  }
  // The level 1 classes of the registry, by short name.
  static QuestDefinition* Key(bool main = false) {
    // Required, and completed by ItemCollected with 5, which is how the tests finish it. The short
    // class name is completed with the level's prefix when the quest is made.
    return MakeDefinition(Fields().key("key").args({"Key"}).required().main(main).className("TakeTheKey"));
  }
  static QuestDefinition* Door() { return MakeDefinition(Fields().key("door").required().className("PassTheDoor")); }
  // Optional. Its argument is the wait in seconds after a dialog closes; with "0" the quest
  // completes within the DialogClosed raise, so no time has to pass in the test.
  static QuestDefinition* Ward(bool main = false) {
    return MakeDefinition(Fields().key("ward").args({"0"}).main(main).className("HearWardOut"));
  }
  // An empty scene is enough, since the level is taken from the scene's name: "Level_1" is level
  // 1.
  void InLevel(int level) { world_.LoadScene(R"({"objects": []})", "Level_" + std::to_string(level)); }
  // Clears the records first, so that expectations cover this build and what follows it. The
  // failures are not cleared.
  void Build() {
    relayed_.clear();
    published_.clear();
    seenInside_.clear();
    director_->Initialize();
  }

  engine::test::TestWorld world_;
  quest_test::QuestServices services_;
  QuestDirector* director_ = nullptr;
  QuestsOnLevelsSettings* settings_ = nullptr;
  std::vector<std::string> relayed_;
  std::vector<int> published_;
  std::vector<int> seenInside_;
  std::vector<std::string> failures_;
  // The subscriptions are declared after the lists their callbacks write to, and so are destroyed
  // before them.
  HubSubscription required_;
  HubSubscription failed_;
};

TEST_F(QuestDirectorTest, ALevelBuildsItsEntrysQuestsMainOnesLast) {
  // The main quest is put first on purpose: it must come out last, while the other two keep their
  // order among themselves.
  AddEntry(4, {Key(/*main=*/true), Ward(), Door()});
  InLevel(1);
  Build();
  EXPECT_TRUE(director_->IsEnabled());
  EXPECT_TRUE(director_->IsBuilt());
  EXPECT_EQ(relayed_, (std::vector<std::string>{"ward:0", "door:0", "key:0"}));
  EXPECT_EQ(director_->quests().size(), 3u);
  // These values are not quest states: 3 means a required quest is pending and 0 that none is.
  EXPECT_EQ(director_->RequiredState(), 3);
  // Only the last value is checked, because interim values may be published while the quests are
  // still being made.
  EXPECT_EQ(published_.back(), 3);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "quests: level 1 built, 3 quests, required pending"));
}

// Scene id 4 belongs to level 1 and 5 to another level, while 2 names no level and counts as level
// 0.
TEST_F(QuestDirectorTest, TheFirstEnabledEntryOfTheLevelWins) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> entries;  // scene id, enabled; each entry holds one quest named after its place
    int level;
    std::vector<std::string> built;
  };
  const Case cases[] = {
      {"two entries for the level: the first", {{4, true}, {4, true}}, 1, {"quest0:0"}},
      {"a disabled entry is skipped", {{4, false}, {4, true}}, 1, {"quest1:0"}},
      {"another level's entry is skipped", {{5, true}, {4, true}}, 1, {"quest1:0"}},
      {"a scene id that names no level is level 0", {{2, true}, {4, true}}, 0, {"quest0:0"}},
      {"... and matches no numbered level", {{2, true}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are shared by all the cases, so the entries of the previous case have to go
    // first.
    settings_->Levels.clear();
    for (size_t i = 0; i < c.entries.size(); ++i)
      AddEntry(c.entries[i].first,
               {MakeDefinition(Fields().key("quest" + std::to_string(i)).args({"0"}).className("HearWardOut"))},
               c.entries[i].second);
    // A scene name without a level number puts the director in level 0.
    if (c.level == 0) world_.LoadScene(R"({"objects": []})", "Menu");
    else InLevel(c.level);
    // Level 0's class names carry level 0: let every name make a quest.
    director_->set_questFactory([](const std::string&) { return std::make_unique<DialogDelayQuest>(); });
    Build();
    EXPECT_EQ(relayed_, c.built);
    // Holds for the last case too, where no entry matches: a level without quests counts as built.
    EXPECT_TRUE(director_->IsBuilt());
  }
}

TEST_F(QuestDirectorTest, ALevelWithoutAnEntryAfterAPendingRequiredQuestLetsThePlayerOut) {
  AddEntry(4, {Key()});
  InLevel(1);
  Build();
  // The premise of the test: the first level must be left with its required quest pending, or the
  // reset checked below would show nothing.
  ASSERT_EQ(director_->RequiredState(), 3);
  InLevel(2);
  Build();
  // Were the 3 carried over from the first level, the player would be held in a level that has no
  // quest to complete.
  EXPECT_EQ(director_->RequiredState(), 0);
  EXPECT_TRUE(director_->IsBuilt());
  EXPECT_TRUE(director_->quests().empty());
  EXPECT_TRUE(published_.empty());  // nothing is published
  GameplayEventHub::ItemCollected.Raise(5);  // the disposed quest hears nothing
  EXPECT_TRUE(relayed_.empty());
}

TEST_F(QuestDirectorTest, ALevelWithoutRequiredQuestsPublishesDoneAtTheEnd) {
  AddEntry(4, {Ward()});
  InLevel(1);
  Build();
  // The optional ward publishes nothing when it becomes active, so the single 0 is the final value
  // of the build.
  EXPECT_EQ(published_, (std::vector<int>{0}));
  EXPECT_EQ(director_->RequiredState(), 0);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "quests: level 1 built, 1 quests, nothing required"));
}

TEST_F(QuestDirectorTest, AnAuthoringFaultStopsTheBuild) {
  struct Case {
    const char* name;
    std::vector<QuestDefinition*> definitions;
    // The number of quests the director still holds after the stop. An unknown class is met while
    // quests are being made, so the ward before it is kept; a missing definition is found before
    // the first is made, so nothing is.
    size_t kept;
    const char* error;
  };
  const Case cases[] = {
      {"an unknown class: the quests before it stay",
       {Ward(), MakeDefinition(Fields().key("bad").className("NoSuchQuest")), Key()}, 1,
       "no quest class 'Quillstone.Quests.Level1.NoSuchQuest'"},
      {"an item without a definition: none is made", {Ward(), nullptr, Key()}, 0, "quest item 1 has no definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_->Levels.clear();
    AddEntry(4, c.definitions);
    InLevel(1);
    Build();
    // Not built, yet still enabled: a stopped build is kept apart from quests being switched off.
    EXPECT_FALSE(director_->IsBuilt());
    EXPECT_TRUE(director_->IsEnabled());
    EXPECT_EQ(director_->quests().size(), c.kept);
    EXPECT_TRUE(published_.empty() || c.kept > 0);  // only interim values of the quests made
    // The required key comes after the fault in both cases and is never made, so it cannot leave
    // the level waiting for it.
    EXPECT_EQ(director_->RequiredState(), 0);
    EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, c.error));
    world_.log().Clear();
  }
}

TEST_F(QuestDirectorTest, QuestsOffBuildNothing) {
  AddEntry(4, {Key()});
  settings_->Enabled = false;
  InLevel(1);
  Build();
  EXPECT_FALSE(director_->IsEnabled());
  // Unlike a level without an entry, which counts as built, a director that is switched off does
  // not build at all.
  EXPECT_FALSE(director_->IsBuilt());
  EXPECT_TRUE(director_->quests().empty());
  // Missing settings switch the quests off as the flag does, but with a warning, since here the
  // data is absent and not merely disabled.
  director_->set_settings(nullptr);
  Build();
  EXPECT_FALSE(director_->IsEnabled());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Warning, "no QuestsOnLevelsSettings"));
}

TEST_F(QuestDirectorTest, TheRequiredStateIsPublishedInItsOrder) {
  // An optional quest first: the required quest's first state publishes an interim 0.
  AddEntry(4, {Ward(), Key()});
  InLevel(1);
  Build();
  EXPECT_EQ(published_, (std::vector<int>{0, 3}));
  EXPECT_EQ(seenInside_, (std::vector<int>{0, 3}));  // the build's final value is set before it is published
  published_.clear();
  seenInside_.clear();
  // Completes the key. A listener that asks the director for RequiredState inside this callback
  // still gets 3, so it has to rely on the value it is handed.
  GameplayEventHub::ItemCollected.Raise(5);
  EXPECT_EQ(published_, (std::vector<int>{0}));
  EXPECT_EQ(seenInside_, (std::vector<int>{3}));  // the done value is published before it is set
  EXPECT_EQ(director_->RequiredState(), 0);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "quests: required quests done"));
  // Nothing pending any more: every later change publishes 0 again.
  GameplayEventHub::DialogClosed.Raise();
  // The ward completes here with its wait of 0. It is optional and nothing is pending, yet 0 goes
  // out a second time, so listeners must accept the same value twice.
  EXPECT_EQ(published_, (std::vector<int>{0, 0}));
}

TEST_F(QuestDirectorTest, ARequiredQuestFailingLosesTheLevelOnceWithoutTheCompletionCheck) {
  // Raw pointers to quests the director owns. They are good only until the next build disposes the
  // quests.
  std::vector<ProbeQuest*> made;
  std::vector<int> disposals;
  // Ignores the class name and makes a probe for each definition, so the test can fail a quest
  // without any game event.
  director_->set_questFactory([&](const std::string&) {
    auto quest = std::make_unique<ProbeQuest>();
    // Taken before the quest is added to made, so the numbers run 0, 1 in the order of making.
    quest->number = static_cast<int>(made.size());
    quest->disposals = &disposals;
    // The pointer is noted before the return hands ownership over.
    made.push_back(quest.get());
    return quest;
  });
  AddEntry(4, {MakeDefinition(Fields().key("optional")), MakeDefinition(Fields().key("required").required())});
  InLevel(1);
  Build();
  ASSERT_EQ(made.size(), 2u);
  published_.clear();
  made[1]->SetState(kFailed);
  EXPECT_EQ(failures_, (std::vector<std::string>{GameEvents::RequiredQuestFailedReason()}));
  // A failed quest is no longer pending, but the completion check must not run for it: publishing
  // 0 would announce the required quests as done on a lost level.
  EXPECT_TRUE(published_.empty());
  // The failure is still relayed as a state change, like any other.
  EXPECT_EQ(relayed_.back(), "required:2");
  // An optional quest failing is no lost level.
  made[0]->SetState(kFailed);
  EXPECT_EQ(failures_.size(), 1u);
  // A rebuild disposes the quests in list order.
  settings_->Levels.clear();
  // With no entry left this build makes nothing, but it still disposes the old quests first. That
  // happens while disposals, which they write to, is in scope.
  Build();
  EXPECT_EQ(disposals, (std::vector<int>{0, 1}));
}

TEST_F(QuestDirectorTest, EveryStateChangeIsLoggedWithItsTranslatedName) {
  // Set before the build, because the Active line is logged while the quest is being made. {0} is
  // filled with the quest's argument "Key".
  services_.localization.texts = {{"key", "Find the {0}"}};
  AddEntry(4, {Key()});
  InLevel(1);
  Build();
  GameplayEventHub::ItemCollected.Raise(5);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "quest \"Find the Key\": Active"));
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "quest \"Find the Key\": Completed"));
}

TEST_F(QuestDirectorTest, AWaitStartedBeforeTheNextBuildNeverCompletesItsQuest) {
  // A wait of 2 seconds instead of Ward's 0, so that the next build can come while it is running.
  AddEntry(4, {MakeDefinition(Fields().key("ward").args({"2"}).className("HearWardOut"))});
  InLevel(1);
  Build();
  // Starts the wait; the level change below happens before any of its 2 seconds have passed.
  GameplayEventHub::DialogClosed.Raise();
  InLevel(2);
  Build();
  // 3 seconds are more than the wait of 2, so a wait that survived the build would have completed
  // the quest and relayed "ward:1" by now.
  world_.Seconds(3.f);
  GameplayEventHub::DialogClosed.Raise();  // a dialog end after the next build
  world_.Seconds(3.f);
  EXPECT_TRUE(relayed_.empty());
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

// Runs over the shipped settings and language tables, not over definitions made here, so an edit
// to that data can fail it without a code change.
TEST(AuthoredQuestsTest, EveryAuthoredQuestResolvesToAClassAndANameInEveryLanguage) {
  engine::test::TestWorld world;
  RegisterCoreTypes();
  RegisterStoryTypes();
  auto* settings = engine::Resources::Load<QuestsOnLevelsSettings>("QuestsOnLevelsSettings");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->Enabled);
  std::vector<engine::Json> tables;
  for (const char* locale : {"en", "fr-FR", "es-ES", "pt-BR"}) {
    const auto text = engine::files::ReadAll(engine::Application::assetsPath() + "/localization/" + locale + ".json");
    ASSERT_TRUE(text.has_value());
    tables.push_back(engine::Json::parse(*text));
  }
  int quests = 0;
  for (const LevelQuestsEntry& entry : settings->Levels) {
    SCOPED_TRACE("scene " + std::to_string(entry.SceneId));
    // Asserted because the class name below is made from the level number, and an entry that
    // belongs to no level would only give a misleading one.
    ASSERT_GT(entry.LevelNumber(), 0);
    for (const ILevelQuestItem* item : entry.Quests()) {
      const QuestDefinition* d = item->Definition();
      ASSERT_NE(d, nullptr);
      // The trace that follows carries this name, so a failure inside the loop says which quest of
      // which scene it is about.
      const std::string className = d->GetClassName(entry.LevelNumber());
      SCOPED_TRACE(className);
      std::unique_ptr<IQuest> quest = QuestClassRegistry::Create(className);
      ASSERT_NE(quest, nullptr);
      // Initialized without a listener, so a quest class has to accept an empty callback even if
      // it sets a state in Init.
      quest->Init(*d, nullptr);
      quest->Dispose();
      for (const engine::Json& table : tables) EXPECT_TRUE(table.contains(d->TranslateKey)) << d->TranslateKey;
      ++quests;
    }
  }
  // Without this a settings asset with no quests would pass, as the loops would check nothing.
  EXPECT_GT(quests, 0);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(QuestCaptionsTest, EntriesAndItemsCaptionTheirLevelAndDefinition) {
  engine::test::TestWorld world;
  auto* settings = engine::ScriptableObject::CreateInstance<QuestsOnLevelsSettings>();
  LevelQuestsEntry level;
  level.SceneId = 4;
  LevelQuestItem described;
  described.Definition_ = MakeDefinition(Fields().key("k"));
  described.Definition_->Description = "Take the key";
  // Two items, one of them without a definition. Both are counted in the level's "2 quests", and
  // the empty one gets a caption of its own.
  level.Items = {described, LevelQuestItem{}};
  LevelQuestsEntry nowhere;
  nowhere.SceneId = 2;
  nowhere.Enabled_ = false;
  // The entries are copied into the settings, so the labels are written to those copies and have
  // to be read from settings->Levels, not from the locals.
  settings->Levels = {level, nowhere};
  settings->RefreshLabels();
  EXPECT_EQ(settings->Levels[0].Label, "Level 1: 2 quests, enabled True");
  EXPECT_EQ(settings->Levels[0].Items[0].Label, "Take the key");
  EXPECT_EQ(settings->Levels[0].Items[1].Label, "No quest definition");
  // The caption of an entry that belongs to no level leaves out its quest count and its enabled
  // flag.
  EXPECT_EQ(settings->Levels[1].Label, "No level");
  EXPECT_EQ(settings->Levels[1].LevelNumber(), 0);
}

}  // namespace
}  // namespace game
