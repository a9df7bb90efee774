// The voiced in-game messages: which id plays what, blocking and waiting, the handlers' cooldowns,
// once-only rules and the messages the manager says by itself.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/tests/settings_fake.h"
#include "story/InGameMessagesManager.h"
#include "story/StoryTypes.h"
#include "ui/InGameMessageArgs.h"

namespace game {
namespace {

// The link between the panel opener, which captures nothing, and the list of the running test.
std::vector<InGameMessageArgs>* g_shown = nullptr;

// Lets a test mute the voice channel with a plain flag and leaves the rest to the fake.
class MutableSettings : public test_fakes::FakeSettings {
 public:
  bool muted = false;
  bool IsChannel5Muted() override { return muted; }
};

// The wall clock follows the simulated unscaled time.
std::chrono::system_clock::time_point SimulatedNow() {
  return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50)) +
         std::chrono::microseconds(static_cast<long long>(engine::Time::unscaledTimeAsDouble() * 1e6));
}

// A short form of one spoken line, turned into the real settings type by Entry. The cooldown is in
// seconds.
struct Variant {
  std::string key;
  float clipSeconds = 1.f;  // 0: no clip
  int cooldown = 0;
  bool minTimeForSound = false;
};

// Messages are recorded in shown_ and not displayed, and time passes only through world_. A test
// makes a manager with Make, initialises it when it chooses, then calls Say or raises a game
// event. Whether a message holds the manager is read from enabled(), which is false until the done
// callback.
class InGameMessagesTest : public ::testing::Test {
 protected:
  InGameMessagesTest() : located_(&settings_) {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterStoryTypes();
    // This must follow the registrations, which install a source of their own.
    ServiceLocator<SettingsService>::SetSource(&test_fakes::FakeSettings::Located);  // over the real one
    MainThreadDispatcher::EnsureCreated();
    g_shown = &shown_;
    // Only panel 7 carries message lines, and its payload has to be an InGameMessageArgs.
    GameServices::SetPanelOpener([](int id, std::any payload) {
      if (id == 7) g_shown->push_back(std::any_cast<InGameMessageArgs>(payload));
    });
    engine::DateTime::SetNowSource(&SimulatedNow);
    engine::Application::set_targetFrameRate(60);
    InLevel(1);
  }
  // The clock and the opener are global, so they are put back for the tests that follow. The
  // opener goes before the pointer it reads is cleared.
  ~InGameMessagesTest() override {
    engine::DateTime::ResetNowSource();
    GameServices::SetPanelOpener(nullptr);
    g_shown = nullptr;
  }

  void InLevel(int level) {
    world_.LoadScene(R"({"objects": []})", "Level_" + std::to_string(level));
  }

  // Every id 0..55 with one variant keyed "m<id>" and a clip of 1 s, unless `entries` is given.
  InGameMessagesManager* Make(std::vector<InGameMessageEntry> entries = {}) {
    settingsAsset_ = engine::ScriptableObject::CreateInstance<InGameMessagesSettings>();
    if (entries.empty())
      for (int id = 0; id <= 55; ++id) entries.push_back(Entry(id, {{"m" + std::to_string(id)}}));
    settingsAsset_->MessagesSettings = std::move(entries);
    auto* go = engine::GameObject::Create("Messages");
    engine::Object::DontDestroyOnLoad(go);
    auto* manager = go->AddComponent<InGameMessagesManager>();
    manager->set_settings(settingsAsset_);
    return manager;
  }

  // Clips run at 1000 samples per second, so 1.f gives 1000 samples and lasts one second. With 0
  // seconds the clip stays unset.
  static InGameMessageEntry Entry(int id, std::vector<Variant> variants, bool oncePerScene = false) {
    InGameMessageEntry e;
    e.InGameMessageType = id;
    e.OneTimePerScene = oncePerScene;
    for (const Variant& v : variants) {
      InGameMessageSettings s;
      s.MessageTranslationKey = v.key;
      s.MinTimeBetweenMessage = v.cooldown;
      s.MinTimeForSound = v.minTimeForSound;
      if (v.clipSeconds > 0)
        s.Clip = engine::AudioClip::Create(v.key, static_cast<int>(v.clipSeconds * 1000), 1, 1000);
      e.Messages.push_back(std::move(s));
    }
    return e;
  }

