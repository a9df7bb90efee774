// The save store: deferred writes, reads of absent and empty values, records, deletion, flushing,
// the pass phrase setting and values carried from one run to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/CoreTypes.h"
#include "engine/core/Archive.h"
#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"

using namespace game;
using engine::LogType;
using engine::PlayerPrefs;

namespace {

// A sample record with two numbers, a text and a list. Level starts at 1 rather than 0, so a load
// that leaves the member out can be told from one that zeroes it.
struct Progress {
  int Level = 1;
  int Score = 0;
  std::string Name;
  std::vector<int> Items;
  // The order of these calls is the order of the members in the stored JSON, which the round trip
  // test compares as exact text.
  void Serialize(engine::Archive& a) {
    a("Level", Level);
    a("Score", Score);
    a("Name", Name);
    a("Items", Items);
  }
  // Compares member by member, so one EXPECT_EQ covers a whole loaded record.
  bool operator==(const Progress&) const = default;
};

class Store : public ::testing::Test {
 protected:
  // The world member already exists here, since the fixture's members are constructed before SetUp
  // runs. The types are registered before the start hooks run, and only then is the store asked
  // for. A null store fails the assertion, and the test body is then skipped.
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    store = PrefsStore::Instance();
    ASSERT_NE(store, nullptr);
  }

  static std::string Raw(SaveKey key) { return PlayerPrefs::GetString(SaveKeyName(key), "<none>"); }
  static bool Has(SaveKey key) { return PlayerPrefs::HasKey(SaveKeyName(key)); }
  // A new run of the application: only what reached the file is left.
  static void NextRun() { PlayerPrefs::Reload(); }

  engine::test::TestWorld world;
  ISaveStore* store = nullptr;
};

// The scene name is the evidence of persistence: the component has to live in the scene that
// outlasts scene loads.
TEST_F(Store, IsOnePersistentServiceComponent) {
  EXPECT_EQ(PrefsStore::Instance(), store);
  auto* component = dynamic_cast<PrefsStore*>(store);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->gameObject()->scene().name(), "DontDestroyOnLoad");
}

// Checks both forms of the delay: with nothing stored yet the early read gives nothing, and with
// "1.0.0" stored it gives "1.0.0" while "1.1.0" is still queued.
TEST_F(Store, AWriteLandsAtTheNextDrainAndASameFrameReadSeesTheOldValue) {
  store->SetString(SaveKey::AppVersion, "1.0.0");
  EXPECT_FALSE(store->GetString(SaveKey::AppVersion));
  EXPECT_EQ(PrefsStore::queuedWriteCount(), 1u);
  world.Frames(1);
  EXPECT_EQ(store->GetString(SaveKey::AppVersion), "1.0.0");

  store->SetString(SaveKey::AppVersion, "1.1.0");
  EXPECT_EQ(store->GetString(SaveKey::AppVersion), "1.0.0");
  world.Frames(1);
  EXPECT_EQ(store->GetString(SaveKey::AppVersion), "1.1.0");
  EXPECT_EQ(PrefsStore::queuedWriteCount(), 0u);
}

TEST_F(Store, WritesFromAnyThreadLandOnTheMainThreadInOrder) {
  // Queues 51 writes to one key, "0" to "50". Only the last can remain, so finding "50" after the
  // frame shows that they were applied in order.
  std::thread writer([this] {
    for (int i = 0; i <= 50; ++i) store->SetString(SaveKey::TutorialHint3, std::to_string(i));
  });
  // Joining first puts all of the thread's writes in the queue before the main thread adds its own
  // and before the frame drains them.
  writer.join();
  store->SetString(SaveKey::TutorialHint4, "main");
  // The writer has finished, yet the prefs hold nothing: a write from another thread is only
  // queued until the main thread's frame.
  EXPECT_FALSE(Has(SaveKey::TutorialHint3));
  world.Frames(1);
  EXPECT_EQ(Raw(SaveKey::TutorialHint3), "50");
  EXPECT_EQ(Raw(SaveKey::TutorialHint4), "main");
}

