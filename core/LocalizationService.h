#pragma once
// Contract of the localization manager: translations, the asynchronous lookup, the current language.
#include <string>
#include <string_view>

#include "core/IGameService.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "ui/GameLanguage.h"

namespace game {

class LocalizationService : public virtual IGameService {
 public:
  // Raised after the language changed; listeners re-read their texts. Add returns the id Remove takes.
  virtual engine::Event<>& LanguageChanged() = 0;
  virtual engine::Task<std::string> GetStringAsync(std::string key) = 0;
  // A key without an entry yields the key itself.
  virtual std::string Translate(std::string_view key) = 0;
  virtual GameLanguage CurrentLanguage() = 0;
};

}  // namespace game