  // A variant without a source counts as silent. An id or variant that isn't in the table throws,
  // so a wrong index can't pass as silence.
  static bool Sounding(InGameMessagesManager* m, int id, size_t variant = 0) {
    const auto& v = m->table().at(id).at(variant);
    return v->source && v->source->isPlaying();
  }

  // The flush writes the flag out before the manager looks for it.
  void SetFlag(SaveKey key) {
    PrefsStore::Instance()->SetString(key, "1");
    PrefsStore::Instance()->Flush();
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& a : shown_) t.push_back(a.text);
    return t;
  }

  engine::test::TestWorld world_;
  MutableSettings settings_;
  test_fakes::LocatedSettings located_;
  std::vector<InGameMessageArgs> shown_;
  InGameMessagesSettings* settingsAsset_ = nullptr;
};

// One request and what must come of it. The field blocks says whether the manager is held after
// Say, which can be true even when nothing is shown.
struct DispatchCase {
  int id;
  std::vector<std::string> args;
  int level;
  std::vector<SaveKey> flags;
  std::string shown;  // "" nothing
  bool blocks;
  int style;
};

// Builds the table of requests group by group. Message texts are "m" and the id, as Make sets
// them, so the expected text also tells which id's line was really played.
std::vector<DispatchCase> DispatchCases() {
  std::vector<DispatchCase> cases;
  auto plain = [&](int id, bool blocks, int style) { cases.push_back({id, {}, 1, {}, "m" + std::to_string(id), blocks, style}); };
  for (int id : {0, 36, 48, 49, 50}) plain(id, true, 0);
  for (int id : {13, 14, 15, 16, 37}) plain(id, false, 0);
  for (int id : {1, 10, 12, 17, 18, 21, 22, 24, 25, 27, 29, 30, 32, 33, 34, 35, 46, 52, 54, 55}) plain(id, true, 3);
  // Never said directly, or not at all.
  for (int id : {-1, 19, 20, 23, 26, 28, 31, 47, 51, 56}) cases.push_back({id, {}, 1, {}, "", false, 0});
  // Before message 0 armed it, message 3 shows nothing but still holds the manager.
  cases.push_back({3, {}, 1, {}, "", true, 0});
  // The first request of the pair plays id 10's line.
  cases.push_back({11, {}, 1, {}, "m10", true, 3});
  // Flag-gated ids, without and with their hint's flag.
  const std::pair<int, SaveKey> gated[] = {{4, SaveKey::TutorialHint0}, {5, SaveKey::TutorialHint1},
                                           {6, SaveKey::TutorialHint9}, {7, SaveKey::TutorialHint4},
                                           {8, SaveKey::TutorialHint10}, {9, SaveKey::TutorialHint3}};
  for (auto [id, key] : gated) {
    cases.push_back({id, {}, 1, {}, "", false, 0});
    cases.push_back({id, {}, 1, {key}, "m" + std::to_string(id), true, 3});
  }
  // Message 2: the friend's index picks one of six lines, once hint 6 was shown.
  cases.push_back({2, {"0"}, 1, {}, "", false, 0});
  // An argument that isn't a whole number counts as 0, so "x", the empty text and "2.5" all play
  // "m2", as does a request without arguments. "6" and "-1" are valid numbers but have no line, so
  // they show nothing and don't hold the manager.
  const std::pair<std::string, std::string> friends[] = {{"0", "m2"},  {"1", "m20"}, {"2", "m23"}, {"3", "m26"},
                                                         {"4", "m28"}, {"5", "m31"}, {"x", "m2"},  {"", "m2"},
                                                         {"2.5", "m2"}};
  for (const auto& [arg, text] : friends) cases.push_back({2, {arg}, 1, {SaveKey::TutorialHint6}, text, true, 3});
  cases.push_back({2, {}, 1, {SaveKey::TutorialHint6}, "m2", true, 3});
  cases.push_back({2, {"6"}, 1, {SaveKey::TutorialHint6}, "", false, 0});
  cases.push_back({2, {"-1"}, 1, {SaveKey::TutorialHint6}, "", false, 0});
  // Level messages: only in their own level, never blocking.
  const std::pair<int, int> levels[] = {{38, 15}, {39, 17}, {40, 17}, {41, 18}, {42, 18},
                                        {43, 19}, {44, 19}, {45, 12}, {53, 31}};
  for (auto [id, level] : levels) {
    cases.push_back({id, {}, level, {}, "m" + std::to_string(id), false, 3});
    // The wrong level is 12, except for message 45, whose own level is 12; it is tried in 15.
    cases.push_back({id, {}, level == 12 ? 15 : 12, {}, "", false, 0});
  }
  return cases;
}

