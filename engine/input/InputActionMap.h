#pragma once
// A named set of actions enabled and disabled together ("Player", "Menu").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine {

class InputActionAsset;

class InputActionMap {
 public:
  explicit InputActionMap(std::string name = "");
  ~InputActionMap();
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset* asset() const { return asset_; }
  std::vector<InputAction*> actions() const;
  // By name (case-insensitive) or id. Missing: null, or ArgumentException when asked to throw.
  InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
  // A new action; an existing name is refused (null, with an error logged).
  InputAction* AddAction(std::string name, InputActionType type = InputActionType::Value, std::string binding = "",
                         std::string interactions = "", std::string processors = "",
                         std::string expectedControlType = "");

  void Enable();
  void Disable();
  // True while any of its actions is enabled.
  bool enabled() const;
  // Every binding of every action, in action order.
  std::vector<InputBinding> bindings() const;
  // "GameControls:Player"
  std::string ToString() const;

  // Raised for every phase callback of any of the map's actions, after the action's own.
  InputCallbackList<InputAction::CallbackContext&> actionTriggered;

  // Engine internals.
  void SetAsset(InputActionAsset* a) { asset_ = a; }
  void SetId(std::string id) { id_ = std::move(id); }

 private:
  std::string name_, id_;
  InputActionAsset* asset_ = nullptr;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace engine
