/*
 * Gives a player a control scheme and devices, and narrows its action asset to them. EnsureUser
 * makes the first choice, ActivateScheme picks the devices, and ApplyPairing hands the result to
 * the asset. Later device use, additions and removals arrive through the OnDevice methods, which
 * may choose again and raise callbacks. Three flags are tracked apart: whether the component is
 * enabled, whether a scheme has been assigned, and whether input is active.
 */
#include "engine/input/PlayerInput.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// The list is allocated once and never freed, so a PlayerInput destroyed during program exit can
// still remove itself from it.
std::vector<Ref<PlayerInput>>& Enabled() {
  static auto* list = new std::vector<Ref<PlayerInput>>();
  return *list;
}
}  // namespace

PlayerInput::PlayerInput() {
  onControlsChanged.set_label("'onControlsChanged' callbacks of PlayerInput");
  onDeviceLost.set_label("'onDeviceLost' callbacks of PlayerInput");
  onDeviceRegained.set_label("'onDeviceRegained' callbacks of PlayerInput");
}

PlayerInput::~PlayerInput() {
  std::erase_if(Enabled(), [this](const Ref<PlayerInput>& r) { return r.getUnchecked() == this; });
}

// Only the configuration is stored. The current scheme, paired devices and current map are worked
// out again at run time.
void PlayerInput::Serialize(Archive& a) {
  a("actions", actions_);
  a("defaultControlScheme", defaultControlScheme_);
  a("defaultActionMap", defaultActionMap_);
  a("neverAutoSwitchControlSchemes", neverAutoSwitch_);
}

// --- lifecycle ------------------------------------------------------------------------------

void PlayerInput::OnEnable() {
  componentEnabled_ = true;
  auto& list = Enabled();
  std::erase_if(list, [](const Ref<PlayerInput>& r) { return !r; });
  list.emplace_back(this);
  InputSystem::RegisterPlayerInput(this);
  // The scheme comes before activation so the action map is enabled with the right devices and
  // bindings. If an early read of currentControlScheme() already assigned one, this does nothing.
  EnsureUser();
  ActivateInput();
}

void PlayerInput::OnDisable() {
  // Runs in the reverse order of OnEnable: the map is disabled before the asset loses its device
  // and binding limits.
  DeactivateInput();
  ReleaseUser();
  componentEnabled_ = false;
  std::erase_if(Enabled(), [this](const Ref<PlayerInput>& r) { return r.getUnchecked() == this || !r; });
  InputSystem::UnregisterPlayerInput(this);
}

void PlayerInput::OnDestroy() {
  if (componentEnabled_) OnDisable();
  InputSystem::UnregisterPlayerInput(this);
}

void PlayerInput::set_actions(InputActionAsset* asset) {
  if (asset == actions_.get()) return;
  // DeactivateInput clears the flag, so it is saved first; a player whose input was off stays off
  // with the new asset.
  const bool wasActive = inputActive_;
  if (componentEnabled_) {
    DeactivateInput();
    ReleaseUser();
  }
  actions_ = asset;
  // The old map came from the previous asset, so it can't be carried over.
  currentMap_ = nullptr;
  if (componentEnabled_) {
    EnsureUser();
    if (wasActive) ActivateInput();
  }
}

int PlayerInput::playerIndex() const {
  int i = 0;
  for (auto& r : Enabled()) {
    // Dead entries aren't counted, which keeps the index in line with all(): in a list of A, a
    // dead entry and B, B has index 1.
    if (!r) continue;
    if (r.get() == this) return i;
    ++i;
  }
  return -1;
}

std::vector<PlayerInput*> PlayerInput::all() {
  std::vector<PlayerInput*> out;
  for (auto& r : Enabled())
    if (PlayerInput* p = r.get()) out.push_back(p);
  return out;
}