// Each case gets an empty store and a new manager, because some rules remember earlier requests:
// message 3 depends on message 0, and message 11 is one of a pair that takes turns.
TEST_F(InGameMessagesTest, EachIdDispatchesByItsRule) {
  for (const DispatchCase& c : DispatchCases()) {
    std::string args;
    for (const auto& a : c.args) args += "'" + a + "' ";
    SCOPED_TRACE("id " + std::to_string(c.id) + " args " + args + "level " + std::to_string(c.level));
    PrefsStore::Instance()->DeleteAll();
    for (SaveKey k : c.flags) SetFlag(k);
    InLevel(c.level);
    shown_.clear();
    InGameMessagesManager* m = Make();
    m->Initialize();
    m->Say(c.id, c.args);
    if (c.shown.empty()) {
      EXPECT_TRUE(shown_.empty());
    } else {
      ASSERT_EQ(shown_.size(), 1u);
      EXPECT_EQ(shown_[0].text, c.shown);
      EXPECT_EQ(shown_[0].style, c.style);
    }
    EXPECT_EQ(m->enabled(), !c.blocks);
    // The clips last 1 s, so after 1.2 s the manager must be free again, whatever the case did.
    world_.Seconds(1.2f);
    EXPECT_TRUE(m->enabled());  // every done callback comes after the clip
    // The old manager has to be gone before the next case makes another, or two of them would
    // listen to the same events.
    engine::Object::Destroy(m->gameObject());
    world_.Frames(1);
  }
}

TEST_F(InGameMessagesTest, ABlockingRequestWaitsForTheDoneCallbackWhileCuesPlayAtOnce) {
  InGameMessagesManager* m = Make();
  m->Say(1);  // before initialisation: waits
  EXPECT_TRUE(shown_.empty());
  m->Initialize();
  // Counted from Initialize, "m1" is out by 0.15 s, when the cue's 1 s clip starts. Message 12 is
  // still waiting at 0.65 s and has been said by 1.2 s, once the cue's clip has ended.
  world_.Seconds(0.15f);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m1"});
  m->Say(12);
  GameEvents::FeedbackCue.Raise(1);  // non-blocking: at once
  GameEvents::FeedbackCue.Raise(4);  // no message
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m1", "m13"}));
  // The cue's done callback enables the manager early, after its own clip.
  world_.Seconds(0.5f);
  EXPECT_EQ(shown_.size(), 2u);
  world_.Seconds(0.55f);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m1", "m13", "m12"}));
}

