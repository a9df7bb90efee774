#pragma once
// The behaviour-tree kit, in its least form: the behaviour component with its name and its named
// shared variables. Game code finds a tree by name on an object and reads or writes its variables;
// the tasks that run a tree come later and read the same variables.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

enum class SharedVariableType { Int = 0, Bool = 1, GameObject = 2 };

// One named value of a tree. Its type is fixed when it is made; a typed read of another type
// answers the type's empty value.
struct SharedVariable {
  std::string name;
  SharedVariableType type = SharedVariableType::Int;
  int intValue = 0;
  bool boolValue = false;
  Ref<GameObject> objectValue;

  bool IsInt() const { return type == SharedVariableType::Int; }
  bool IsBool() const { return type == SharedVariableType::Bool; }
  bool IsGameObject() const { return type == SharedVariableType::GameObject; }
  int GetInt() const { return IsInt() ? intValue : 0; }
  bool GetBool() const { return IsBool() && boolValue; }
  GameObject* GetGameObject() const { return IsGameObject() ? objectValue.get() : nullptr; }

  void Serialize(Archive& a);
};

class BehaviorTree : public Behaviour {
 public:
  // The behaviour's name, by which game code finds this tree among the object's trees.
  std::string behaviorName;

  // The variable of that exact name, or null.
  SharedVariable* GetVariable(std::string_view name);
  const SharedVariable* GetVariable(std::string_view name) const;
  // Sets the value, making the variable when there is none of that name; a variable of another
  // type is replaced by one of the value's type.
  void SetVariableValue(std::string_view name, int value);
  void SetVariableValue(std::string_view name, bool value);
  void SetVariableValue(std::string_view name, GameObject* value);
  const std::vector<SharedVariable>& variables() const { return variables_; }

  // The first tree on the object whose behaviour name equals `name` (exact text), or null.
  static BehaviorTree* Find(const GameObject* object, std::string_view name);

  void Serialize(Archive& a) override;

 private:
  SharedVariable& Slot(std::string_view name, SharedVariableType type);

  std::vector<SharedVariable> variables_;
};

}  // namespace engine
