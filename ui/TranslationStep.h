#pragma once
// The lookup every localized component makes: the translation of a key, awaited; the key itself
// when there is no localization service.
#include <string>

#include "core/LocalizationAccess.h"
#include "engine/core/Debug.h"
#include "engine/core/Task.h"

namespace game {

inline engine::Task<std::string> TranslateKeyAsync(std::string key) {
  LocalizationService* localization = LocalizationAccess::Get();
  if (!localization) {
    engine::Debug::LogError("Localized text: no localization service; '" + key + "' is shown untranslated");
    co_return key;
  }
  co_return co_await localization->GetStringAsync(std::move(key));
}

}  // namespace game
