/*
 * Loads, edits, saves and dispatches the persistent listeners of an event. ReadPersistent parses
 * the list, and Resolve looks each method up in the receiver's TypeInfo tables and stores the
 * closure, so an invoke needs no search by name. At invoke time Receiver decides whether a call
 * may run and CallStatic passes it the argument stored in the file. The list is shared and treated
 * as immutable: changes build a new list and swap the pointer, so an invoke holding the old one
 * can finish on it.
 */
#include "engine/core/UnityEvent.h"

#include <array>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Indexed by the numeric value of PersistentListenerMode, both when parsing and when writing, so
// the order must follow the enum.
constexpr std::array<std::string_view, 7> kModeNames = {"EventDefined", "Void", "Object", "Int",
                                                        "Float",        "String", "Bool"};
constexpr std::array<std::string_view, 3> kStateNames = {"Off", "EditorAndRuntime", "RuntimeOnly"};

// Accepts either the number or the name, so 3 and "Int" both give mode Int. Values outside 0 to
// N-1, unknown names and non-integer numbers return false and leave out untouched, which lets
// callers keep a default.
template <class E, size_t N>
bool ParseEnum(const Json& j, const std::array<std::string_view, N>& names, E& out) {
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();
    if (v < 0 || v >= static_cast<long long>(N)) return false;
    out = static_cast<E>(v);
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  for (size_t i = 0; i < N; ++i)
    if (names[i] == s) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

}  // namespace

int UnityEventBase::GetPersistentEventCount() const { return persistent_ ? static_cast<int>(persistent_->size()) : 0; }

Object* UnityEventBase::GetPersistentTarget(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
  return (*persistent_)[static_cast<size_t>(index)].target.get();
}

std::string UnityEventBase::GetPersistentMethodName(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return {};
  return (*persistent_)[static_cast<size_t>(index)].method;
}

void UnityEventBase::SetPersistentListenerState(int index, UnityEventCallState state) {
  if (index < 0 || index >= GetPersistentEventCount()) return;
  // Copies the list instead of editing it, because a running invoke may still be walking the
  // current one. That invoke keeps the old state, and the new one counts from the next invoke.
  auto next = std::make_shared<CallList>(*persistent_);
  (*next)[static_cast<size_t>(index)].state = state;
  persistent_ = std::move(next);
}

Object* UnityEventBase::Receiver(const PersistentCall& c) {
  if (c.state == UnityEventCallState::Off) return nullptr;
  return c.receiver.get();
}

// Needs a call that Receiver accepted: for Void and the static modes Resolve has then filled the
// slot used here. The other slots are empty functions that would throw if called. Invoke sends
// EventDefined to CallDynamic instead.
void UnityEventBase::CallStatic(const PersistentCall& c, Object* receiver) {
  switch (c.mode) {
    case PersistentListenerMode::Void:
    case PersistentListenerMode::EventDefined: c.call(receiver); break;
    case PersistentListenerMode::Int: c.argCall.withInt(receiver, c.intArgument); break;
    case PersistentListenerMode::Float: c.argCall.withFloat(receiver, c.floatArgument); break;
    case PersistentListenerMode::Bool: c.argCall.withBool(receiver, c.boolArgument); break;
    case PersistentListenerMode::String: c.argCall.withString(receiver, c.stringArgument); break;
    case PersistentListenerMode::Object: break;  // never resolved
  }
}

UnityEventBase::ArgKind UnityEventBase::WantedArgument(const PersistentCall& c) const {
  switch (c.mode) {
    // The event's own argument decides here, so the same entry needs SetVolume(float) on a float
    // event and SetVolume(int) on an int one.
    case PersistentListenerMode::EventDefined: return kind_;
    case PersistentListenerMode::Int: return ArgKind::Int;
    case PersistentListenerMode::Float: return ArgKind::Float;
    case PersistentListenerMode::Bool: return ArgKind::Bool;
    case PersistentListenerMode::String: return ArgKind::String;
    default: return ArgKind::None;
  }
}

const char* UnityEventBase::ArgName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Float: return "float";
    case ArgKind::Int: return "int";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "string";
    case ArgKind::None: break;
  }
  return "";
}

// Tries the target itself, then, for a game object, its components in order; the first one with a
// matching method becomes the receiver. The closure and the receiver are set together, so a failed
// search leaves receiver null and the call is passed over at invoke time.
bool UnityEventBase::Resolve(PersistentCall& c) const {
  if (c.mode == PersistentListenerMode::Object) return false;
  const ArgKind wanted = WantedArgument(c);
  auto tryOn = [&](Object* o) {
    const TypeInfo* info = o ? TypeRegistry::Of(*o) : nullptr;
    if (!info) return false;
    if (wanted == ArgKind::None) {
      auto it = info->methods.find(c.method);
      if (it == info->methods.end()) return false;
      c.call = it->second;
    } else {
      auto it = info->argMethods.find(c.method);
      if (it == info->argMethods.end()) return false;
      const TypeInfo::ArgMethods& m = it->second;
      // Only the wanted overload is copied. If the name exists with another argument type alone,
      // picked stays empty and the search moves on to the next candidate.
      TypeInfo::ArgMethods picked;
      switch (wanted) {
        case ArgKind::Float: picked.withFloat = m.withFloat; break;
        case ArgKind::Int: picked.withInt = m.withInt; break;
        case ArgKind::Bool: picked.withBool = m.withBool; break;
        case ArgKind::String: picked.withString = m.withString; break;
        case ArgKind::None: break;
      }
      if (!picked.withFloat && !picked.withInt && !picked.withBool && !picked.withString) return false;
      c.argCall = std::move(picked);
    }
    c.receiver = o;
    return true;
  };

  Object* target = c.target.get();
  if (tryOn(target)) return true;
  if (auto* go = dynamic_cast<GameObject*>(target))
    for (auto& comp : go->components())
      if (tryOn(comp.get())) return true;
  return false;
}

