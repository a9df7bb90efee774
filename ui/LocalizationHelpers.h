#pragma once
// Locale codes and display names of the interface languages.
#include <array>
#include <string>
#include <string_view>

#include "ui/GameLanguage.h"

namespace game {

class LocalizationHelpers {
 public:
  LocalizationHelpers() = delete;

  // Every member, in ascending value order.
  static constexpr std::array<GameLanguage, 4> kLanguages{GameLanguage::English, GameLanguage::French,
                                                          GameLanguage::PortugueseBrazil, GameLanguage::Spanish};

  // The member's own locale code; empty for members without one (English takes the system language's).
  static constexpr std::string_view LocaleCodeOf(GameLanguage language) {
    switch (language) {
      case GameLanguage::French: return "fr-FR";
      case GameLanguage::Spanish: return "es-ES";
      case GameLanguage::PortugueseBrazil: return "pt-BR";
      default: return {};
    }
  }
  // The locale a language selects: its own code, else the system language's ("en"); empty (matching
  // no locale) for a value that names no member.
  static constexpr std::string_view LocaleIdOf(GameLanguage language) {
    if (std::string_view code = LocaleCodeOf(language); !code.empty()) return code;
    return language == GameLanguage::English ? std::string_view("en") : std::string_view();
  }
  static std::string DisplayNameOf(GameLanguage language) {
    switch (language) {
      case GameLanguage::English: return "English";
      case GameLanguage::French: return "French";
      case GameLanguage::Spanish: return "Spanish";
      case GameLanguage::PortugueseBrazil: return "Portuguese (Brazil)";
    }
    return std::to_string(static_cast<int>(language));
  }
};

}  // namespace game
