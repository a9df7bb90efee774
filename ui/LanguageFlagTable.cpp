/*
 * Passes the flag entries through the archive and turns them into ordered pairs of language and
 * sprite, where the first entry of a language wins.
 */
#include "ui/LanguageFlagTable.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "ui/LocalizationHelpers.h"

namespace game {

void LanguageFlagEntry::Serialize(engine::Archive& a) {
  a("label", label);
  // The enum travels as an int; copying it back afterwards is what makes a loaded value take
  // effect.
  int value = static_cast<int>(language);
  a("language", value);
  language = static_cast<GameLanguage>(value);
  a("flag", flag);
}

void LanguageFlagTable::Serialize(engine::Archive& a) { a("entries", entries); }

std::vector<std::pair<GameLanguage, engine::Sprite*>> LanguageFlagTable::ToDictionary() const {
  std::vector<std::pair<GameLanguage, engine::Sprite*>> out;
  for (const LanguageFlagEntry& e : entries) {
    // A linear search over the pairs built so far finds repeats without disturbing the entry order
    // that the selector cycles through.
    if (std::any_of(out.begin(), out.end(), [&e](const auto& p) { return p.first == e.language; })) {
      engine::Debug::LogError("LanguageFlagTable '" + name() + "': language " + std::to_string(static_cast<int>(e.language)) +
                              " is listed twice; the later entry is skipped");
      continue;
    }
    out.emplace_back(e.language, e.flag.get());
  }
  return out;
}

void LanguageFlagTable::OnValidate() {
  for (LanguageFlagEntry& e : entries) e.label = LocalizationHelpers::DisplayNameOf(e.language);
}

}  // namespace game