TEST_F(Store, EmptyAndMissingTextReadAsAbsent) {
  store->SetString(SaveKey::AppVersion, "");
  world.Frames(1);
  EXPECT_TRUE(Has(SaveKey::AppVersion));  // stored, yet never handed out
  EXPECT_FALSE(store->GetString(SaveKey::AppVersion));
  // These keys were never written, unlike AppVersion above, and must read the same way as text, as
  // a value and as a record.
  EXPECT_FALSE(store->GetString(SaveKey::TutorialHint0));
  EXPECT_FALSE(store->GetValue<bool>(SaveKey::TutorialHint0));
  EXPECT_FALSE(store->Load<Progress>(SaveKey::SaveGame));
  // Absence is an ordinary result, so none of these reads may log an error.
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(Store, FlagsPersistAsOneAndZeroAndZeroIsAValue) {
  store->SetString(SaveKey::Match3IntroSeen, "0");
  store->SetString(SaveKey::AnalyticsConsent, "1");
  store->Flush();
  NextRun();
  EXPECT_EQ(store->GetString(SaveKey::Match3IntroSeen), "0");
  EXPECT_EQ(store->GetString(SaveKey::AnalyticsConsent), "1");
  // The result is an optional, and an empty one does not equal false. This therefore passes only
  // if "0" was read as a real value.
  EXPECT_EQ(store->GetValue<bool>(SaveKey::Match3IntroSeen), false);
  EXPECT_EQ(store->GetValue<bool>(SaveKey::AnalyticsConsent), true);
  EXPECT_FALSE(store->GetString(SaveKey::TutorialHint12));
}

TEST_F(Store, GetValueConvertsTextOrLogsAndGivesNothing) {
  // Writes straight to the prefs instead of queueing, so the GetValue call around it sees the text
  // without a frame. It returns the key so that it can stand as that call's argument.
  const auto read = [this](const char* text) {
    PlayerPrefs::SetString(SaveKeyName(SaveKey::AppVersion), text);
    return SaveKey::AppVersion;
  };
  EXPECT_EQ(store->GetValue<int>(read("42")), 42);
  EXPECT_EQ(store->GetValue<int>(read(" -7 ")), -7);
  EXPECT_EQ(store->GetValue<int>(read("+5")), 5);
  EXPECT_EQ(store->GetValue<double>(read("3.25")), 3.25);
  EXPECT_EQ(store->GetValue<float>(read("-1e3")), -1000.f);
  EXPECT_EQ(store->GetValue<bool>(read("True")), true);
  EXPECT_EQ(store->GetValue<bool>(read("false")), false);
  EXPECT_EQ(store->GetValue<std::string>(read(" as is ")), " as is ");
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // Each row gives one text and whether it converts to int, unsigned long long and bool. For
  // example, 99999999999 is above the int maximum of 2147483647 but fits in 64 bits, "-1" is an
  // int but is refused as unsigned, and "2" is a number but no bool.
  const struct {
    const char* text;
    bool asInt, asUnsigned, asBool;  // expected to convert
  } cases[] = {
      {"abc", false, false, false}, {"99999999999", false, true, false}, {"1.5", false, false, false},
      {"-1", true, false, false},   {"12abc", false, false, false},      {"++1", false, false, false},
      {"2", true, true, false},     {"yes", false, false, false},
  };
  for (const auto& c : cases) {
    // The error count below is per row, so what the previous row logged has to go first.
    world.log().Clear();
    EXPECT_EQ(store->GetValue<int>(read(c.text)).has_value(), c.asInt) << c.text;
    EXPECT_EQ(store->GetValue<unsigned long long>(read(c.text)).has_value(), c.asUnsigned) << c.text;
    EXPECT_EQ(store->GetValue<bool>(read(c.text)).has_value(), c.asBool) << c.text;
    // Each refused conversion logs exactly one error: "abc" gives 3, "-1" gives 2 and "2" gives 1.
    const int failures = !c.asInt + !c.asUnsigned + !c.asBool;
    EXPECT_EQ(world.log().Count(LogType::Error), failures) << c.text;
  }
}

TEST_F(Store, RecordsRoundTripAsCompactJsonInFieldOrder) {
  const Progress saved{4, 1200, "Ada", {3, 1, 2}};
  store->Save(SaveKey::SaveGame, saved);
  world.Frames(1);
  // An exact comparison, so added spaces, reordered members or a renamed key would fail here even
  // if the record still loaded.
  EXPECT_EQ(Raw(SaveKey::SaveGame), R"({"Level":4,"Score":1200,"Name":"Ada","Items":[3,1,2]})");
  EXPECT_EQ(store->Load<Progress>(SaveKey::SaveGame), saved);
}

TEST_F(Store, SavingAnAbsentRecordStoresEmptyTextThatLoadsAsNoRecord) {
  // A real record is stored first, so the empty text below is shown to replace it.
  store->Save(SaveKey::SaveGame, Progress{2, 10, "x", {}});
  world.Frames(1);
  // The record type is spelled out because nullptr does not carry one.
  store->Save<Progress>(SaveKey::SaveGame, nullptr);
  world.Frames(1);
  EXPECT_EQ(Raw(SaveKey::SaveGame), "");
  EXPECT_FALSE(store->Load<Progress>(SaveKey::SaveGame));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(Store, AnUnreadableRecordReadsAsAbsentWithAnErrorAndTheRestStaysIntact) {
  // A healthy neighbour entry, read again after each corrupt text to show that one bad record does
  // not spoil the others.
  const Progress settings{1, 0, "settings", {}};
  store->Save(SaveKey::UserSettings, settings);
  store->SetString(SaveKey::AnalyticsConsent, "1");
  store->Flush();
  // The texts fail in different ways: cut short, not JSON, a list or text instead of an object, a
  // second object after the first, and members of the wrong kind.
  for (const char* corrupt : {R"({"Level":3,"Score":12)", "not json", "[1,2,3]", R"("text")", "{}{}",
                              R"({"Level":"three","Score":5})", R"({"Items":{"a":1}})"}) {
    world.log().Clear();
    PlayerPrefs::SetString(SaveKeyName(SaveKey::SaveGame), corrupt);
    std::optional<Progress> loaded;
    // A bad record must come back as an empty optional, never as an exception in the caller.
    EXPECT_NO_THROW(loaded = store->Load<Progress>(SaveKey::SaveGame));
    EXPECT_FALSE(loaded) << corrupt;
    EXPECT_TRUE(world.log().Contains(LogType::Error, "'SaveGame'")) << corrupt;
    EXPECT_EQ(Raw(SaveKey::SaveGame), corrupt);  // left for whoever can mend it
    EXPECT_EQ(store->Load<Progress>(SaveKey::UserSettings), settings);
    EXPECT_EQ(store->GetString(SaveKey::AnalyticsConsent), "1");
  }
  // Members that the text lacks keep their defaults: an older record still reads.
  PlayerPrefs::SetString(SaveKeyName(SaveKey::SaveGame), R"({"Score":7,"Unknown":true})");
  // Level keeps its default 1, Score is read as 7, Name and Items stay empty, and the unknown
  // member is skipped.
  EXPECT_EQ(store->Load<Progress>(SaveKey::SaveGame), (Progress{1, 7, "", {}}));
}

TEST_F(Store, AnUnreadableRecordIsCopiedBesideThePrefsOnceAndOutlivesTheNextWrite) {
  // Well-formed JSON whose Level does not fit an int, so the failure comes from the range and not
  // from the syntax.
  const std::string corrupt = R"({"Level":99999999999,"Score":5})";
  PlayerPrefs::SetString(SaveKeyName(SaveKey::SaveGame), corrupt);
  EXPECT_FALSE(store->Load<Progress>(SaveKey::SaveGame));
  // The second load meets the same text and must not add a second copy.
  EXPECT_FALSE(store->Load<Progress>(SaveKey::SaveGame));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "out of range"));
  // This overwrites the entry, after which the copy is the only place where the old text can still
  // be found.
  store->Save(SaveKey::SaveGame, Progress{2, 10, "new", {}});
  store->Flush();
  std::vector<std::string> copies;
  // Matches by prefix because the end of the file name is not fixed here. Collecting every match
  // lets the comparison below check both that there is one copy and that it holds the original
  // text.
  for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder()))
    if (entry.path().filename().string().rfind("prefs.json.SaveGame.unreadable-", 0) == 0)
      copies.push_back(engine::files::ReadAll(entry.path()).value_or(""));
  EXPECT_EQ(copies, std::vector<std::string>{corrupt});
  EXPECT_EQ(store->Load<Progress>(SaveKey::SaveGame), (Progress{2, 10, "new", {}}));
}