// A team of one says nothing and a team of two says message 12, which holds the manager. The cues
// don't follow the order of the ids: 0 gives 14, 1 gives 13, 2 gives 16.
TEST_F(InGameMessagesTest, TeamGrowthAndCuesSayTheirMessages) {
  InGameMessagesManager* m = Make();
  m->Initialize();
  GameEvents::TeamSizeChanged.Raise(1);
  EXPECT_TRUE(shown_.empty());
  const std::pair<int, std::string> cues[] = {{0, "m14"}, {1, "m13"}, {2, "m16"}, {3, "m15"}, {5, "m37"}};
  for (const auto& [cue, text] : cues) {
    shown_.clear();
    // Lets the clip of the previous cue run out first.
    world_.Seconds(1.1f);
    GameEvents::FeedbackCue.Raise(cue);
    EXPECT_EQ(Texts(), std::vector<std::string>{text}) << "cue " << cue;
  }
  world_.Seconds(1.1f);
  shown_.clear();
  GameEvents::TeamSizeChanged.Raise(2);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m12"});
  EXPECT_FALSE(m->enabled());
}

// The manager lives on into the next level and is initialised a second time. That must neither
// build its audio sources again nor subscribe it twice, yet the handlers disposed by the scene
// change have to work again.
TEST_F(InGameMessagesTest, TheNextLevelsInitializeKeepsOneSubscriptionAndWorkingSelfPlayingHandlers) {
  InGameMessagesManager* m = Make();
  m->Initialize();
  const size_t sources = m->gameObject()->GetComponents<engine::AudioSource>().size();
  SceneLoader::SceneReady.Raise();  // the scene change disposes the event and level handlers
  InLevel(20);
  m->Initialize();
  EXPECT_TRUE(m->initialised());
  EXPECT_EQ(m->gameObject()->GetComponents<engine::AudioSource>().size(), sources);
  GameEvents::TeamSizeChanged.Raise(3);
  // Five seconds are enough for a second "m12", waiting behind the first, to show up if the event
  // had been subscribed twice.
  world_.Seconds(5.f);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m12"});  // subscribed once
  shown_.clear();
  GameEvents::MonsterTallyReported.Raise(3, 7, 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m19"});
  EXPECT_FALSE(m->enabled());  // its pre-play callback
  world_.Seconds(1.2f);
  LevelGatedAction::Raise();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m19", "m51"}));
}

// One id used twice stops the whole setup: no sources are built, and message 1 is never said
// because requests wait for an initialised manager.
TEST_F(InGameMessagesTest, ADuplicateIdInTheSettingsLeavesTheManagerUninitialised) {
  InGameMessagesManager* m = Make({Entry(1, {{"a"}}), Entry(3, {{"b"}}), Entry(1, {{"c"}})});
  m->Initialize();
  EXPECT_FALSE(m->initialised());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "message 1 is configured twice"));
  EXPECT_TRUE(m->gameObject()->GetComponents<engine::AudioSource>().empty());
  m->Say(1);
  world_.Seconds(1.f);
  EXPECT_TRUE(shown_.empty());
}

// Saying one variant starts the cooldown of all variants of that message, each with its own
// length. After 5 s, 25 s and 5 s are left, so neither can be used.
TEST_F(InGameMessagesTest, CooldownsStartForEveryVariantAndMinTimeForSoundKeepsTheLine) {
  // Two variants of message 1 with 30 s and 10 s cooldowns; message 36 keeps its line visible.
  InGameMessagesManager* m = Make({Entry(1, {{"a", 1.f, 30}, {"b", 1.f, 10}}), Entry(36, {{"c", 1.f, 30, true}})});
  m->Initialize();
  m->Say(1);
  ASSERT_EQ(shown_.size(), 1u);
  // Either variant may be picked, so the check follows the one that was shown.
  const bool firstIsA = shown_[0].text == "a";
  EXPECT_TRUE(Sounding(m, 1, firstIsA ? 0 : 1));
  const auto& table = m->table().at(1);
  const engine::DateTime now = engine::DateTime::Now();
  EXPECT_EQ((table[0]->nextAllowed - now).TotalSeconds(), 30.0);
  EXPECT_EQ((table[1]->nextAllowed - now).TotalSeconds(), 10.0);
  world_.Seconds(5.f);
  m->Say(1);
  EXPECT_EQ(shown_.size(), 1u);  // neither line nor sound while both cool down
  EXPECT_FALSE(Sounding(m, 1, 0) || Sounding(m, 1, 1));
  EXPECT_FALSE(m->enabled());  // still held for the clip's length
  world_.Seconds(1.2f);

  m->Say(36);
  world_.Seconds(5.f);
  // With MinTimeForSound the 30 s cooldown holds back only the sound. After 5 s the line is shown
  // again in silence.
  m->Say(36);
  EXPECT_EQ(Texts(), (std::vector<std::string>{shown_[0].text, "c", "c"}));
  EXPECT_FALSE(Sounding(m, 36));  // the second time only the line
}

