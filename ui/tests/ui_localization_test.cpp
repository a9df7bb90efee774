// The localization service: the key for what has no translation, the table of the stored language
// with the English fallback, the awaited lookup, and the language-changed notification.
#include <gtest/gtest.h>

#include <string>

#include "core/LevelUtility.h"
#include "core/LocalizationAccess.h"
#include "engine/testing/TestWorld.h"
#include "ui/LocalizationManager.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

using engine::LogType;
using ui_test::FakeSettings;
using ui_test::LocatedSettings;

// Runs the real localization manager in a test world, against tables written as temporary assets
// and a settings fake that holds the stored language. Initialize or an awaited lookup starts a
// load, and frames have to be stepped before its table is in use. The fixture counts the
// language-changed notifications and keeps what "greeting" translates to inside the handler, so a
// test can tell that the new table is in place by the time listeners run.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() : located(&settings) {
    RegisterUiTypes();
    ServiceLocator<SettingsService>::SetSource(&FakeSettings::Located);  // over the real one RegisterUiTypes installs
    world.UseTempAssets();
    // In a raw string the JSON parser sees an escaped backslash and an n, so two_lines holds a
    // two-character token and not a line break. The empty entry still counts among the four that
    // the log test expects.
    world.WriteAsset("localization/en.json",
                     R"({"greeting": "Hello", "two_lines": "One\\nTwo\\nThree", "empty": "", "level_title_4": "Level Four"})");
    world.WriteAsset("localization/fr-FR.json", R"({"greeting": "Bonjour"})");
    localization = dynamic_cast<LocalizationManager*>(LocalizationManager::Instance());
    self = localization;
    changed = localization->LanguageChanged().Add([this] {
      ++changes;
      translationAtChange = localization->Translate("greeting");
    });
  }
  ~LocalizationTest() override {
    // The reference is asked first because one test destroys the manager before the fixture is
    // torn down.
    if (LocalizationManager* alive = self.get()) alive->LanguageChanged().Remove(changed);
  }

  template <class T>
  bool Await(const engine::Task<T>& task) {
    // Gives up after 60 frames, so a task that doesn't complete fails its test instead of hanging
    // it.
    for (int i = 0; i < 60 && !task.IsCompleted(); ++i) world.Frames(1);
    return task.IsCompleted();
  }

  engine::test::TestWorld world;
  FakeSettings settings;
  // Declared after the settings it points to, so it is destroyed before them.
  LocatedSettings located;
  LocalizationManager* localization = nullptr;
  engine::Ref<LocalizationManager> self;
  int changed = 0;
  int changes = 0;
  std::string translationAtChange;
};

TEST_F(LocalizationTest, AMissingKeyTranslatesToTheKey) {
  EXPECT_EQ(localization->Translate("greeting"), "greeting") << "before any table is loaded";
  localization->Initialize();
  EXPECT_EQ(localization->Translate("greeting"), "greeting") << "the table arrives a frame later";
  world.Frames(2);
  EXPECT_EQ(localization->Translate("greeting"), "Hello");
  EXPECT_EQ(localization->Translate("no_such_key"), "no_such_key");
  EXPECT_EQ(localization->Translate("empty"), "empty") << "an empty entry counts as missing";
  EXPECT_EQ(localization->Translate(""), "");
}