TEST_F(Store, FlushFirstAppliesTheQueuedWrites) {
  store->SetString(SaveKey::AppVersion, "2.0.0");
  store->Save(SaveKey::SaveGame, Progress{9, 900, "late", {}});
  // No frame has run since the two writes, so Flush itself has to apply them before it saves.
  store->Flush();
  EXPECT_EQ(PrefsStore::queuedWriteCount(), 0u);
  NextRun();
  EXPECT_EQ(store->GetString(SaveKey::AppVersion), "2.0.0");
  EXPECT_EQ(store->Load<Progress>(SaveKey::SaveGame), (Progress{9, 900, "late", {}}));

  // The drain actions of the applied writes find nothing left to do and undo nothing.
  store->SetString(SaveKey::AppVersion, "3.0.0");
  // Two frames give leftover drain actions time to run; if one applied an old write again, "2.0.0"
  // would return.
  world.Frames(2);
  EXPECT_EQ(store->GetString(SaveKey::AppVersion), "3.0.0");
}

TEST_F(Store, ADeleteIsNotUndoneByAWriteQueuedBeforeIt) {
  using Step = void (*)(ISaveStore&);
  // The ways to delete, each run against a write that is still queued. Only a keep list that names
  // the hint lets the write through; an empty list protects nothing.
  const struct {
    const char* what;
    Step erase;
    bool hintSurvives;
  } cases[] = {
      {"DeleteKey", [](ISaveStore& s) { s.DeleteKey(SaveKey::TutorialHint1); }, false},
      {"DeleteAll", [](ISaveStore& s) { s.DeleteAll(); }, false},
      {"DeleteAll, empty keep", [](ISaveStore& s) { s.DeleteAll(std::vector<SaveKey>{}); }, false},
      {"DeleteAll, hint kept", [](ISaveStore& s) { s.DeleteAll({SaveKey::TutorialHint1}); }, true},
  };
  for (const auto& c : cases) {
    // Clears the prefs directly, so an entry left by the previous case cannot pass for a surviving
    // hint.
    PlayerPrefs::DeleteAll();
    store->SetString(SaveKey::TutorialHint1, "1");
    c.erase(*store);
    // The erase ran before any drain. The frames show whether the earlier write still lands
    // afterwards.
    world.Frames(2);
    EXPECT_EQ(Has(SaveKey::TutorialHint1), c.hintSurvives) << c.what;
    store->SetString(SaveKey::TutorialHint2, "after");  // writes queued after a delete still land
    world.Frames(1);
    EXPECT_EQ(Raw(SaveKey::TutorialHint2), "after") << c.what;
  }
}

