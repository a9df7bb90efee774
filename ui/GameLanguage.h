#pragma once
// Interface languages, in the engine's system-language numbering. A member without a
// LanguageInfoAttribute is named like the system language whose locale it takes.
#include <array>
#include <string_view>

#include "engine/core/EnumInfo.h"

namespace game {

enum class GameLanguage : int {
  English = 10,
  French = 14,
  PortugueseBrazil = 28,
  Spanish = 34,
};

// Display name and locale code of a language.
struct LanguageInfoAttribute {
  std::string_view displayName;
  std::string_view localeCode;
};

}  // namespace game

template <>
struct engine::EnumTable<game::GameLanguage> {
  using M = engine::EnumMember<game::GameLanguage, std::optional<game::LanguageInfoAttribute>>;
  static constexpr std::array members{
      M{game::GameLanguage::English, "English", std::nullopt},
      M{game::GameLanguage::French, "French", game::LanguageInfoAttribute{"French", "fr-FR"}},
      M{game::GameLanguage::PortugueseBrazil, "PortugueseBrazil",
        game::LanguageInfoAttribute{"Portuguese (Brazil)", "pt-BR"}},
      M{game::GameLanguage::Spanish, "Spanish", game::LanguageInfoAttribute{"Spanish", "es-ES"}},
  };
};
static_assert(engine::EnumTableValid<game::GameLanguage>());
