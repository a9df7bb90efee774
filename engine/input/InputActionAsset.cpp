/*
 * Owns a set of action maps and control schemes, finds them by name, and turns them into JSON and
 * back. LoadFromJson and the reading side of Serialize both go through Build, which skips a bad
 * entry, adds a message to a list and carries on; the caller decides where the messages go.
 * ToJsonValue is the way back, shared by ToJson and the writing side of Serialize. The binding
 * mask and the device list limit what bindings resolve to, and a change to either raises
 * maskGeneration_ before the enabled actions resolve again. Maps sit behind unique_ptr, so raw map
 * pointers survive the adding of more maps but not Clear.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/InputExceptions.h"
#include "engine/input/InputSystem.h"

namespace engine {

using Json = nlohmann::ordered_json;

InputActionAsset::InputActionAsset() = default;
InputActionAsset::~InputActionAsset() = default;

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
  std::vector<InputActionMap*> out;
  for (auto& m : maps_) out.push_back(m.get());
  return out;
}

// The result points into the scheme vector, so adding or clearing schemes can invalidate it.
const InputControlScheme* InputActionAsset::FindControlScheme(std::string_view name) const {
  for (auto& s : schemes_)
    if (InputNameEquals(s.name, name)) return &s;
  return nullptr;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
  // Name and id are tested map by map, so an earlier map with a matching id wins over a later one
  // with a matching name. Maps without an id are left out of the id test, or an empty search text
  // could match them.
  for (auto& m : maps_)
    if (InputNameEquals(m->name(), nameOrId) || (!m->id().empty() && InputNameEquals(m->id(), nameOrId))) return m.get();
  if (throwIfNotFound)
    throw ArgumentException("Cannot find action map '" + std::string(nameOrId) + "' in '" + name() + "'");
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath, bool throwIfNotFound) const {
  InputAction* found = nullptr;
  const size_t slash = nameOrPath.find('/');
  // The first slash splits the path: "Player/Move" has it at index 6, giving map "Player" and
  // action "Move". The map lookup here doesn't throw, so a missing map ends in the same "No
  // action" exception as a missing action.
  if (slash != std::string_view::npos) {
    if (InputActionMap* m = FindActionMap(nameOrPath.substr(0, slash))) found = m->FindAction(nameOrPath.substr(slash + 1));
  } else {
    for (auto& m : maps_)
      if ((found = m->FindAction(nameOrPath))) break;
  }
  if (!found && throwIfNotFound)
    throw ArgumentException("No action '" + std::string(nameOrPath) + "' in '" + name() + "'");
  return found;
}

InputActionMap* InputActionAsset::AddActionMap(std::string mapName) {
  if (mapName.empty()) {
    Debug::LogError("InputActionAsset '" + name() + "': an action map needs a name");
    return nullptr;
  }
  // This lookup also compares ids, so a new name equal to another map's id is refused too.
  if (FindActionMap(mapName)) {
    Debug::LogError("InputActionAsset '" + name() + "' already has an action map named '" + mapName + "'");
    return nullptr;
  }
  maps_.push_back(std::make_unique<InputActionMap>(std::move(mapName)));
  maps_.back()->SetAsset(this);
  return maps_.back().get();
}

void InputActionAsset::AddControlScheme(InputControlScheme scheme) {
  if (scheme.name.empty() || FindControlScheme(scheme.name)) {
    Debug::LogError("InputActionAsset '" + name() + "': control scheme '" + scheme.name + "' is unnamed or a duplicate");
    return;
  }
  schemes_.push_back(std::move(scheme));
}

void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  // Disabling can run canceled callbacks, and one that adds a map would invalidate an iterator
  // over maps_. The loop therefore walks a copied list of pointers.
  for (InputActionMap* m : actionMaps()) m->Disable();
}

// One enabled map is enough; an asset without maps reports false.
bool InputActionAsset::enabled() const {
  for (auto& m : maps_)
    if (m->enabled()) return true;
  return false;
}

// Setting the same group again returns early, so actions in progress aren't disturbed. The
// comparison is exact, so a change of letter case counts as a new mask.
void InputActionAsset::set_bindingMask(std::optional<std::string> group) {
  if (group == bindingMask_) return;
  bindingMask_ = std::move(group);
  ++maskGeneration_;
  ReResolveEnabled();
}

void InputActionAsset::set_devices(std::optional<std::vector<InputDevice*>> devices) {
  // The lists compare element by element, so the same devices in another order count as a change.
  // An empty list also differs from nullopt: it allows no device, while nullopt allows all of
  // them.
  if (devices == devices_) return;
  devices_ = std::move(devices);
  ++maskGeneration_;
  ReResolveEnabled();
}

// Two separate setter calls would resolve enabled actions in between against the new devices with
// the old group, which could cancel an action that the final pair still supports.
void InputActionAsset::SetDevicesAndBindingMask(std::optional<std::vector<InputDevice*>> devices,
                                                std::optional<std::string> group) {
  if (devices == devices_ && group == bindingMask_) return;
  devices_ = std::move(devices);
  bindingMask_ = std::move(group);
  ++maskGeneration_;
  ReResolveEnabled();
}

void InputActionAsset::ReResolveEnabled() {
  // ReResolve checks actions in progress and may run callbacks that change maps or destroy
  // actions. The pointers are gathered first, and each is checked with IsLive before it is used.
  std::vector<InputAction*> all;
  for (auto& m : maps_)
    for (InputAction* a : m->actions()) all.push_back(a);
  for (InputAction* a : all)
    if (InputSystem::IsLive(a) && a->enabled()) a->ReResolve();
}

// Destroys the maps with their actions, so pointers to them held elsewhere dangle afterwards. The
// mask and the device list are kept and apply to whatever is loaded next.
void InputActionAsset::Clear() {
  maps_.clear();
  schemes_.clear();
  ++maskGeneration_;
}

// --- JSON -----------------------------------------------------------------------------------

namespace {

// A missing key and a value that isn't a string both give an empty string, so callers can't tell
// them apart.
std::string Str(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; 1 or "true" reads as false.
bool Flag(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// An absent type means Value. Unknown text gives nullopt rather than a default, so that Build can
// report it before falling back.
std::optional<InputActionType> ParseType(const std::string& t) {
  if (t.empty() || InputNameEquals(t, "Value")) return InputActionType::Value;
  if (InputNameEquals(t, "Button")) return InputActionType::Button;
  if (InputNameEquals(t, "PassThrough")) return InputActionType::PassThrough;
  return std::nullopt;
}

// Parameters after the name are ignored: "2DVector(mode=2)" is compared as "2DVector". Without a
// parenthesis, find returns npos and substr keeps the whole path.
bool KnownComposite(std::string_view path) {
  const std::string_view name = path.substr(0, path.find('('));
  for (const char* k : {"2DVector", "Dpad", "1DAxis", "Axis"})
    if (InputNameEquals(name, k)) return true;
  return false;
}

}  // namespace

// Returns false only when the document isn't an object; skipped entries still give true. Names
// already in the asset count as duplicates, so a reload has to call Clear first.
bool InputActionAsset::Build(const Json& doc, std::string_view source, std::vector<std::string>& problems) {
  (void)source;
  if (!doc.is_object()) {
    problems.push_back("the document is not a JSON object");
    return false;
  }
  if (auto it = doc.find("maps"); it != doc.end() && !it->is_array()) problems.push_back("\"maps\" is not an array");
  // A named empty array lets both arms of the conditional be lvalues, so the reference binds to
  // the document without copying it. The contains test must come first, because operator[] on a
  // const object requires the key to exist.
  const Json noMaps = Json::array();
  const Json& maps = doc.contains("maps") && doc["maps"].is_array() ? doc["maps"] : noMaps;
  for (size_t mi = 0; mi < maps.size(); ++mi) {
    const Json& jm = maps[mi];
    const std::string mapName = jm.is_object() ? Str(jm, "name") : std::string();
    if (mapName.empty()) {
      problems.push_back("map " + std::to_string(mi) + " has no name; skipped");
      continue;
    }
    if (FindActionMap(mapName)) {
      problems.push_back("map '" + mapName + "' appears twice; the second is skipped");
      continue;
    }
    // Can't be null here: the empty and duplicate names that AddActionMap refuses were skipped
    // above.
    InputActionMap* map = AddActionMap(mapName);
    map->SetId(Str(jm, "id"));
    // Actions are built before bindings because each binding looks up its action by name.
    if (auto it = jm.find("actions"); it != jm.end() && it->is_array()) {
      for (const Json& ja : *it) {
        const std::string actionName = ja.is_object() ? Str(ja, "name") : std::string();
        if (actionName.empty()) {
          problems.push_back("map '" + mapName + "': an action without a name is skipped");
          continue;
        }
        if (map->FindAction(actionName)) {
          problems.push_back("map '" + mapName + "': action '" + actionName + "' appears twice; the second is skipped");
          continue;
        }
        std::optional<InputActionType> type = ParseType(Str(ja, "type"));
        if (!type) {
          problems.push_back("action '" + mapName + "/" + actionName + "': unknown type '" + Str(ja, "type") +
                             "' (Value, Button or PassThrough); Value is used");
          type = InputActionType::Value;
        }
        InputAction* a = map->AddAction(actionName, *type, "", Str(ja, "interactions"), Str(ja, "processors"),
                                        Str(ja, "expectedControlType"));
        a->SetId(Str(ja, "id"));
      }
    }
    if (auto it = jm.find("bindings"); it != jm.end() && it->is_array()) {
      // Parts belong to the composite before them, so the loop carries state between entries. A
      // "WASD" composite for Move sets compositeAction to Move, the parts after it attach there,
      // and the next binding that isn't a part resets both variables.
      InputAction* compositeAction = nullptr;  // the action of the composite whose parts follow
      bool skippingParts = false;
      for (size_t bi = 0; bi < it->size(); ++bi) {
        const Json& jb = (*it)[bi];
        const std::string where = "map '" + mapName + "' binding " + std::to_string(bi);
        if (!jb.is_object()) {
          problems.push_back(where + " is not an object; skipped");
          continue;
        }
        InputBinding b;
        b.name = Str(jb, "name");
        b.id = Str(jb, "id");
        b.path = Str(jb, "path");
        b.interactions = Str(jb, "interactions");
        b.processors = Str(jb, "processors");
        b.groups = Str(jb, "groups");
        b.action = Str(jb, "action");
        b.isComposite = Flag(jb, "isComposite");
        b.isPartOfComposite = Flag(jb, "isPartOfComposite");
        if (b.isPartOfComposite) {
          // The composite itself was rejected and reported, so its parts are dropped without a
          // message each.
          if (skippingParts) continue;
          if (!compositeAction) {
            problems.push_back(where + " is a composite part without a composite; skipped");
            continue;
          }
          std::string error;
          if (!InputControlPath::Parse(b.path, &error)) {
            problems.push_back(where + " ('" + b.path + "'): " + error + "; skipped");
            continue;
          }
          // A part takes its composite's action, whatever action its own entry names.
          b.action = compositeAction->name();
          compositeAction->AddBinding(std::move(b));
          continue;
        }
        compositeAction = nullptr;
        skippingParts = false;
        InputAction* target = map->FindAction(b.action);
        if (!target) {
          problems.push_back(where + " names action '" + b.action + "', which map '" + mapName + "' lacks; skipped");
          // Only a rejected composite silences what follows; after a rejected plain binding, a
          // stray part is still reported.
          skippingParts = b.isComposite;
          continue;
        }
        b.action = target->name();
        if (b.isComposite) {
          // A composite's path holds a kind such as "2DVector" and not a control path, so it is
          // checked against the known names instead of being parsed.
          if (!KnownComposite(b.path)) {
            problems.push_back(where + ": unknown composite '" + b.path + "' (2DVector, Dpad, 1DAxis); skipped");
            skippingParts = true;
            continue;
          }
          compositeAction = target;
        } else {
          std::string error;
          if (!InputControlPath::Parse(b.path, &error)) {
            problems.push_back(where + " ('" + b.path + "'): " + error + "; skipped");
            continue;
          }
        }
        // Only a warning: the binding is still added.
        if (!b.interactions.empty())
          problems.push_back(where + ": interactions '" + b.interactions + "' are not supported; the default is used");
        target->AddBinding(std::move(b));
      }
    }
  }
  if (auto it = doc.find("controlSchemes"); it != doc.end()) {
    if (!it->is_array()) problems.push_back("\"controlSchemes\" is not an array");
    else
      for (const Json& js : *it) {
        InputControlScheme s;
        s.name = js.is_object() ? Str(js, "name") : std::string();
        if (s.name.empty() || FindControlScheme(s.name)) {
          problems.push_back("control scheme '" + s.name + "' is unnamed or a duplicate; skipped");
          continue;
        }
        s.bindingGroup = Str(js, "bindingGroup");
        if (auto d = js.find("devices"); d != js.end() && d->is_array())
          for (const Json& jd : *d) {
            InputControlScheme::DeviceRequirement r;
            r.controlPath = jd.is_object() ? Str(jd, "devicePath") : std::string();
            r.isOptional = jd.is_object() && Flag(jd, "isOptional");
            std::string error;
            // An entry that isn't an object arrives here with an empty path and is reported like a
            // bad one. Only the requirement is dropped; the scheme keeps its others.
            if (r.controlPath.empty() || !InputControlPath::Parse(r.controlPath, &error)) {
              problems.push_back("control scheme '" + s.name + "': bad device path '" + r.controlPath + "'; skipped");
              continue;
            }
            s.deviceRequirements.push_back(std::move(r));
          }
        schemes_.push_back(std::move(s));
      }
  }
  return true;
}

std::unique_ptr<InputActionAsset> InputActionAsset::LoadFromJson(std::string_view json, std::string_view source) {
  // With exceptions turned off, malformed text gives a discarded value, which is tested next.
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Input actions '" + std::string(source) + "' is not a JSON object");
    return nullptr;
  }
  auto asset = std::make_unique<InputActionAsset>();
  std::string assetName = Str(doc, "name");
  // Without a "name", the source supplies one: "input/GameControls.inputactions" loses its folder,
  // then everything from the first dot, leaving "GameControls". A source with neither slash nor
  // dot is used whole.
  if (assetName.empty()) {
    std::string s(source);
    const size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    assetName = s.substr(0, s.find('.'));
  }
  asset->set_name(assetName);
  std::vector<std::string> problems;
  // The result can be ignored, since the document is already known to be an object.
  asset->Build(doc, source, problems);
  for (auto& p : problems) Debug::LogWarning("Input actions '" + std::string(source) + "': " + p);
  return asset;
}

InputActionAsset* InputActionAsset::FromJson(std::string_view json) {
  std::unique_ptr<InputActionAsset> a = LoadFromJson(json, "runtime input actions");
  if (!a) return nullptr;
  // Ownership passes to the world, so the caller must not delete the returned pointer.
  return static_cast<InputActionAsset*>(World::Adopt(std::move(a)));
}

// Bindings are written action by action, so their order across actions may differ from the loaded
// file. Within an action the order is kept, which Build needs to attach parts to their composite.
// The mask, the devices and the enabled state aren't written.
Json InputActionAsset::ToJsonValue() const {
  Json doc = Json::object();
  doc["name"] = name();
  Json maps = Json::array();
  for (auto& m : maps_) {
    Json jm{{"name", m->name()}};
    if (!m->id().empty()) jm["id"] = m->id();
    Json actions = Json::array(), bindings = Json::array();
    for (InputAction* a : m->actions()) {
      Json ja{{"name", a->name()}, {"type", InputActionTypeName(a->type())}};
      if (!a->id().empty()) ja["id"] = a->id();
      if (!a->expectedControlType().empty()) ja["expectedControlType"] = a->expectedControlType();
      if (!a->processors().empty()) ja["processors"] = a->processors();
      if (!a->interactions().empty()) ja["interactions"] = a->interactions();
      actions.push_back(std::move(ja));
      for (const InputBinding& b : a->bindings()) {
        Json jb = Json::object();
        if (!b.name.empty()) jb["name"] = b.name;
        if (!b.id.empty()) jb["id"] = b.id;
        jb["path"] = b.path;
        if (!b.interactions.empty()) jb["interactions"] = b.interactions;
        if (!b.processors.empty()) jb["processors"] = b.processors;
        if (!b.groups.empty()) jb["groups"] = b.groups;
        jb["action"] = a->name();
        if (b.isComposite) jb["isComposite"] = true;
        if (b.isPartOfComposite) jb["isPartOfComposite"] = true;
        bindings.push_back(std::move(jb));
      }
    }
    jm["actions"] = std::move(actions);
    jm["bindings"] = std::move(bindings);
    maps.push_back(std::move(jm));
  }
  doc["maps"] = std::move(maps);
  Json schemes = Json::array();
  for (auto& s : schemes_) {
    Json js{{"name", s.name}, {"bindingGroup", s.group()}};
    Json devices = Json::array();
    for (auto& r : s.deviceRequirements) devices.push_back(Json{{"devicePath", r.controlPath}, {"isOptional", r.isOptional}});
    js["devices"] = std::move(devices);
    schemes.push_back(std::move(js));
  }
  doc["controlSchemes"] = std::move(schemes);
  return doc;
}

std::string InputActionAsset::ToJson() const { return ToJsonValue().dump(2); }

void InputActionAsset::Serialize(Archive& a) {
  if (a.writing()) {
    Json doc = ToJsonValue();
    // The name is left out; Build doesn't read it and the reading side uses the name the asset
    // already has.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "name") a.node()[it.key()] = it.value();
    return;
  }
  // Data with neither key leaves the current maps and schemes alone. If just one is present, both
  // lists are still cleared and the absent one stays empty.
  if (!a.Has("maps") && !a.Has("controlSchemes")) return;
  Clear();
  std::vector<std::string> problems;
  Build(a.node(), name(), problems);
  for (auto& p : problems) a.Error(p);
}

}  // namespace engine