// Works entry by entry: a broken one is reported and skipped, while the rest still load. Returns
// false only when the value is neither null nor an array, and then the present listeners stay as
// they are.
bool UnityEventBase::ReadPersistent(Archive& a, const Json& j) {
  if (j.is_null()) {
    persistent_.reset();
    return true;
  }
  if (!j.is_array()) return false;
  auto calls = std::make_shared<CallList>();
  calls->reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    const std::string where = "persistent listener " + std::to_string(i);
    if (!e.is_object()) {
      a.Error(where + " is not an object (skipped)");
      continue;
    }
    PersistentCall c;
    c.mode = kind_ == ArgKind::None ? PersistentListenerMode::Void : PersistentListenerMode::EventDefined;
    if (auto it = e.find("method"); it != e.end() && it->is_string()) c.method = it->get<std::string>();
    if (c.method.empty()) {
      a.Error(where + " names no method (skipped)");
      continue;
    }
    if (auto it = e.find("mode"); it != e.end() && !ParseEnum(*it, kModeNames, c.mode)) {
      a.Error(where + " ('" + c.method + "') has an unknown mode " + it->dump() + " (skipped)");
      continue;
    }
    // Without an event argument, EventDefined is a plain call.
    if (c.mode == PersistentListenerMode::EventDefined && kind_ == ArgKind::None) c.mode = PersistentListenerMode::Void;
    // Unlike an unknown mode, an unknown state does not drop the entry; it keeps the default
    // RuntimeOnly.
    if (auto it = e.find("callState"); it != e.end() && !ParseEnum(*it, kStateNames, c.state))
      a.Error(where + " ('" + c.method + "') has an unknown callState " + it->dump());
    if (auto it = e.find("argument"); it != e.end()) {
      bool ok = true;
      switch (c.mode) {
        case PersistentListenerMode::Int: ok = a.ReadValue(*it, c.intArgument); break;
        case PersistentListenerMode::Float: ok = a.ReadValue(*it, c.floatArgument); break;
        case PersistentListenerMode::Bool: ok = a.ReadValue(*it, c.boolArgument); break;
        case PersistentListenerMode::String: ok = a.ReadValue(*it, c.stringArgument); break;
        default: break;  // the event supplies it, or there is none
      }
      if (!ok) a.Error(where + " ('" + c.method + "') has an argument of the wrong type");
    }
    if (auto it = e.find("target"); it != e.end() && !it->is_null()) {
      Archive::References* refs = a.references();
      c.target = refs ? refs->Read(*it) : nullptr;
    }
    if (c.mode == PersistentListenerMode::Object) {
      Debug::LogError("UnityEvent: persistent listener '" + c.method +
                      "' uses an object argument, which is not supported; it will not be called");
    } else if (Object* t = c.target.get(); t && !Resolve(c)) {
      Debug::LogError("UnityEvent: no method " + c.method + "(" + ArgName(WantedArgument(c)) + ") on '" + t->name() +
                      "' (" + std::string(t->typeName()) + "); the listener will not be called");
    }
    // Unresolved calls are stored too, so they count in the indexes and WritePersistent saves them
    // again.
    calls->push_back(std::move(c));
  }
  // An empty list is stored as null, which GetPersistentEventCount reads as 0.
  persistent_ = calls->empty() ? nullptr : std::move(calls);
  return true;
}

void UnityEventBase::WritePersistent(Archive& a, Json& j) const {
  j = Json::array();
  if (!persistent_) return;
  for (const PersistentCall& c : *persistent_) {
    Json e = Json::object();
    // The resolved receiver names the method's owner exactly (a clone re-finds it on its copy).
    const Object* target = c.receiver.get() ? c.receiver.get() : c.target.get();
    Archive::References* refs = a.references();
    // Without a reference table, or with the target gone, null is written; on reading, such an
    // entry loads but has no receiver.
    e["target"] = refs && target ? refs->Write(target) : Json(nullptr);
    e["method"] = c.method;
    e["mode"] = std::string(kModeNames[static_cast<size_t>(c.mode)]);
    switch (c.mode) {
      case PersistentListenerMode::Int: e["argument"] = c.intArgument; break;
      case PersistentListenerMode::Float: a.WriteValue(e["argument"], c.floatArgument); break;
      case PersistentListenerMode::Bool: e["argument"] = c.boolArgument; break;
      case PersistentListenerMode::String: e["argument"] = c.stringArgument; break;
      default: break;
    }
    // RuntimeOnly is the default that ReadPersistent assumes, so leaving it out loses nothing.
    if (c.state != UnityEventCallState::RuntimeOnly) e["callState"] = std::string(kStateNames[static_cast<size_t>(c.state)]);
    j.push_back(std::move(e));
  }
}

}  // namespace engine
