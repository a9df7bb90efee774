#pragma once
// A button caption: the translated title, with the symbol of the button's control after a separator
// while a gamepad (or a pointer device) drives the game. Translates again when the language changes
// and re-applies the caption when the input device changes. Disabling it removes every click
// listener of the object's button, so listeners added by code are added again at every enable.
#include <functional>
#include <string>

#include "core/HubEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/LocalizedTextKeys.h"

namespace engine {
class Component;
}

namespace game {

class LocalizedButtonText : public engine::MonoBehaviour {
 public:
  static constexpr int kNoPrompt = 4;

  // Shows the caption with the prompt rule of the current device (after the input holder is there).
  void SetText(std::string caption);
  void Refresh();
  // Translates `key`, then SetText.
  engine::Task<> SetKeyAsync(std::string key);
  // Caption, separator and the control's symbol at once (the caption alone for no prompt), whatever the device.
  void SetCaptionWithPrompt(const std::string& caption);
  // The caption as it is.
  void SetLabel(const std::string& caption);
  // Adds the action to the click event of the button on the component's object; false without one.
  static bool AddClickListener(engine::Component* component, std::function<void()> action);

  engine::TMP_Text* label() const { return label_.get(); }
  const std::string& lastText() const { return lastText_; }
  void set_titleKey(ButtonTitleKey k) { titleKey_ = k; }
  void set_controlId(int id) { controlId_ = id; }
  void set_forceScriptTitle(bool v) { forceScriptTitle_ = v; }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static engine::Task<> SetTextAsync(engine::Ref<LocalizedButtonText> self, std::string caption);
  static engine::Task<> TranslateAndSetAsync(engine::Ref<LocalizedButtonText> self, std::string key);
  std::string WithPrompt(const std::string& caption) const;
  void Write(std::string text);

  engine::Ref<engine::TMP_Text> label_;
  ButtonTitleKey titleKey_ = ButtonTitleKey::None;
  bool forceScriptTitle_ = false;  // "It's force to set the button title from a script instead of use the localization key."
  int controlId_ = kNoPrompt;
  std::string separator_ = " ";
  std::string lastText_;
  HubToken deviceToken_ = 0;
  int languageToken_ = 0;
};

}  // namespace game
