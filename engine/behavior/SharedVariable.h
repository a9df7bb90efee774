#pragma once
// Shared variables of the behaviour-tree kit. A tree holds named variables (SharedVariable); a
// task's setting is a typed Shared<T> that either holds its own value or is bound by name to one
// of its tree's variables, so that tasks and game code read and write the same value.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class BehaviorTree;
class GameObject;

// The numbers are stored in scene and tree files.
enum class SharedVariableType {
  Int = 0,
  Bool = 1,
  GameObject = 2,
  Float = 3,
  String = 4,
  Vector3 = 5,
  GameObjectList = 6,
  LayerMask = 7,
};

// One named value of a tree. Its type is fixed when it is made; a typed read of another type
// answers the type's empty value.
struct SharedVariable {
  std::string name;
  SharedVariableType type = SharedVariableType::Int;
  int intValue = 0;
  bool boolValue = false;
  Ref<GameObject> objectValue;
  float floatValue = 0.f;
  std::string stringValue;
  Vector3 vector3Value{};
  std::vector<Ref<GameObject>> objectListValue;
  LayerMask layerMaskValue;

  bool IsInt() const { return type == SharedVariableType::Int; }
  bool IsBool() const { return type == SharedVariableType::Bool; }
  bool IsGameObject() const { return type == SharedVariableType::GameObject; }
  int GetInt() const { return IsInt() ? intValue : 0; }
  bool GetBool() const { return IsBool() && boolValue; }
  GameObject* GetGameObject() const { return IsGameObject() ? objectValue.get() : nullptr; }
  float GetFloat() const { return type == SharedVariableType::Float ? floatValue : 0.f; }
  // Empty for another type.
  const std::string& GetString() const;
  Vector3 GetVector3() const { return type == SharedVariableType::Vector3 ? vector3Value : Vector3{}; }
  // Empty for another type.
  const std::vector<Ref<GameObject>>& GetGameObjectList() const;
  LayerMask GetLayerMask() const { return type == SharedVariableType::LayerMask ? layerMaskValue : LayerMask{}; }

  void Serialize(Archive& a);
};

namespace behavior {

// What every Shared<T> has in common: the name of the tree variable it is bound to (empty when it
// holds its own value) and, once bound, the tree and the variable's index there. A tree never
// removes a variable, so the index stays good for the tree's life.
class SharedBase {
 public:
  explicit SharedBase(SharedVariableType type) : type_(type) {}

  SharedVariableType type() const { return type_; }
  // The tree variable's name this setting is bound to ("" when it holds its own value).
  const std::string& variableName() const { return name_; }
  bool IsBound() const { return tree_ != nullptr && index_ >= 0; }
  // Names the tree variable to bind to. The binding itself happens in Bind, or when the tree wakes
  // its tasks (at the first start after the task was added).
  void SetVariableName(std::string name) {
    name_ = std::move(name);
    tree_ = nullptr;
    index_ = -1;
  }
  // Binds to the tree's variable of that name, making it (with the type's empty value) when the tree
  // has none. False, with an error logged, when the tree's variable has another type: the setting
  // then keeps its own value. An empty name unbinds.
  bool Bind(BehaviorTree* tree, std::string name);
  // Binds to variableName() in the tree (nothing to do when the name is empty).
  bool BindTo(BehaviorTree* tree) { return name_.empty() ? true : Bind(tree, name_); }

 protected:
  // The bound variable, or null. A variable whose type was since replaced counts as unbound.
  SharedVariable* Bound() const;

