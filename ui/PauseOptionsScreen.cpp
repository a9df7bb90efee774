/*
 * Runs the pause menu of a level: opening it stops game time, and resuming, restarting or giving
 * up lets time run again. OnStartHook connects the menu's buttons and the level chooser,
 * ShowPauseButton connects the pause button, and OnDestroyed disconnects them all. Level choice
 * and upgrade points are written straight into the current progress record, and the labels are
 * refreshed from there. Services are looked up at each use, and a missing one skips its step or
 * gives a default.
 */
#include "ui/PauseOptionsScreen.h"

#include <charconv>
#include <cctype>
#include <limits>

#include "characters/DamageInfo.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/LevelUtility.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TMP_InputField.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

namespace {

// The pointer leads into the current record itself, so a write through it changes the progress.
// Callers fetch it anew each time and don't keep it.
ProgressCounters* Counters() {
  IProgressService* records = screens::ProgressRecords();
  return records ? &records->CurrentRecord().Counters : nullptr;
}

// A whole number with surrounding white space and a leading sign allowed; nothing else.
bool ParseWhole(const std::string& text, long long& out) {
  // The range from b to e shrinks from both ends, so " +12 " leaves "12". The cast to unsigned
  // char is needed because isspace is undefined for negative char values.
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars takes a minus sign but not a plus, so the plus is skipped by hand.
  if (b < e && text[b] == '+') ++b;
  if (b == e) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  auto [ptr, ec] = std::from_chars(first, last, out);
  // Both checks are needed: an overflowing number sets ec, while "12a" parses as 12 and stops
  // short of the end.
  return ec == std::errc() && ptr == last;
}

}  // namespace

// Sets only the first layout element and leaves the buttons alone. The chooser gets its entries
// and listener later, in PrepareChooser.
void PauseOptionsScreen::set_parts(engine::GameObject* root, engine::TMP_Text* counter, engine::TMP_InputField* field,
                                   engine::TMP_Dropdown* chooser, engine::TMP_Text* toggleLabel,
                                   engine::RectTransform* layout) {
  pauseRoot_ = root;
  counterText_ = counter;
  inputField_ = field;
  levelChooser_ = chooser;
  toggleLabel_ = toggleLabel;
  layoutElements_[0] = layout;
}

void PauseOptionsScreen::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("pauseButton", pauseButton_);
  a("pauseRoot", pauseRoot_);
  // The slot order is fixed: OnStartHook binds actions by these indexes, and ShowEditObjects
  // switches slots 6 and 7.
  a("resumeButton", buttons_[0]);
  a("restartButton", buttons_[1]);
  a("giveUpButton", buttons_[2]);
  a("optionsButton", buttons_[3]);
  a("toolActionButton", buttons_[4]);
  a("layoutToggleButton", buttons_[5]);
  a("editButton", buttons_[6]);
  a("commitButton", buttons_[7]);
  a("counterText", counterText_);
  a("inputField", inputField_);
  a("levelChooser", levelChooser_);
  a("listedLevelButton", listedLevelButton_);
  a("toolButton", toolButton_);
  a("toggleLabel", toggleLabel_);
  a("layoutElementA", layoutElements_[0]);
  a("layoutElementB", layoutElements_[1]);
}

// The listener id is stored under the button's own slot so that OnDestroyed can pair them again.
// An absent button leaves its slot as it was.
void PauseOptionsScreen::Listen(int slot, engine::Button* b, std::function<void()> fn) {
  if (b) listeners_[static_cast<size_t>(slot)] = b->onClick().AddListener(std::move(fn));
}

void PauseOptionsScreen::OnStartHook() {
  Listen(0, buttons_[0].get(), [this] { Resume(); });
  Listen(1, buttons_[1].get(), [this] { RestartLevel(); });
  Listen(2, buttons_[2].get(), [this] { GiveUp(); });
  Listen(3, buttons_[3].get(), [] { OpenOptions(); });
  Listen(4, buttons_[4].get(), [this] { RunToolAction(); });
  Listen(5, buttons_[5].get(), [this] { ToggleLayout(); });
  Listen(6, buttons_[6].get(), [this] { BeginEdit(); });
  Listen(7, buttons_[7].get(), [this] { CommitEdit(); });
  PrepareChooser();
  ShowPauseButton();
}

