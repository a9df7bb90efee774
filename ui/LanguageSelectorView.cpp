/*
 * Drives the language selector from a one-time setup and then from button clicks. Start locks the
 * controls and copies the languages and flags, and SetupAsync waits for localization before it
 * shows the current language and unlocks the button. A click steps through the flag pairs from the
 * service's current language, so the view stores no position of its own. Show both updates the
 * widgets and applies the language.
 */
#include "ui/LanguageSelectorView.h"

#include <algorithm>

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/localization/Localization.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/LanguageSelectionService.h"
#include "ui/LocalizationHelpers.h"

namespace game {

void LanguageSelectorView::Serialize(engine::Archive& a) {
  a("displayOnly", displayOnly_);
  a("flagTable", flagTable_);
  a("flagImage", flagImage_);
  a("languageName", languageName_);
  a("button", button_);
  a("hint", hint_);
}

void LanguageSelectorView::Start() {
  // The button stays locked until SetupAsync is through, so no click arrives before localization
  // is ready.
  if (engine::Button* button = button_.get()) button->set_interactable(false);
  if (engine::GameObject* hint = hint_.get()) hint->SetActive(false);
  languages_.assign(LocalizationHelpers::kLanguages.begin(), LocalizationHelpers::kLanguages.end());
  if (const LanguageFlagTable* table = flagTable_.get()) flagsByLanguage_ = table->ToDictionary();
  setupDone_ = false;
  // The raised number marks this run as the newest, and the Ref lets the task notice after its
  // wait that the view is gone.
  engine::Forget(SetupAsync(engine::Ref<LanguageSelectorView>(this), ++setupRun_));
}

engine::Task<> LanguageSelectorView::SetupAsync(engine::Ref<LanguageSelectorView> self, int run) {
  co_await engine::LocalizationSettings::InitializationOperation()->Wait(self->destroyCancellationToken());
  LanguageSelectorView* view = self.get();
  // Run 1 that resumes when setupRun_ is already 2 stops here, so only the newest run fills
  // flagSprites_ and unlocks the button.
  if (!view || view->setupRun_ != run) co_return;
  LocalizationService* localization = LocalizationAccess::Get();
  const GameLanguage current = localization ? localization->CurrentLanguage() : GameLanguage::English;
  view->flagSprites_.clear();
  for (GameLanguage language : view->languages_) {
    // Show also applies the language, so setup sets the current one on the service again, even for
    // a view that only displays.
    if (language == current) view->Show(language);
    engine::Sprite* flag = view->FlagOf(language);
    if (!flag)
      engine::Debug::LogError("LanguageSelectorView '" + view->name() + "': no flag for language " +
                              std::to_string(static_cast<int>(language)));
    // A missing flag is stored as null, which keeps index i of flagSprites_ matched to index i of
    // languages_.
    view->flagSprites_.push_back(flag);
  }
  if (view->displayOnly_) {
    if (engine::Button* button = view->button_.get()) {
      // The display-only button keeps the locked state from Start and is also taken out of focus
      // navigation.
      engine::Navigation none;
      none.mode = engine::Navigation::Mode::None;
      button->set_navigation(none);
    }
  } else {
    if (engine::GameObject* hint = view->hint_.get()) hint->SetActive(true);
    if (engine::Button* button = view->button_.get()) {
      button->set_interactable(true);
      if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(button->gameObject());
    }
  }
  view->setupDone_ = true;
}

engine::Sprite* LanguageSelectorView::FlagOf(GameLanguage language) const {
  for (const auto& [l, sprite] : flagsByLanguage_)
    if (l == language) return sprite;
  return nullptr;
}

void LanguageSelectorView::SelectNext() {
  // With an empty table the wrap below would still read element 0.
  if (flagsByLanguage_.empty()) return;
  LocalizationService* localization = LocalizationAccess::Get();
  const GameLanguage current = localization ? localization->CurrentLanguage() : GameLanguage::English;
  auto at = std::find_if(flagsByLanguage_.begin(), flagsByLanguage_.end(),
                         [current](const auto& p) { return p.first == current; });
  // A current language that is not in the table gives -1, so the step below lands on entry 0. With
  // three entries, index 1 leads to 2, and index 2 gives 3, which wraps to 0.
  const int i = at == flagsByLanguage_.end() ? -1 : static_cast<int>(at - flagsByLanguage_.begin());
  // Wraps at the end of the table (the table, not the sprite list, so a short list never reads past it).
  const size_t next = static_cast<size_t>(i + 1) >= flagsByLanguage_.size() ? 0 : static_cast<size_t>(i + 1);
  Show(flagsByLanguage_[next].first);
}

void LanguageSelectorView::Show(GameLanguage language) {
  if (engine::Image* image = flagImage_.get()) image->set_overrideSprite(FlagOf(language));
  if (engine::TMP_Text* text = languageName_.get()) text->set_text(LocalizationHelpers::DisplayNameOf(language));
  ApplyLanguage(language);
}

void LanguageSelectorView::ApplyLanguage(GameLanguage language) {
  // The cast yields null both when there is no service and when the service lacks this interface,
  // so one branch covers both.
  auto* selection = dynamic_cast<LanguageSelectionService*>(LocalizationAccess::Get());
  if (!selection) {
    engine::Debug::LogError("LanguageSelectorView: no language selection service; the language is unchanged");
    return;
  }
  selection->SetLanguage(language);
}

}  // namespace game
