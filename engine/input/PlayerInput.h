#pragma once
// One player's input: an action asset, its current action map and its control scheme.
//
// On enable the player is given a control scheme (the default one when its devices are there, else the
// first whose devices are there) and the devices it needs; the asset then resolves only that scheme's
// bindings on those devices. With one player and auto-switching on, the first actuation of a device the
// player does not have switches to a scheme that uses it, raising onControlsChanged once; the input that
// caused the switch reaches the actions. Losing a device of the scheme switches to another possible
// scheme. The scheme is also assigned on first read of currentControlScheme(), so a component that
// awakes before this one's OnEnable already sees it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputCallbackList.h"

namespace engine {

class InputDevice;

class PlayerInput : public MonoBehaviour {
 public:
  PlayerInput();
  ~PlayerInput() override;

  InputActionAsset* actions() const { return actions_.get(); }
  // Replaces the asset; while enabled the old one is released and the new one set up at once.
  void set_actions(InputActionAsset* asset);
  const std::string& defaultControlScheme() const { return defaultControlScheme_; }
  void set_defaultControlScheme(std::string s) { defaultControlScheme_ = std::move(s); }
  const std::string& defaultActionMap() const { return defaultActionMap_; }
  void set_defaultActionMap(std::string m) { defaultActionMap_ = std::move(m); }
  bool neverAutoSwitchControlSchemes() const { return neverAutoSwitch_; }
  void set_neverAutoSwitchControlSchemes(bool v) { neverAutoSwitch_ = v; }

  // Empty when the asset has no schemes or none fits the devices.
  std::string currentControlScheme();
  // Switches to a scheme by name with the devices it needs; false (nothing changes) when it can't.
  bool SwitchCurrentControlScheme(std::string_view scheme);
  // The devices the player has.
  std::vector<InputDevice*> devices();

  InputActionMap* currentActionMap() const;
  // Disables the old map (actions in progress are canceled) and enables the new one when input is active.
  void set_currentActionMap(InputActionMap* map);
  // By map name or id; an unknown name logs an error and changes nothing.
  void SwitchCurrentActionMap(std::string_view mapNameOrId);

  bool inputIsActive() const { return inputActive_; }
  // Enables the current map (or the default map when there is none yet).
  void ActivateInput();
  void DeactivateInput();

  int playerIndex() const;
  // Enabled players, in the order they were enabled.
  static std::vector<PlayerInput*> all();
  static PlayerInput* GetPlayerByIndex(int index);

  InputCallbackList<PlayerInput&> onControlsChanged;
  InputCallbackList<PlayerInput&> onDeviceLost;
  InputCallbackList<PlayerInput&> onDeviceRegained;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 // Engine internals: the input system reports device use and changes.
 public:
  void OnDeviceActivity(InputDevice* device);
  void OnDeviceAdded(InputDevice* device);
  void OnDeviceRemoved(InputDevice* device);

 private:
  void EnsureUser();
  void ReleaseUser();
  bool ActivateScheme(const InputControlScheme& scheme, InputDevice* preferred, bool& changed);
  bool Satisfiable(const InputControlScheme& scheme) const;
  const InputControlScheme* FirstSatisfiable(InputDevice* mustSupport) const;
  void ApplyPairing();
  bool Paired(const InputDevice* d) const;

  Ref<InputActionAsset> actions_;
  std::string defaultControlScheme_, defaultActionMap_;
  bool neverAutoSwitch_ = false;
  std::string currentScheme_;
  std::vector<InputDevice*> paired_;
  InputActionMap* currentMap_ = nullptr;
  bool inputActive_ = false;
  bool userAssigned_ = false;
  bool componentEnabled_ = false;
};

}  // namespace engine