// A once-per-scene message keeps just one of its variants and says it once. Asking again shows
// nothing but still holds the manager for the clip's second. The scene change unloads the clip,
// and the next Initialize makes the message available again.
TEST_F(InGameMessagesTest, AOnceOnlyVariantComesBackAfterTheSceneChange) {
  InGameMessagesManager* m = Make({Entry(1, {{"a"}, {"b"}}, true)});
  m->Initialize();
  ASSERT_EQ(m->table().at(1).size(), 1u);  // one of the two is picked
  m->Say(1);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(Sounding(m, 1));
  world_.Seconds(1.2f);
  m->Say(1);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_FALSE(Sounding(m, 1));
  EXPECT_FALSE(m->enabled());  // the done callback still waits the clip
  world_.Seconds(1.2f);
  EXPECT_TRUE(m->enabled());
  EXPECT_EQ(m->table().at(1)[0]->clip()->loadState(), engine::AudioDataLoadState::Loaded);
  SceneLoader::SceneReady.Raise();
  EXPECT_EQ(m->table().at(1)[0]->clip()->loadState(), engine::AudioDataLoadState::Unloaded);
  m->Initialize();
  m->Say(1);
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(Sounding(m, 1));
}

// Message 18 stores a flag, so its second request is silent, while 17 comes both times. The
// NoStorage key must stay unwritten, or it would turn into a flag shared by messages that aren't
// meant to have one.
TEST_F(InGameMessagesTest, StoredOnceMessagesPlayOncePerSaveAndUnstoredOnesEveryTime) {
  PrefsStore::Instance()->DeleteAll();
  InGameMessagesManager* m = Make();
  m->Initialize();
  for (int i = 0; i < 2; ++i) {
    m->Say(18);
    world_.Seconds(1.2f);
    m->Say(17);
    world_.Seconds(1.2f);
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m18", "m17", "m17"}));
  EXPECT_EQ(PrefsStore::Instance()->GetString(SaveKey::OnceMessage18).value_or(""), "1");
  EXPECT_FALSE(PrefsStore::Instance()->GetString(SaveKey::NoStorage).has_value());
  // A later run with the flag stored: nothing, and the manager is free at once.
  engine::Object::Destroy(m->gameObject());
  world_.Frames(1);
  shown_.clear();
  m = Make();
  m->Initialize();
  // A message stopped by its stored flag doesn't hold the manager at all, unlike one stopped by a
  // cooldown or the once-per-scene rule.
  m->Say(18);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(m->enabled());
}

// The hold depends on the length of the clip and not on its playing: still held after 0.9 s, free
// after 1.1 s.
TEST_F(InGameMessagesTest, MutedVoiceShowsTheLineAndStillHoldsForTheClip) {
  settings_.muted = true;
  InGameMessagesManager* m = Make();
  m->Initialize();
  m->Say(1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m1"});
  EXPECT_FALSE(Sounding(m, 1));
  world_.Seconds(0.9f);
  EXPECT_FALSE(m->enabled());
  world_.Seconds(0.2f);
  EXPECT_TRUE(m->enabled());
}

// The first and the last request for message 3 show nothing: one comes before message 0, the other
// after the single line that 0 allowed. The waits are needed because message 3 holds the manager
// even when it shows nothing.
TEST_F(InGameMessagesTest, MessageZeroArmsMessageThreeForOneLine) {
  InGameMessagesManager* m = Make();
  m->Initialize();
  m->Say(3);
  world_.Seconds(1.2f);
  m->Say(0);
  world_.Seconds(1.2f);
  m->Say(3);
  world_.Seconds(1.2f);
  m->Say(3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m0", "m3"}));
}

// The same text under two ids shows the difference: 50 puts "Shovel" in place of {0}, and 49
// leaves the text as it is. Neither has a clip, so the second is shown without waiting for the
// first.
TEST_F(InGameMessagesTest, OnlyMessageFiftyIsFormattedWithItsArguments) {
  InGameMessagesManager* m = Make({Entry(50, {{"Got {0}!", 0.f}}), Entry(49, {{"Got {0}!", 0.f}})});
  m->Initialize();
  m->Say(50, {"Shovel"});
  m->Say(49, {"Shovel"});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Got Shovel!", "Got {0}!"}));
}

TEST_F(InGameMessagesTest, TheTallyMessagePlaysAboveItsThresholdOnlyWhileEnabled) {
  InGameMessagesManager* m = Make();
  m->Initialize();
  // The first number must reach 3 and the second must be more than 6. 3 with 6 and 2 with 9 both
  // fail, and 3 with 7 passes.
  GameEvents::MonsterTallyReported.Raise(3, 6, 0);
  GameEvents::MonsterTallyReported.Raise(2, 9, 0);
  EXPECT_TRUE(shown_.empty());
  m->Say(1);  // the manager is busy: no tally message
  GameEvents::MonsterTallyReported.Raise(3, 7, 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"m1"});
  world_.Seconds(1.2f);
  GameEvents::MonsterTallyReported.Raise(3, 7, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"m1", "m19"}));
}

