// The game's string tables: one per locale, each with every key of the English table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

// Loads each locale's table through the asset database and holds it against the English one; a
// file that can't be read gives a null value and unparsable text a discarded one, so the is_object
// checks fail instead of an exception being thrown.
nlohmann::json Table(const std::string& code) {
  const auto text = engine::AssetDatabase::ReadText("localization/" + code + ".json");
  if (!text) return nlohmann::json();
  return nlohmann::json::parse(*text, nullptr, false);
}

TEST(LocaleTablesTest, EveryTableHoldsEveryEnglishKeyWithAText) {
  engine::test::TestWorld world;
  const nlohmann::json english = Table("en");
  ASSERT_TRUE(english.is_object());
  ASSERT_FALSE(english.empty());
  for (const char* code : {"fr-FR", "es-ES", "pt-BR"}) {
    SCOPED_TRACE(code);
    const nlohmann::json table = Table(code);
    ASSERT_TRUE(table.is_object());
    for (auto it = english.begin(); it != english.end(); ++it) {
      // Stops the test at an absent key, since operator[] on a const table needs the key to exist.
      ASSERT_TRUE(table.contains(it.key())) << it.key();
      EXPECT_TRUE(table[it.key()].is_string() && !table[it.key()].get<std::string>().empty()) << it.key();
    }
  }
}

}  // namespace
}  // namespace game
