/*
 * Fills a pool of buttons with the offered choices and hands a click back to the caller. A
 * button's own active flag is the only record of whether it is taken, and the methods that show,
 * hide or look for buttons share that state. ShowChoices clears the pool and takes one free button
 * per choice, and a click empties the pool before the caller hears of it. Moving the input
 * selection to the first button is a separate step that waits for the input holder.
 */
#include "story/DialogChoicePanel.h"

#include "audio_fx/MaterialInstanceFloat.h"
#include "core/PlatformContext.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextMeshPro.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

namespace {
// Text that is all white space gives an empty string. For " Yes \n" the first kept position is 1
// and the last is 3, so 3 - 1 + 1 = 3 characters remain: "Yes".
std::string Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(kSpace) - first + 1));
}
}  // namespace

void DialogChoicePanel::Serialize(engine::Archive& a) {
  a("prefixes", prefixes);
  a("buttons", buttons);
}

// The choice's own index picks the prefix, not the button it lands on. With the default prefixes,
// index 1 and " Go " give "2. Go", while index 3 or a negative index gives "Go".
std::string DialogChoicePanel::Label(const std::vector<std::string>& prefixes, const engine::ink::Choice& choice) {
  const std::string text = Trim(choice.text);
  if (choice.index < 0 || choice.index >= static_cast<int>(prefixes.size())) return text;
  return prefixes[static_cast<size_t>(choice.index)] + std::string(kLabelSeparator) + text;
}

void DialogChoicePanel::SetText(engine::Button* button, const std::string& text) {
  // The callers set the text before they activate the button, so the search passes true to take in
  // inactive children.
  if (auto* t = button->gameObject()->GetComponentInChildren<engine::TMP_Text>(true)) t->set_text(text);
}

void DialogChoicePanel::ShowChoices(const std::vector<engine::ink::Choice>& choices, Selected onSelected) {
  HideAll();
  for (const engine::ink::Choice& choice : choices) {
    engine::Button* button = FirstFree();
    if (!button) continue;
    SetText(button, Label(prefixes, choice));
    // Activating marks the button as taken; without it FirstFree would return the same button for
    // the next choice.
    button->gameObject()->SetActive(true);
    const engine::Ref<DialogChoicePanel> self(this);
    // The choice is captured by value, since the caller's list may be gone by the time of the
    // click.
    button->onClick().AddListener([self, choice, onSelected] {
      // The buttons are freed before the callback runs, so it may offer the next choices on them;
      // in the other order HideAll would wipe those.
      if (DialogChoicePanel* panel = self.get()) panel->HideAll();
      if (onSelected) onSelected(choice);
    });
  }
}

void DialogChoicePanel::HideAll() {
  for (const auto& b : buttons)
    if (engine::Button* button = b.get()) {
      // A button is reused for later choices, and a listener left on it would report the old
      // choice as well.
      button->onClick().RemoveAllListeners();
      button->gameObject()->SetActive(false);
    }
}

// Reads each button's own flag, so it can be true while the panel object itself is inactive.
bool DialogChoicePanel::AnyVisible() const {
  for (const auto& b : buttons)
    if (b && b->gameObject()->activeSelf()) return true;
  return false;
}

engine::Button* DialogChoicePanel::FirstFree() const {
  for (const auto& b : buttons)
    if (b && !b->gameObject()->activeSelf()) return b.get();
  return nullptr;
}

// Adds no click listener; one the caller adds lasts until the next HideAll.
engine::Button* DialogChoicePanel::ShowButton(const std::string& text) {
  engine::Button* button = FirstFree();
  if (!button) return nullptr;
  SetText(button, text);
  button->gameObject()->SetActive(true);
  return button;
}

void DialogChoicePanel::Show() { gameObject()->SetActive(true); }
void DialogChoicePanel::Hide() { gameObject()->SetActive(false); }

void DialogChoicePanel::SelectFirstAsync() {
  const bool portrait =
      (platform_ ? *platform_ : static_cast<const IPlatformContext&>(PlatformContext::Instance())).IsPortrait();
  if (portrait) return;
  engine::Forget(SelectFirst(destroyCancellationToken()));
}

engine::Task<> DialogChoicePanel::SelectFirst(engine::CancellationToken token) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(token);
  // The wait may end after this component is destroyed, so cancellation is checked before the
  // button list is touched.
  if (!holder || token.IsCancellationRequested() || buttons.empty()) co_return;
  engine::Button* first = buttons.front().get();
  if (!first) co_return;
  holder->SelectObject(first->gameObject());
  // Every button is restored first and the highlight comes last, because the loop includes the
  // first button and would undo it.
  for (const auto& b : buttons)
    if (b)
      if (auto* m = b->gameObject()->GetComponent<MaterialInstanceFloat>()) m->RestoreSource();
  if (auto* m = first->gameObject()->GetComponent<MaterialInstanceFloat>()) m->ApplyHighlight();
}

}  // namespace game