void PauseOptionsScreen::OnDestroyed() {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (engine::Button* b = buttons_[i].get(); b && listeners_[i]) b->onClick().RemoveListener(listeners_[i]);
  // Slot 8 lies past the menu's buttons and belongs to the pause button, which ShowPauseButton
  // connects.
  if (engine::Button* b = pauseButton_.get(); b && listeners_[8]) b->onClick().RemoveListener(listeners_[8]);
  if (engine::TMP_Dropdown* d = levelChooser_.get(); d && chooserListener_) d->onValueChanged().RemoveListener(chooserListener_);
  listeners_ = {};
}

void PauseOptionsScreen::PrepareChooser() {
  engine::TMP_Dropdown* chooser = levelChooser_.get();
  if (!chooser) return;
  // The entry index is the level number.
  std::vector<std::string> entries{kFirstChooserEntry};
  // Entry 0 is the fixed first text, so the entry for level 3 lands at index 3 and ChooseLevel can
  // store the index unchanged.
  for (int level = 1; level <= kLevelCount; ++level) entries.push_back(std::to_string(level));
  chooser->ClearOptions();
  chooser->AddOptions(entries);
  // Set without notifying, so showing the stored level doesn't write it back as a new choice.
  if (IProgressService* records = screens::ProgressRecords()) chooser->SetValueWithoutNotify(records->Level());
  // Removing the earlier listener keeps a repeated call from storing each choice twice.
  if (chooserListener_) chooser->onValueChanged().RemoveListener(chooserListener_);
  chooserListener_ = chooser->onValueChanged().AddListener([this](int index) { ChooseLevel(index); });
}

void PauseOptionsScreen::ChooseLevel(int index) {
  if (IProgressService* records = screens::ProgressRecords()) records->CurrentRecord().Level = index;
}

// The time scale is left alone here; Resume is what sets it back to 1.
void PauseOptionsScreen::HidePauseAndButton() {
  screens::SetActive(pauseRoot_.get(), false);
  if (engine::Button* b = pauseButton_.get()) b->gameObject()->SetActive(false);
}

void PauseOptionsScreen::ShowPauseButton() {
  engine::Button* b = pauseButton_.get();
  if (!b) return;
  b->gameObject()->SetActive(true);
  // This method can run again after the button was hidden, and without the removal one click would
  // then open the pause twice.
  if (listeners_[8]) b->onClick().RemoveListener(listeners_[8]);
  listeners_[8] = b->onClick().AddListener([this] { OpenPause(); });
}

void PauseOptionsScreen::OpenPause() {
  // Counter, buttons and level are brought up to date before the root is shown, because they may
  // have changed since the last pause.
  RefreshCounter();
  RefreshButtons();
  if (engine::TMP_Dropdown* chooser = levelChooser_.get())
    if (IProgressService* records = screens::ProgressRecords()) chooser->SetValueWithoutNotify(records->Level());
  screens::SetActive(pauseRoot_.get(), true);
  engine::Time::set_timeScale(0.f);
}

void PauseOptionsScreen::Resume() {
  screens::SetActive(pauseRoot_.get(), false);
  // The scale returns to 1, not to whatever value it had before the pause.
  engine::Time::set_timeScale(1.f);
}

void PauseOptionsScreen::RestartLevel() {
  // Time runs again before the scene changes.
  Resume();
  // The last progress step is undone before the active scene is loaded again.
  if (IProgressService* records = screens::ProgressRecords()) records->UndoLast();
  if (SceneNavigationService* nav = screens::Navigation()) nav->LoadSceneWithLoadingScreen(screens::ActiveBuildIndex());
}

void PauseOptionsScreen::GiveUp() {
  engine::GameObject* player = engine::GameObject::FindWithTag(kPlayerTag);
  LevelledVitals* vitals = player ? player->GetComponent<LevelledVitals>() : nullptr;
  if (vitals) {
    DamageInfo hit;
    // The hit equals the maximum health, not what is left: with 120 maximum and 35 remaining it
    // carries 120.
    hit.Amount = vitals->MaxHealth();
    hit.IsCritical = false;
    hit.AttackType = kLethalAttackType;
    const engine::Ref<engine::GameObject> source(player);
    // Hit receivers are told first and damage receivers in a second pass. The source Ref is tested
    // before each call because an earlier receiver may have destroyed the player.
    for (engine::MonoBehaviour* mb : player->GetComponents<engine::MonoBehaviour>())
      if (auto* r = dynamic_cast<IHitReceiver*>(mb); r && source) r->OnHit(player, hit, engine::Vector3(0, 0, 0));
    for (engine::MonoBehaviour* mb : player->GetComponents<engine::MonoBehaviour>())
      if (auto* r = dynamic_cast<IDamageReceiver*>(mb); r && source) r->OnDamaged(player, hit);
  }
  // Reached without a player or vitals too, so the menu closes in either case.
  Resume();
}