PlayerInput* PlayerInput::GetPlayerByIndex(int index) {
  std::vector<PlayerInput*> players = all();
  return index >= 0 && index < static_cast<int>(players.size()) ? players[index] : nullptr;
}

// --- action maps ----------------------------------------------------------------------------

InputActionMap* PlayerInput::currentActionMap() const { return actions_ ? currentMap_ : nullptr; }

void PlayerInput::set_currentActionMap(InputActionMap* map) {
  InputActionMap* old = currentActionMap();
  // Cleared before Disable, so a callback run by the cancellation sees no current map. Setting the
  // map that is already current still disables and re-enables it.
  currentMap_ = nullptr;
  if (old) old->Disable();
  if (!actions_) return;
  currentMap_ = map;
  if (map && inputActive_) map->Enable();
}

void PlayerInput::SwitchCurrentActionMap(std::string_view mapNameOrId) {
  if (!componentEnabled_) {
    Debug::LogError("PlayerInput: cannot switch to action map '" + std::string(mapNameOrId) + "'; the component is not enabled");
    return;
  }
  InputActionAsset* asset = actions();
  if (!asset) {
    Debug::LogError("PlayerInput: cannot switch to action map '" + std::string(mapNameOrId) + "'; it has no actions");
    return;
  }
  InputActionMap* map = asset->FindActionMap(mapNameOrId);
  if (!map) {
    Debug::LogError("PlayerInput: cannot find action map '" + std::string(mapNameOrId) + "' in actions '" + asset->name() + "'");
    return;
  }
  set_currentActionMap(map);
}

void PlayerInput::ActivateInput() {
  if (!actions()) {
    // Without an asset only the wish is recorded; set_actions reads it and activates once an asset
    // arrives on an enabled component.
    inputActive_ = true;
    return;
  }
  EnsureUser();
  // Must be set before set_currentActionMap, which enables the map only when this flag is on.
  inputActive_ = true;
  // The default map is used only when there is no current one, so turning input off and on keeps
  // the map last switched to.
  if (!currentActionMap() && !defaultActionMap_.empty()) {
    InputActionMap* map = actions()->FindActionMap(defaultActionMap_);
    if (!map) Debug::LogError("PlayerInput: default action map '" + defaultActionMap_ + "' is not in '" + actions()->name() + "'");
    set_currentActionMap(map);
  } else if (InputActionMap* m = currentActionMap()) {
    m->Enable();
  }
}

void PlayerInput::DeactivateInput() {
  inputActive_ = false;
  if (InputActionMap* m = currentActionMap()) m->Disable();
}

// --- control schemes ------------------------------------------------------------------------

std::string PlayerInput::currentControlScheme() {
  // Serves readers that run before OnEnable, but only if this component is enabled on an active
  // object.
  if (!componentEnabled_ && enabled() && gameObject() && gameObject()->activeInHierarchy()) EnsureUser();
  return userAssigned_ ? currentScheme_ : std::string();
}

std::vector<InputDevice*> PlayerInput::devices() {
  // Called for its side effect of assigning the devices; the returned name isn't needed.
  currentControlScheme();
  return paired_;
}

bool PlayerInput::Paired(const InputDevice* d) const { return std::find(paired_.begin(), paired_.end(), d) != paired_.end(); }

bool PlayerInput::Satisfiable(const InputControlScheme& scheme) const { return scheme.SatisfiedBy(InputSystem::devices()); }

// Asset order is the priority: the first scheme that fits wins. A null mustSupport accepts a
// scheme for any device.
const InputControlScheme* PlayerInput::FirstSatisfiable(InputDevice* mustSupport) const {
  InputActionAsset* asset = actions();
  if (!asset) return nullptr;
  for (const InputControlScheme& s : asset->controlSchemes())
    if ((!mustSupport || s.SupportsDevice(*mustSupport)) && Satisfiable(s)) return &s;
  return nullptr;
}

