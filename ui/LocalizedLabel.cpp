/*
 * Refresh reads the key, waits for its translation and hands the result to ApplyText, which the
 * derived class supplies; OnEnable and each language change start this path.
 */
#include "ui/LocalizedLabel.h"

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "ui/TranslationStep.h"

namespace game {

void LocalizedLabel::Serialize(engine::Archive& a) { a("key", key_); }

std::string LocalizedLabel::Key() const { return key_.empty() ? gameObject()->name() : key_; }

void LocalizedLabel::OnEnable() {
  if (LocalizationService* localization = LocalizationAccess::Get()) {
    // Removing first keeps one subscription if OnEnable runs again without OnDisable.
    localization->LanguageChanged().Remove(languageToken_);
    languageToken_ = localization->LanguageChanged().Add([self = engine::Ref<LocalizedLabel>(this)] {
      if (LocalizedLabel* l = self.get()) l->Refresh();
    });
  }
  // Runs even without a localization service, and catches up with a language change missed while
  // disabled.
  Refresh();
}

void LocalizedLabel::OnDisable() {
  if (LocalizationService* localization = LocalizationAccess::Get()) localization->LanguageChanged().Remove(languageToken_);
  languageToken_ = 0;
}

void LocalizedLabel::Refresh() { engine::Forget(RefreshAsync(engine::Ref<LocalizedLabel>(this), Key())); }

engine::Task<> LocalizedLabel::RefreshAsync(engine::Ref<LocalizedLabel> self, std::string key) {
  std::string translation = co_await TranslateKeyAsync(std::move(key));
  if (LocalizedLabel* l = self.get()) l->ApplyText(std::move(translation));
}

}  // namespace game
