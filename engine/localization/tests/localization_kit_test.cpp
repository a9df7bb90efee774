// The localization kit: locales, the selection and its notification around the initialisation, and
// string tables loading in a later frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization/Localization.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

// Supplies one table per outcome and records each notified code. The locale pt-BR gets no file,
// which serves as the missing table.
class LocalizationKitTest : public ::testing::Test {
 protected:
  LocalizationKitTest() {
    world.UseTempAssets();
    // Two texts and a number: the number must be skipped, leaving two entries.
    world.WriteAsset("strings/en.json", R"({"a": "A", "b": "B", "n": 3})");
    world.WriteAsset("strings/fr-FR.json", R"({"a": "à"})");
    // Broken on purpose, to reach the parser's error path.
    world.WriteAsset("strings/es-ES.json", "{oops");
    // Subscribing alone does not start the initialisation, so each test decides when it begins.
    changedId = LocalizationSettings::SelectedLocaleChanged().Add([this](const Locale* l) {
      changes.push_back(l ? l->Identifier().Code() : "null");
    });
  }
  const Locale* Get(const char* code) { return LocalizationSettings::GetLocale(LocaleIdentifier(code)); }

  test::TestWorld world;
  std::vector<std::string> changes;
  int changedId = 0;
};

TEST_F(LocalizationKitTest, LocalesAreFoundByCodeAndBySystemLanguage) {
  for (const char* code : {"en", "fr-FR", "es-ES", "pt-BR"}) EXPECT_NE(Get(code), nullptr) << code;
  EXPECT_EQ(LocalizationSettings::GetLocale(LocaleIdentifier(SystemLanguage::English)), Get("en"));
  EXPECT_EQ(Get("de-DE"), nullptr);
  EXPECT_EQ(LocalizationSettings::GetLocale(LocaleIdentifier()), nullptr) << "no code matches no locale";
}

TEST_F(LocalizationKitTest, ASelectionBeforeTheInitialisationIsReportedOnceItIsDone) {
  // This selection starts the initialisation, so the call below returns the operation already
  // running, not a new one.
  LocalizationSettings::SetSelectedLocale(Get("fr-FR"));
  EXPECT_EQ(LocalizationSettings::SelectedLocale(), Get("fr-FR"));
  EXPECT_TRUE(changes.empty());
  auto init = LocalizationSettings::InitializationOperation();
  EXPECT_FALSE(init->IsDone());
  // The initialisation needs one yield; two frames leave room for it whatever its place within a
  // frame.
  world.Frames(2);
  EXPECT_TRUE(init->IsDone());
  EXPECT_EQ(changes, std::vector<std::string>{"fr-FR"});

  // The current locale again: it must add nothing, so the list below goes straight from fr-FR to
  // en.
  LocalizationSettings::SetSelectedLocale(Get("fr-FR"));  // no change
  LocalizationSettings::SetSelectedLocale(Get("en"));
  EXPECT_EQ(changes, (std::vector<std::string>{"fr-FR", "en"})) << "after the initialisation, at once";
  // Has the code of an available locale but is a different object. It must be refused, and the
  // earlier selection must stay.
  Locale stranger(LocaleIdentifier("en"), "not the kit's");
  LocalizationSettings::SetSelectedLocale(&stranger);
  EXPECT_EQ(LocalizationSettings::SelectedLocale(), Get("en"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "only an available locale"));
}

TEST_F(LocalizationKitTest, ATableLoadsInALaterFrameForTheSelectedLocale) {
  LocalizationSettings::SetSelectedLocale(Get("en"));
  auto load = LocalizationSettings::GetTableAsync("strings");
  int completions = 0;
  // Added while the load is still running, so it is kept and called once on completion.
  load->AddCompleted([&completions](const auto&) { ++completions; });
  EXPECT_FALSE(load->IsDone());
  world.Frames(2);
  ASSERT_TRUE(load->IsDone());
  EXPECT_EQ(completions, 1);
  // A reference into the operation's result, valid here because the load variable keeps the
  // operation and its table alive.
  const StringTable& table = *load->Result();
  EXPECT_EQ(table.Count(), 2u) << "entries that are not texts are skipped";
  ASSERT_NE(table.GetEntry("a"), nullptr);
  EXPECT_EQ(*table.GetEntry("a"), "A");
  EXPECT_EQ(table.GetEntry("missing"), nullptr);
  // Nothing advances the world after this call, so the second count can only come from inside
  // AddCompleted.
  load->AddCompleted([&completions](const auto&) { ++completions; });
  EXPECT_EQ(completions, 2) << "a handler added after completion runs at once";
}

// Both failures must look alike to a caller: the operation completes, the table is empty and
// exactly one error is logged.
TEST_F(LocalizationKitTest, AnUnreadableTableIsLoggedAndLoadsEmpty) {
  for (const char* code : {"es-ES", "pt-BR"}) {  // malformed, missing
    SCOPED_TRACE(code);
    // Clears the previous pass's error, so the count of one holds for each locale separately.
    world.log().Clear();
    LocalizationSettings::SetSelectedLocale(Get(code));
    auto load = LocalizationSettings::GetTableAsync("strings");
    world.Frames(2);
    // Stops here on failure, since the result is null until the operation is done and the next
    // line dereferences it.
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(load->Result()->Count(), 0u);
    EXPECT_EQ(world.log().Count(LogType::Error), 1);
  }
}

}  // namespace
}  // namespace engine
