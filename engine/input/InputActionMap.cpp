/*
 * Owns a group of actions and answers lookups and state queries by walking them in the order they
 * were added. AddAction creates an action, links it back to this map and stores it; the raw
 * pointers handed out elsewhere refer to those same owned objects. The map keeps no enabled flag
 * of its own, so its state is derived from its actions each time it is asked.
 */
#include "engine/input/InputActionMap.h"

#include "engine/core/Debug.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputExceptions.h"
#include "engine/input/InputSystem.h"

namespace engine {

InputActionMap::InputActionMap(std::string name) : name_(std::move(name)) {
  actionTriggered.set_label("'actionTriggered' callbacks of map '" + name_ + "'");
}

InputActionMap::~InputActionMap() = default;

std::vector<InputAction*> InputActionMap::actions() const {
  std::vector<InputAction*> out;
  out.reserve(actions_.size());
  for (auto& a : actions_) out.push_back(a.get());
  return out;
}

// Accepts an id bare or wrapped in braces: for id "ab12", "{ab12}" has 4 + 2 characters and its
// middle 4 are compared. An action without an id never matches here.
static bool IdMatches(const std::string& id, std::string_view wanted) {
  if (id.empty() || wanted.empty()) return false;
  if (InputNameEquals(id, wanted)) return true;
  return wanted.size() == id.size() + 2 && wanted.front() == '{' && wanted.back() == '}' &&
         InputNameEquals(id, wanted.substr(1, id.size()));
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
  for (auto& a : actions_)
    if (InputNameEquals(a->name(), nameOrId) || IdMatches(a->id(), nameOrId)) return a.get();
  if (throwIfNotFound) throw ArgumentException("No action '" + std::string(nameOrId) + "' in '" + ToString() + "'");
  return nullptr;
}

InputAction* InputActionMap::AddAction(std::string name, InputActionType type, std::string binding,
                                       std::string interactions, std::string processors, std::string expectedControlType) {
  if (name.empty()) {
    Debug::LogError("InputActionMap '" + name_ + "': an action needs a name");
    return nullptr;
  }
  // The lookup also compares ids, so a name equal to an existing action's id is refused too.
  if (FindAction(name)) {
    Debug::LogError("InputActionMap '" + name_ + "' already has an action named '" + name + "'");
    return nullptr;
  }
  auto a = std::make_unique<InputAction>(std::move(name), type, std::move(binding), std::move(interactions),
                                         std::move(processors), std::move(expectedControlType));
  a->SetMap(this);
  actions_.push_back(std::move(a));
  // The vector holds unique_ptrs, so this pointer stays valid when later additions reallocate it.
  return actions_.back().get();
}

void InputActionMap::Enable() {
  for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  // Canceled callbacks run inside; they may disable or destroy things, so walk a copy.
  for (InputAction* a : actions())
    if (InputSystem::IsLive(a)) a->Disable();
}

// An empty map reports false.
bool InputActionMap::enabled() const {
  for (auto& a : actions_)
    if (a->enabled()) return true;
  return false;
}

std::vector<InputBinding> InputActionMap::bindings() const {
  std::vector<InputBinding> out;
  for (auto& a : actions_) out.insert(out.end(), a->bindings().begin(), a->bindings().end());
  return out;
}

std::string InputActionMap::ToString() const { return asset_ ? asset_->name() + ":" + name_ : name_; }

}  // namespace engine