class StoreDeleteAll : public Store {
 protected:
  // An entry for every member, and two that no member names.
  void FillAll() {
    for (const auto& [key, name] : kSaveKeys) PlayerPrefs::SetString(name, "v");
    PlayerPrefs::SetString("LegacyProgress", "old");
    // This one goes through the store and is only queued, hence the frame below; the other entries
    // are in the prefs at once.
    store->SetString(static_cast<SaveKey>(99), "numbered");  // stored under "99"
    world.Frames(1);
  }
  // Lists the members still present in the order of kSaveKeys, so expected lists must use that
  // order and not the order of the keep list.
  static std::vector<SaveKey> Left() {
    std::vector<SaveKey> left;
    for (const auto& [key, name] : kSaveKeys)
      if (PlayerPrefs::HasKey(name)) left.push_back(key);
    return left;
  }
  static bool ForeignLeft() { return PlayerPrefs::HasKey("LegacyProgress") && PlayerPrefs::HasKey("99"); }
};

// Without a list even entries that belong to no member are removed, which sets this call apart
// from one with an empty list.
TEST_F(StoreDeleteAll, WithoutAKeepListEveryEntryGoes) {
  FillAll();
  store->DeleteAll();
  EXPECT_TRUE(Left().empty());
  EXPECT_FALSE(PlayerPrefs::HasKey("LegacyProgress"));
  EXPECT_FALSE(PlayerPrefs::HasKey("99"));
}