void PauseOptionsScreen::RunToolAction() {
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  // The panel has to be open and also offer the tool interface; otherwise nothing runs and the
  // pause stays up.
  auto* tool = panels ? dynamic_cast<IPauseToolPanel*>(panels->GetOpenPanel(UiPanelIds::PauseTools)) : nullptr;
  if (!tool) return;
  // The tool runs before Resume, so it starts while the pause is still in force.
  tool->RunTool();
  Resume();
}

// The pause root and the time scale stay as they are, so the options open over a stopped game.
void PauseOptionsScreen::OpenOptions() {
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get()) panels->Open(UiPanelIds::Options);
}

void PauseOptionsScreen::RefreshCounter() {
  ProgressCounters* counters = Counters();
  if (engine::TMP_Text* t = counterText_.get()) t->set_text(counters ? std::to_string(counters->UpgradePoints) : "0");
}

// Counter and edit button give way to field and commit button, so just one of the two pairs is
// switched on.
void PauseOptionsScreen::ShowEditObjects(bool editing) {
  if (engine::TMP_Text* t = counterText_.get()) t->gameObject()->SetActive(!editing);
  if (engine::Button* b = buttons_[6].get()) b->gameObject()->SetActive(!editing);
  if (engine::TMP_InputField* f = inputField_.get()) f->gameObject()->SetActive(editing);
  if (engine::Button* b = buttons_[7].get()) b->gameObject()->SetActive(editing);
}

void PauseOptionsScreen::BeginEdit() {
  // The field starts from the text on the counter label, without raising its change event.
  if (engine::TMP_InputField* f = inputField_.get()) f->SetTextWithoutNotify(counterText_ ? counterText_->text() : "");
  ShowEditObjects(true);
}

bool PauseOptionsScreen::CommitEdit() {
  engine::TMP_InputField* f = inputField_.get();
  long long value = 0;
  // Each failed check returns before anything is written, leaving the field open with its text for
  // another try.
  if (!f || !ParseWhole(f->text(), value)) return false;
  // The counter is unsigned: a value it cannot hold is not a number of points either.
  if (value < 0 || value > static_cast<long long>(std::numeric_limits<uint32_t>::max())) return false;
  ProgressCounters* counters = Counters();
  if (!counters) return false;
  // The range check makes this cast exact: 4294967295 is stored as it is, while 4294967296 would
  // have wrapped to 0.
  counters->UpgradePoints = static_cast<uint32_t>(value);
  ShowEditObjects(false);
  RefreshCounter();
  RefreshButtons();
  return true;
}

void PauseOptionsScreen::ToggleLayout() {
  for (size_t i = 0; i < layoutElements_.size(); ++i) {
    engine::RectTransform* r = layoutElements_[i].get();
    if (!r) continue;
    if (layoutExpanded_) {
      // The size is saved at the moment of collapsing, so a 300 by 80 element goes to 0 by 0 and
      // comes back as 300 by 80, each element from its own slot.
      storedLayout_[i] = r->sizeDelta();
      r->set_sizeDelta({0, 0});
    } else {
      r->set_sizeDelta(storedLayout_[i]);
    }
  }
  // Flipped after the loop so that all elements go the same way, and before RefreshButtons, which
  // picks the label's key from it.
  layoutExpanded_ = !layoutExpanded_;
  RefreshCounter();
  RefreshButtons();
}

void PauseOptionsScreen::RefreshButtons() {
  screens::SetActive(listedLevelButton_.get(), LevelUtility::IsCurrentLevelListed());
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  // The tool button shows only while the tool panel is open, which RunToolAction also requires.
  screens::SetActive(toolButton_.get(), panels && panels->GetOpenPanel(UiPanelIds::PauseTools));
  if (engine::TMP_Text* label = toggleLabel_.get()) {
    LocalizationService* loc = screens::Localization();
    const char* key = layoutExpanded_ ? kExpandedKey : kCollapsedKey;
    // Without a localization service the label shows the key itself.
    label->set_text(loc ? loc->Translate(key) : std::string(key));
  }
}

}  // namespace game
