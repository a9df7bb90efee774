#pragma once
// The language choice, a second interface of the localization service (reached by casting it).
#include "ui/GameLanguage.h"

namespace game {

class LanguageSelectionService {
 public:
  virtual ~LanguageSelectionService() = default;
  virtual void SetLanguage(GameLanguage language) = 0;
};

}  // namespace game
