#pragma once
// A button prompt's text that follows the device kind: keyboard texts for the keyboard-and-mouse
// scheme, gamepad texts and glyphs for the gamepad; other schemes keep the text shown before.
#include <optional>
#include <string_view>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class InputPromptLabel : public engine::MonoBehaviour {
 public:
  // The controls a prompt names.
  static constexpr int kInteractControl = 7;
  static constexpr int kSwitchWeaponControl = 11;
  static constexpr int kAimControl = 15;
  static constexpr std::string_view kKeyboardInteract = "E";
  static constexpr std::string_view kKeyboardSwitchWeapon = "Q";
  static constexpr std::string_view kKeyboardAim = "RMB";
  static constexpr std::string_view kGamepadInteract = "<sprite name=\"ButtonSouth\">";
  // The glyphs of the gamepad's switch-weapon and aim controls.
  static constexpr int kSwitchWeaponGlyph = 3;
  static constexpr int kAimGlyph = 1;
  // Any other control id.
  static constexpr std::string_view kDefaultText = "?";

  // The text for a kind and control id; nothing for a kind that keeps the label as it is.
  static std::optional<std::string_view> TextFor(int kind, int controlId);

  void SetFill(float amount);
  // Sets the label from the holder's current kind; without a holder nothing changes.
  void Refresh();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<InputPromptLabel>& t);

  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::TMP_Text> label;
  int controlId = kInteractControl;

 private:
  void OnDeviceChanged(int kind);
  void Subscribe();
  void Unsubscribe();
  bool reportedNoHolder_ = false;
  bool started_ = false;
};

}  // namespace game