bool PlayerInput::ActivateScheme(const InputControlScheme& scheme, InputDevice* preferred, bool& changed) {
  std::vector<InputDevice*> devices;
  for (const auto& req : scheme.deviceRequirements) {
    // One device per requirement: the one just used, else the most recently used of that kind.
    InputDevice* pick = nullptr;
    for (InputDevice* d : InputSystem::devices()) {
      if (!InputControlPath::MatchesDevice(req.controlPath, *d)) continue;
      // A device fills one requirement only, so a scheme asking for two gamepads needs two of
      // them.
      if (std::find(devices.begin(), devices.end(), d) != devices.end()) continue;
      if (d == preferred) {
        pick = d;
        break;
      }
      // With gamepads last updated at 3.0 and 7.5, the second is taken unless the first is the
      // preferred one. On a tie the earlier in the list stays.
      if (!pick || d->lastUpdateTime() > pick->lastUpdateTime()) pick = d;
    }
    if (!pick) {
      if (req.isOptional) continue;
      // No member has been touched yet, so a failed attempt leaves the old scheme and devices in
      // place.
      return false;
    }
    devices.push_back(pick);
  }
  // Compared before the members are overwritten. Device order counts as well, since the vectors
  // are compared element by element.
  changed = scheme.name != currentScheme_ || devices != paired_;
  currentScheme_ = scheme.name;
  paired_ = std::move(devices);
  ApplyPairing();
  return true;
}

void PlayerInput::ApplyPairing() {
  InputActionAsset* asset = actions();
  if (!asset) return;
  if (asset->controlSchemes().empty()) {
    asset->SetDevicesAndBindingMask(std::nullopt, std::nullopt);
    return;
  }
  const InputControlScheme* s = currentScheme_.empty() ? nullptr : asset->FindControlScheme(currentScheme_);
  // If no scheme was found to fit, this passes an empty device list, which is different from the
  // nullopt used above for an asset without schemes.
  asset->SetDevicesAndBindingMask(paired_, s ? std::optional<std::string>(s->group()) : std::nullopt);
}

void PlayerInput::EnsureUser() {
  if (userAssigned_) return;
  InputActionAsset* asset = actions();
  if (!asset) return;
  // Stays true even when no scheme fits, so the choice isn't retried on each read and
  // OnDeviceAdded can still assign one later.
  userAssigned_ = true;
  if (asset->controlSchemes().empty()) {
    currentScheme_.clear();
    paired_ = InputSystem::devices();
    ApplyPairing();
    return;
  }
  const InputControlScheme* scheme = nullptr;
  if (!defaultControlScheme_.empty()) {
    scheme = asset->FindControlScheme(defaultControlScheme_);
    if (!scheme)
      Debug::LogWarning("PlayerInput: default control scheme '" + defaultControlScheme_ + "' is not in '" + asset->name() + "'");
    else if (!Satisfiable(*scheme))
      scheme = nullptr;
  }
  if (!scheme) scheme = FirstSatisfiable(nullptr);
  bool changed = false;
  // The first assignment raises no onControlsChanged; the changed flag is ignored here.
  if (!scheme || !ActivateScheme(*scheme, nullptr, changed)) {
    Debug::LogWarning("PlayerInput: no control scheme of '" + asset->name() + "' fits the devices present");
    currentScheme_.clear();
    paired_.clear();
    ApplyPairing();
  }
}

void PlayerInput::ReleaseUser() {
  if (!userAssigned_) return;
  userAssigned_ = false;
  currentScheme_.clear();
  paired_.clear();
  if (InputActionAsset* asset = actions()) asset->SetDevicesAndBindingMask(std::nullopt, std::nullopt);
}