 private:
  SharedVariableType type_;
  std::string name_;
  BehaviorTree* tree_ = nullptr;
  int index_ = -1;
};

template <class T>
struct SharedKind;
template <>
struct SharedKind<bool> {
  static constexpr SharedVariableType type = SharedVariableType::Bool;
  static bool& In(SharedVariable& v) { return v.boolValue; }
};
template <>
struct SharedKind<int> {
  static constexpr SharedVariableType type = SharedVariableType::Int;
  static int& In(SharedVariable& v) { return v.intValue; }
};
template <>
struct SharedKind<float> {
  static constexpr SharedVariableType type = SharedVariableType::Float;
  static float& In(SharedVariable& v) { return v.floatValue; }
};
template <>
struct SharedKind<std::string> {
  static constexpr SharedVariableType type = SharedVariableType::String;
  static std::string& In(SharedVariable& v) { return v.stringValue; }
};
template <>
struct SharedKind<Ref<GameObject>> {
  static constexpr SharedVariableType type = SharedVariableType::GameObject;
  static Ref<GameObject>& In(SharedVariable& v) { return v.objectValue; }
};
template <>
struct SharedKind<std::vector<Ref<GameObject>>> {
  static constexpr SharedVariableType type = SharedVariableType::GameObjectList;
  static std::vector<Ref<GameObject>>& In(SharedVariable& v) { return v.objectListValue; }
};
template <>
struct SharedKind<Vector3> {
  static constexpr SharedVariableType type = SharedVariableType::Vector3;
  static Vector3& In(SharedVariable& v) { return v.vector3Value; }
};
template <>
struct SharedKind<LayerMask> {
  static constexpr SharedVariableType type = SharedVariableType::LayerMask;
  static LayerMask& In(SharedVariable& v) { return v.layerMaskValue; }
};

// A task setting: the bound tree variable's value when bound, else its own. Reading never allocates.
template <class T>
class Shared : public SharedBase {
 public:
  using ValueType = T;
  Shared() : SharedBase(SharedKind<T>::type) {}
  // A setting holding its own value (not bound).
  Shared(T value) : SharedBase(SharedKind<T>::type), value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)

  const T& Value() const {
    if (SharedVariable* v = Bound()) return SharedKind<T>::In(*v);
    return value_;
  }
  void SetValue(T value) {
    if (SharedVariable* v = Bound()) SharedKind<T>::In(*v) = std::move(value);
    else value_ = std::move(value);
  }
  // The setting's own value, whatever the binding.
  const T& ownValue() const { return value_; }

 private:
  T value_{};
};

using SharedBool = Shared<bool>;
using SharedInt = Shared<int>;
using SharedFloat = Shared<float>;
using SharedString = Shared<std::string>;
using SharedVector3 = Shared<Vector3>;
using SharedLayerMask = Shared<LayerMask>;
using SharedGameObjectList = Shared<std::vector<Ref<GameObject>>>;

// The object setting, read as a plain pointer (null when empty or destroyed).
class SharedGameObject : public Shared<Ref<GameObject>> {
 public:
  using Shared<Ref<GameObject>>::Shared;
  SharedGameObject(GameObject* go) : Shared<Ref<GameObject>>(Ref<GameObject>(go)) {}  // NOLINT
  GameObject* get() const { return Value().get(); }
  void Set(GameObject* go) { SetValue(Ref<GameObject>(go)); }
};

// While a tree binds its tasks' settings it writes each task once, and every setting written then
// is noted here (the written value is thrown away). Nothing happens outside that pass.
void NoteSharedWritten(const SharedBase& shared);

}  // namespace behavior

// In files a setting is its own value, or {"variable": "Name"} when bound to a tree variable
// ({"variable": "Name", "value": v} also gives the own value that stands while unbound).
namespace behavior::detail {
template <class T, class S>
bool ReadShared(Archive& a, const Json& j, S& s) {
  if (j.is_object() && j.contains("variable")) {
    const Json& name = j["variable"];
    if (!name.is_string()) return false;
    T own = s.ownValue();
    if (auto it = j.find("value"); it != j.end() && !a.ReadValue(*it, own)) return false;
    s = S(std::move(own));
    s.SetVariableName(name.get<std::string>());
    return true;
  }
  T own{};
  if (!a.ReadValue(j, own)) return false;
  s = S(std::move(own));
  return true;
}
template <class T>
void WriteShared(Archive& a, Json& j, const Shared<T>& s) {
  NoteSharedWritten(s);
  if (!s.variableName().empty()) {
    j = Json{{"variable", s.variableName()}};
    return;
  }
  a.WriteValue(j, s.ownValue());
}
}  // namespace behavior::detail

template <class T>
struct ArchiveTraits<behavior::Shared<T>> {
  static void Write(Archive& a, Json& j, const behavior::Shared<T>& s) { behavior::detail::WriteShared(a, j, s); }
  static bool Read(Archive& a, const Json& j, behavior::Shared<T>& s) {
    return behavior::detail::ReadShared<T>(a, j, s);
  }
};

template <>
struct ArchiveTraits<behavior::SharedGameObject> {
  static void Write(Archive& a, Json& j, const behavior::SharedGameObject& s) { behavior::detail::WriteShared(a, j, s); }
  static bool Read(Archive& a, const Json& j, behavior::SharedGameObject& s) {
    return behavior::detail::ReadShared<Ref<GameObject>>(a, j, s);
  }
};

}  // namespace engine