// The same event is silent in level 1 and says message 51 in level 20. The level is looked up when
// the event is raised, so no new Initialize is needed in between.
TEST_F(InGameMessagesTest, TheLevelMessagePlaysWhenRaisedInItsLevel) {
  InGameMessagesManager* m = Make();
  m->Initialize();
  LevelGatedAction::Raise();  // level 1
  EXPECT_TRUE(shown_.empty());
  InLevel(20);
  LevelGatedAction::Raise();
  EXPECT_EQ(Texts(), std::vector<std::string>{"m51"});
  EXPECT_FALSE(m->enabled());
}

// The request is already waiting when its manager is destroyed, and it must not show a line
// afterwards.
TEST_F(InGameMessagesTest, AWaitingRequestEndsWithTheManager) {
  InGameMessagesManager* m = Make();
  m->Say(1);
  engine::Object::Destroy(m->gameObject());
  world_.Seconds(1.f);
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Uses the game's own table in place of one built by Make. An initialised manager also means that
// no id is doubled, since a duplicate would have stopped the setup. Id 47 is passed over because
// it needs no entry.
TEST_F(InGameMessagesTest, TheGamesTableHasEveryHandledIdOnceWithAText) {
  auto* m = dynamic_cast<InGameMessagesManager*>(InGameMessagesManager::Instance());
  ASSERT_NE(m, nullptr);
  m->Initialize();
  ASSERT_TRUE(m->initialised());
  for (int id = 0; id <= 55; ++id) {
    if (id == 47) continue;
    ASSERT_TRUE(m->table().count(id)) << id;
    ASSERT_FALSE(m->table().at(id).empty()) << id;
    EXPECT_NE(m->table().at(id)[0]->clip(), nullptr) << id;
  }
  m->Say(1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].style, 3);
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game
