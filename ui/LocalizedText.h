#pragma once
// A text whose content is a translated format with one prompt argument: the symbol of a control on a
// gamepad, of an action on other devices, else the name of a prompt key. It translates again when
// the language changes and re-formats when the input device changes. Writes go through the main
// thread's dispatcher; a component destroyed before its write runs is not touched.
#include <string>

#include "core/HubEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/LocalizedTextKeys.h"
#include "ui/PromptActionKey.h"

namespace game {

class LocalizedText : public engine::MonoBehaviour {
 public:
  // Formats the text with the prompt argument of the current device and shows it (after the input
  // holder is there). A bad format is logged and shown as it stands.
  virtual void SetText(std::string format);
  // Translates the key, then SetText.
  void Refresh();
  // Translates `key`, then SetText; finishes once the translation was handed to SetText.
  engine::Task<> SetKeyAsync(std::string key);
  engine::TMP_Text* TextComponent() const { return text_.get(); }
  const std::string& lastText() const { return lastText_; }

  int PromptIdOfControl() const;
  std::string PromptTextOfControl() const;
  int PromptIdOfAction() const;
  std::string PromptTextOfAction() const;
  // The format with the prompt key's name, shown at once.
  void FormatWithKey(const std::string& format);

  void set_textKey(TextKey key) { textKey_ = key; }
  void set_promptControl(PromptControl c) { promptControl_ = c; }
  void set_promptAction(PromptAction a) { promptAction_ = a; }
  void set_promptKey(PromptActionKey k) { promptKey_ = k; }
  void set_forceEditorText(bool v) { forceEditorText_ = v; }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void OnAwakeHook() {}

 private:
  static engine::Task<> SetTextAsync(engine::Ref<LocalizedText> self, std::string format);
  static engine::Task<> TranslateAndSetAsync(engine::Ref<LocalizedText> self, std::string key);
  void OnLanguageChanged();
  void Write(std::string text);

  TextKey textKey_ = TextKey::None;
  bool forceEditorText_ = false;  // "It's force to set the text from editor instead of use the localization key."
  PromptAction promptAction_ = PromptAction::None;
  PromptControl promptControl_ = PromptControl::None;
  PromptActionKey promptKey_ = PromptActionKey::Interact;
  std::string fixedText_;  // shown for TextKey::FixedText
  engine::Ref<engine::TMP_Text> text_;
  std::string lastText_;
  HubToken deviceToken_ = 0;
  int languageToken_ = 0;
};

}  // namespace game
