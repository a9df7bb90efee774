#pragma once
// A set of action maps and control schemes, loaded from a ".inputactions" JSON file under assets/.
//
// File format (the engine's own .inputactions JSON):
// {"name": "GameControls",
//  "maps": [{"name": "Player",
//            "actions": [{"name": "Move", "type": "Value", "expectedControlType": "Vector2"}],
//            "bindings": [{"path": "<Gamepad>/leftStick", "action": "Move", "groups": "Gamepad"},
//                         {"name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true},
//                         {"name": "up", "path": "<Keyboard>/w", "action": "Move", "groups": "Keyboard&Mouse",
//                          "isPartOfComposite": true}, ...]}],
//  "controlSchemes": [{"name": "Gamepad", "bindingGroup": "Gamepad",
//                      "devices": [{"devicePath": "<Gamepad>", "isOptional": false}]}]}
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlScheme.h"

namespace engine {

class InputDevice;

class InputActionAsset : public ScriptableObject {
 public:
  InputActionAsset();
  ~InputActionAsset() override;

  std::vector<InputActionMap*> actionMaps() const;
  const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
  // By name, case-insensitive; null when missing.
  const InputControlScheme* FindControlScheme(std::string_view name) const;
  // By name (case-insensitive) or id. Missing: null, or ArgumentException when asked to throw.
  InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
  // "Map/Action", or an action name searched in every map in order.
  InputAction* FindAction(std::string_view nameOrPath, bool throwIfNotFound = false) const;
  // A new map; an existing name is refused (null, with an error logged).
  InputActionMap* AddActionMap(std::string name);
  void AddControlScheme(InputControlScheme scheme);

  void Enable();
  void Disable();
  bool enabled() const;

  // Only bindings of this group resolve (bindings without a group then don't); nullopt: all.
  const std::optional<std::string>& bindingMask() const { return bindingMask_; }
  void set_bindingMask(std::optional<std::string> group);
  // Bindings resolve only to controls of these devices; nullopt: every added device.
  const std::optional<std::vector<InputDevice*>>& devices() const { return devices_; }
  void set_devices(std::optional<std::vector<InputDevice*>> devices);
  // Both at once: enabled actions are resolved again once.
  void SetDevicesAndBindingMask(std::optional<std::vector<InputDevice*>> devices, std::optional<std::string> group);

  // Builds an asset from the JSON text; problems are logged with `source` in the message.
  // Null only when the text is not a JSON object.
  static std::unique_ptr<InputActionAsset> LoadFromJson(std::string_view json, std::string_view source = "input actions");
  // A runtime asset owned by the world (destroyed at world reset); null on bad JSON.
  static InputActionAsset* FromJson(std::string_view json);
  std::string ToJson() const;

  // Engine internals.
  void Serialize(Archive& a) override;
  long long maskGeneration() const { return maskGeneration_; }

 private:
  void Clear();
  void ReResolveEnabled();
  bool Build(const nlohmann::ordered_json& doc, std::string_view source, std::vector<std::string>& problems);
  nlohmann::ordered_json ToJsonValue() const;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> schemes_;
  std::optional<std::string> bindingMask_;
  std::optional<std::vector<InputDevice*>> devices_;
  long long maskGeneration_ = 0;
};

}  // namespace engine