TEST_F(StoreDeleteAll, AKeepListRemovesTheOtherMembersOnly) {
  // Duplicates in the keep list change nothing. Keeping 99 has no effect on the members, and entry
  // "99" stays in every row because no member has that name.
  const struct {
    const char* what;
    std::vector<SaveKey> keep;
    std::vector<SaveKey> left;
  } cases[] = {
      {"empty", {}, {}},
      {"two", {SaveKey::AppVersion, SaveKey::SaveGame}, {SaveKey::SaveGame, SaveKey::AppVersion}},
      {"duplicates", {SaveKey::AppVersion, SaveKey::SaveGame, SaveKey::AppVersion, SaveKey::SaveGame},
       {SaveKey::SaveGame, SaveKey::AppVersion}},
      {"a value that names no member", {static_cast<SaveKey>(99), SaveKey::UserSettings}, {SaveKey::UserSettings}},
  };
  for (const auto& c : cases) {
    // Refills what the previous row deleted.
    FillAll();
    store->DeleteAll(c.keep);
    EXPECT_EQ(Left(), c.left) << c.what;
    EXPECT_TRUE(ForeignLeft()) << c.what;
  }
}

TEST_F(StoreDeleteAll, KeepListDeletionGoesByMemberNamesOfEntriesFromAnEarlierRun) {
  // Entries written by an earlier run (of any version) are matched by name alone; what they hold
  // and which run wrote them make no difference.
  FillAll();
  // Replaces the text entry with a number, so the deletion also meets an entry of another type.
  PlayerPrefs::SetInt(SaveKeyName(SaveKey::UpgradeRecords), 5);
  PlayerPrefs::SetFloat("TutorialHint11", 0.5f);  // a name no member carries (any more)
  // Saves and reloads, so the deletion works on entries read from the file and not on ones this
  // run still holds.
  store->Flush();
  NextRun();
  store->DeleteAll({SaveKey::AppVersion});
  EXPECT_EQ(Left(), std::vector<SaveKey>{SaveKey::AppVersion});
  // The first check saw only the values in memory; saving and reloading shows that the deletion
  // reached the file too.
  store->Flush();
  NextRun();
  EXPECT_EQ(Left(), std::vector<SaveKey>{SaveKey::AppVersion});
  EXPECT_TRUE(ForeignLeft());
  EXPECT_TRUE(PlayerPrefs::HasKey("TutorialHint11"));
}

TEST_F(Store, ASaveReachesTheNextRun) {
  // The name has letters outside ASCII, so the text must survive both the JSON and the file
  // unchanged.
  const Progress saved{7, 31337, "Ünïcödé", {1, 2, 3}};
  store->Save(SaveKey::SaveGame, saved);
  store->SetString(SaveKey::AnalyticsConsent, "0");
  world.Frames(1);
  store->Flush();
  NextRun();
  EXPECT_EQ(store->Load<Progress>(SaveKey::SaveGame), saved);
  EXPECT_EQ(store->GetString(SaveKey::AnalyticsConsent), "0");
}

