#pragma once
// Text entry and option lists on a canvas, headless.
//
// TMP_InputField: the text being edited, its change and end-of-edit events. SetText from code raises
// onValueChanged (not onEndEdit); EndEdit (the player's enter or leaving the field) raises onEndEdit
// with the text. A field that is not interactable takes no edit.
// TMP_Dropdown: a list of options (texts), the chosen index and its change event; values outside the
// list are clamped to it; an empty list holds value 0.
// Scene fields: TMP_InputField {"text", "textComponent"}; TMP_Dropdown {"options": ["a", "b"], "value",
// "captionText"}.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/UnityEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class TMP_Text;

class TMP_InputField : public Selectable {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string value);
  void SetTextWithoutNotify(std::string value);
  TMP_Text* textComponent() const { return textComponent_.get(); }
  void set_textComponent(TMP_Text* t) { textComponent_ = t; }
  bool isFocused() const { return focused_; }
  // The player starts typing into the field (nothing while not active and interactable).
  void ActivateInputField();
  // The player's typing: the text so far.
  void Type(std::string value);
  // The edit ends: onEndEdit with the text.
  void EndEdit();
  UnityEvent<std::string>& onValueChanged() { return onValueChanged_; }
  UnityEvent<std::string>& onEndEdit() { return onEndEdit_; }

  void Serialize(Archive& a) override;

 private:
  void Show();
  std::string text_;
  Ref<TMP_Text> textComponent_;
  bool focused_ = false;
  UnityEvent<std::string> onValueChanged_;
  UnityEvent<std::string> onEndEdit_;
};

class TMP_Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
  };

  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when it changes.
  void set_value(int v);
  void SetValueWithoutNotify(int v);
  // The caption shows the chosen option's text.
  void RefreshShownValue();
  TMP_Text* captionText() const { return captionText_.get(); }
  void set_captionText(TMP_Text* t) { captionText_ = t; }
  UnityEvent<int>& onValueChanged() { return onValueChanged_; }

  void Serialize(Archive& a) override;

 private:
  int Clamp(int v) const;
  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<TMP_Text> captionText_;
  UnityEvent<int> onValueChanged_;
};

}  // namespace engine
