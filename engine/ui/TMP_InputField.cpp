/*
 * Holds the state behind an editable text and an option list, and pushes that state into linked
 * text components. Setters store first, update the linked text next and raise the change event
 * last, so a listener finds both already current. Typing goes through set_text after an activity
 * check, and marks the field as focused so that EndEdit has an edit to close.
 */
#include "engine/ui/TMP_InputField.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/ui/TextMeshPro.h"

namespace engine {

void TMP_InputField::Show() {
  if (TMP_Text* t = textComponent_.get()) t->set_text(text_);
}

void TMP_InputField::set_text(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  Show();
  onValueChanged_.Invoke(text_);
}

void TMP_InputField::SetTextWithoutNotify(std::string value) {
  text_ = std::move(value);
  Show();
}

void TMP_InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
}

void TMP_InputField::Type(std::string value) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  set_text(std::move(value));
}

void TMP_InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls EndEdit again returns at once.
  focused_ = false;
  onEndEdit_.Invoke(text_);
}

void TMP_InputField::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("text", text_);
  a("textComponent", textComponent_);
}

void TMP_Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back({t});
  value_ = Clamp(value_);
}

void TMP_Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
}

int TMP_Dropdown::Clamp(int v) const {
  // Handled first because std::clamp needs low <= high, and an empty list would give 0 and -1.
  if (options_.empty()) return 0;
  return std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
}

void TMP_Dropdown::set_value(int v) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged_.Invoke(value_);
}

void TMP_Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

void TMP_Dropdown::RefreshShownValue() {
  TMP_Text* caption = captionText_.get();
  if (!caption) return;
  caption->set_text(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)].text);
}

void TMP_Dropdown::Serialize(Archive& a) {
  Selectable::Serialize(a);
  // The archive sees plain strings: filled from the options for writing, turned back into options
  // after reading.
  std::vector<std::string> texts;
  for (const OptionData& o : options_) texts.push_back(o.text);
  a("options", texts);
  if (a.reading()) {
    options_.clear();
    for (std::string& t : texts) options_.push_back({std::move(t)});
  }
  a("value", value_);
  a("captionText", captionText_);
  // Needs the options loaded above; with three options a stored 7 becomes 2.
  value_ = Clamp(value_);
}

}  // namespace engine