TEST_F(Store, QueuedWritesAreSavedWhenTheApplicationQuits) {
  store->SetString(SaveKey::AppVersion, "9.9.9");
  // Neither a frame nor a Flush comes before this, so only the shutdown can have saved the write.
  // The check then reads the prefs directly and leaves the store alone.
  engine::World::Shutdown();
  NextRun();
  EXPECT_EQ(Raw(SaveKey::AppVersion), "9.9.9");
}

TEST_F(Store, EncryptedValuesAreStoredAsCipherTextAndReadBackOnlyWithThePhrase) {
  store->SetString(SaveKey::AppVersion, "secret", true);
  world.Frames(1);
  const std::string stored = Raw(SaveKey::AppVersion);
  EXPECT_NE(stored, "secret");
  ASSERT_TRUE(engine::Crypto::FromBase64String(stored));
  // The six bytes of "secret" are padded to one block of 16, and the IV in front adds another 16.
  EXPECT_EQ(engine::Crypto::FromBase64String(stored)->size(), 32u);  // IV and one block
  EXPECT_EQ(store->GetString(SaveKey::AppVersion, true), "secret");
  // The flag of the read decides, not the entry: without it the cipher text is handed out as it
  // stands.
  EXPECT_EQ(store->GetString(SaveKey::AppVersion, false), stored);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // The phrase is looked up at each read, so changing it affects values that are already stored.
  PrefsStore::set_passPhrase("another phrase");
  EXPECT_FALSE(store->GetString(SaveKey::AppVersion, true));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "does not decrypt"));
  // Empty text clears the setting, and the phrase used for writing applies again.
  PrefsStore::set_passPhrase("");
  EXPECT_EQ(store->GetString(SaveKey::AppVersion, true), "secret");

  // Plain text asked for decrypted is never handed out as if it were plain.
  store->SetString(SaveKey::TutorialHint5, "plain but long enough");
  world.Frames(1);
  world.log().Clear();
  EXPECT_FALSE(store->GetString(SaveKey::TutorialHint5, true));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "'TutorialHint5'"));

  // An encrypted empty text reads as absent, as empty text does.
  store->SetString(SaveKey::TutorialHint6, "", true);
  world.Frames(1);
  // Even empty text yields cipher text, so the emptiness shows only after decryption.
  EXPECT_FALSE(Raw(SaveKey::TutorialHint6).empty());
  EXPECT_FALSE(store->GetString(SaveKey::TutorialHint6, true));
}

TEST_F(Store, ThePassPhraseComesFromTheSettingThenTheEnvironmentThenTheDefault) {
  const char* outside = std::getenv(PrefsStore::kPassPhraseVariable);
  // Copied into a string because the pointer from getenv may no longer be valid once the variable
  // is changed below.
  const std::optional<std::string> saved = outside ? std::optional<std::string>(outside) : std::nullopt;
  ::unsetenv(PrefsStore::kPassPhraseVariable);
  EXPECT_EQ(PrefsStore::passPhrase(), PrefsStore::kDefaultPassPhrase);
  ::setenv(PrefsStore::kPassPhraseVariable, "from the environment", 1);
  EXPECT_EQ(PrefsStore::passPhrase(), "from the environment");
  PrefsStore::set_passPhrase("set in code");
  EXPECT_EQ(PrefsStore::passPhrase(), "set in code");
  // Clearing the setting uncovers the environment's phrase again.
  PrefsStore::set_passPhrase("");
  EXPECT_EQ(PrefsStore::passPhrase(), "from the environment");
  ::setenv(PrefsStore::kPassPhraseVariable, "", 1);
  // A variable that is set but empty counts as not set.
  EXPECT_EQ(PrefsStore::passPhrase(), PrefsStore::kDefaultPassPhrase);
  // Puts the variable back as it was found, since the environment is shared by all tests in the
  // process.
  if (saved) ::setenv(PrefsStore::kPassPhraseVariable, saved->c_str(), 1);
  else ::unsetenv(PrefsStore::kPassPhraseVariable);
}

}  // namespace