bool PlayerInput::SwitchCurrentControlScheme(std::string_view schemeName) {
  InputActionAsset* asset = actions();
  const InputControlScheme* scheme = asset ? asset->FindControlScheme(schemeName) : nullptr;
  if (!scheme) {
    Debug::LogError("PlayerInput: no control scheme '" + std::string(schemeName) + "'");
    return false;
  }
  // Marks the player as assigned first; otherwise a later EnsureUser would replace the scheme
  // chosen here.
  EnsureUser();
  bool changed = false;
  if (!ActivateScheme(*scheme, nullptr, changed)) return false;
  if (changed) onControlsChanged.Invoke(*this);
  return true;
}

void PlayerInput::OnDeviceActivity(InputDevice* device) {
  // Input from a device the player already has ends here, so only an unfamiliar device can trigger
  // a switch.
  if (!componentEnabled_ || neverAutoSwitch_ || !userAssigned_ || Paired(device)) return;
  InputActionAsset* asset = actions();
  if (!asset || asset->controlSchemes().empty()) return;
  if (InputSystem::playerInputs().size() != 1) return;  // schemes switch by themselves for one player only
  for (const InputControlScheme& s : asset->controlSchemes()) {
    if (!s.SupportsDevice(*device) || !Satisfiable(s)) continue;
    bool changed = false;
    // The device just used is passed as preferred, so it is picked even over a more recently
    // updated one of the same kind.
    if (ActivateScheme(s, device, changed)) {
      if (changed) onControlsChanged.Invoke(*this);
      return;
    }
  }
}

void PlayerInput::OnDeviceAdded(InputDevice* device) {
  if (!componentEnabled_ || !userAssigned_) return;
  InputActionAsset* asset = actions();
  if (!asset) return;
  if (asset->controlSchemes().empty()) {
    // Without schemes the asset has no device limit, so the device is only recorded and no
    // callback is raised.
    paired_.push_back(device);
    return;
  }
  const InputControlScheme* current = currentScheme_.empty() ? nullptr : asset->FindControlScheme(currentScheme_);
  // Only a player short of devices takes a new one; otherwise it waits to be used.
  if (current && current->SatisfiedBy(paired_)) return;
  // The player's own scheme comes first if it can be met again; only otherwise, with
  // auto-switching allowed, is another one that supports the new device considered.
  const InputControlScheme* target = current && Satisfiable(*current) ? current : nullptr;
  if (!target && !neverAutoSwitch_) target = FirstSatisfiable(device);
  if (!target) return;
  bool changed = false;
  // True only when the same scheme is restored, in which case onDeviceRegained is raised before
  // onControlsChanged.
  const bool regained = current == target;
  if (ActivateScheme(*target, device, changed) && changed) {
    if (regained) onDeviceRegained.Invoke(*this);
    onControlsChanged.Invoke(*this);
  }
}

void PlayerInput::OnDeviceRemoved(InputDevice* device) {
  if (!componentEnabled_ || !Paired(device)) return;
  std::erase(paired_, device);
  InputActionAsset* asset = actions();
  if (!asset || asset->controlSchemes().empty()) return;
  // The asset is narrowed to the remaining devices before onDeviceLost runs, so callbacks see the
  // reduced pairing.
  ApplyPairing();
  onDeviceLost.Invoke(*this);
  // A callback may have destroyed or disabled this player.
  if (!IsAlive(this) || !componentEnabled_) return;
  const InputControlScheme* current = currentScheme_.empty() ? nullptr : asset->FindControlScheme(currentScheme_);
  // Losing an optional device can leave the scheme satisfied, and then nothing switches.
  if (current && current->SatisfiedBy(paired_)) return;
  // The same scheme is kept if another connected device can stand in for the lost one. With no
  // target at all, currentScheme_ keeps its name, which lets OnDeviceAdded recognise a regained
  // device.
  const InputControlScheme* target = current && Satisfiable(*current) ? current : nullptr;
  if (!target && !neverAutoSwitch_) target = FirstSatisfiable(nullptr);
  bool changed = false;
  if (target && ActivateScheme(*target, nullptr, changed) && changed) onControlsChanged.Invoke(*this);
}

}  // namespace engine
