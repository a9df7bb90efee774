#pragma once
// Locale codes, locale identifiers and display names of the interface languages, read from the
// members' LanguageInfoAttribute.
#include <array>
#include <string>

#include "core/EnumAttributeLookup.h"
#include "engine/localization/Localization.h"
#include "ui/GameLanguage.h"

namespace game {

class LocalizationHelpers {
 public:
  LocalizationHelpers() = delete;

  // Every member, in ascending value order.
  static constexpr std::array<GameLanguage, 4> kLanguages{GameLanguage::English, GameLanguage::French,
                                                          GameLanguage::PortugueseBrazil, GameLanguage::Spanish};

  // The member's own locale code; empty without one (and for a value that names no member).
  static std::string LocaleCodeOf(GameLanguage language) {
    if (!engine::EnumFind(language)) return {};
    const auto info = EnumAttributeLookup::Get<LanguageInfoAttribute>(language);
    return info ? std::string(info->localeCode) : std::string();
  }
  // The member's display name when it has one, else the member's name; the number for a non-member.
  static std::string DisplayNameOf(GameLanguage language) {
    const auto* member = engine::EnumFind(language);
    if (!member) return std::to_string(static_cast<int>(language));
    const auto info = EnumAttributeLookup::Get<LanguageInfoAttribute>(language);
    return info && !info->displayName.empty() ? std::string(info->displayName) : std::string(member->name);
  }
  // Its own code; else the locale of the system language of the same name; else an identifier
  // without code, which matches no locale.
  static engine::LocaleIdentifier LocaleIdOf(GameLanguage language) {
    if (std::string code = LocaleCodeOf(language); !code.empty()) return engine::LocaleIdentifier(code);
    const auto* member = engine::EnumFind(language);
    if (member && member->name == "English") return engine::LocaleIdentifier(engine::SystemLanguage::English);
    return engine::LocaleIdentifier();
  }
};

}  // namespace game