TEST_F(LocalizationTest, LanguageChangedFollowsEveryCompletedLoadWithTheNewTable) {
  localization->Initialize();
  localization->Initialize();  // a second start loads nothing more
  world.Frames(3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(translationAtChange, "Hello");

  localization->SetLanguage(GameLanguage::French);
  world.Frames(3);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(translationAtChange, "Bonjour");
  EXPECT_EQ(settings.storedLanguages, std::vector<int>{14});
  EXPECT_EQ(localization->CurrentLanguage(), GameLanguage::French);
  EXPECT_EQ(localization->Translate("level_title_4"), "level_title_4") << "no fallback per key";

  localization->SetLanguage(GameLanguage::French);  // already selected: stored, nothing reloaded
  world.Frames(3);
  EXPECT_EQ(changes, 2);

  localization->SetLanguage(static_cast<GameLanguage>(99));  // no locale for it
  EXPECT_TRUE(world.log().Contains(LogType::Error, "has no available locale"));
  EXPECT_EQ(localization->selectedLocale(), "fr-FR");
  // Choosing French again was stored a second time, while 99 was refused before anything was
  // stored, which leaves two 14s.
  EXPECT_EQ(settings.storedLanguages, (std::vector<int>{14, 14}));
}

TEST_F(LocalizationTest, TheNewlineTokenBecomesALineBreak) {
  localization->Initialize();
  world.Frames(2);
  EXPECT_EQ(localization->Translate("two_lines"), "One\nTwo\nThree");
}

TEST_F(LocalizationTest, TheAwaitedLookupStartsTheServiceAndWaitsForTheTable) {
  engine::Task<std::string> text = localization->GetStringAsync("greeting");
  EXPECT_FALSE(text.IsCompleted());
  ASSERT_TRUE(Await(text));
  EXPECT_EQ(text.Result(), "Hello");
  engine::Task<std::string> missing = localization->GetStringAsync("absent");
  ASSERT_TRUE(missing.IsCompleted()) << "a ready table answers at once";
  EXPECT_EQ(missing.Result(), "absent");
}

TEST_F(LocalizationTest, AStoredLanguageWithoutLocaleLoadsEnglishAndIsStillReported) {
  settings.language = 99;
  localization->Initialize();
  world.Frames(2);
  EXPECT_EQ(localization->selectedLocale(), "en");
  EXPECT_EQ(localization->Translate("greeting"), "Hello");
  EXPECT_EQ(localization->CurrentLanguage(), static_cast<GameLanguage>(99));
  EXPECT_TRUE(settings.storedLanguages.empty()) << "the stored value is left as it is";
}

TEST_F(LocalizationTest, ALocaleWithoutAReadableTableLoadsEmptyAndNeverLeavesALookupWaiting) {
  settings.language = static_cast<int>(GameLanguage::Spanish);  // a locale, but no file for it
  engine::Task<std::string> text = localization->GetStringAsync("greeting");
  ASSERT_TRUE(Await(text));
  // The failed load still releases the waiting lookup, with the key as its result, and raises the
  // notification once.
  EXPECT_EQ(text.Result(), "greeting");
  EXPECT_EQ(localization->selectedLocale(), "es-ES");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no string table"));
}

TEST_F(LocalizationTest, EachCompletedLoadIsNamedInTheLog) {
  localization->Initialize();
  world.Frames(3);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "localization: en table loaded (4 entries)"));
}

TEST_F(LocalizationTest, AWaitingLookupEndsCancelledWhenTheManagerGoes) {
  engine::Task<std::string> text = localization->GetStringAsync("greeting");
  engine::Object::DestroyImmediate(localization->gameObject());
  // A cancelled task counts as completed, so Await returns true here and the next line tells
  // cancellation from a normal result.
  ASSERT_TRUE(Await(text));
  EXPECT_TRUE(text.IsCanceled());
}

TEST_F(LocalizationTest, AnUnreadableTableLeavesKeysUntranslated) {
  // Replaces the good table the fixture wrote, before Initialize reads it; the array isn't closed,
  // so it can't be parsed.
  world.WriteAsset("localization/en.json", "[1, 2");
  localization->Initialize();
  world.Frames(2);
  // Ready means that loading is over, not that it worked: lookups are answered with their keys
  // from here on.
  EXPECT_EQ(localization->state(), LocalizationManager::LoadState::Ready);
  EXPECT_EQ(localization->Translate("greeting"), "greeting");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not a JSON object"));
}

TEST_F(LocalizationTest, CoreCodeTranslatesThroughTheInstalledService) {
  ASSERT_EQ(LocalizationAccess::Get(), static_cast<LocalizationService*>(localization));
  // Level 4 is looked up as level_title_4. Nothing has called Initialize in this test, so the
  // lookup also has to start the load.
  engine::Task<std::string> title = LevelUtility::GetLevelTextAsync(4);
  ASSERT_TRUE(Await(title));
  EXPECT_EQ(title.Result(), "Level Four");
}

}  // namespace
}  // namespace game
