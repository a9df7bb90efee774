#include "engine/behavior/BehaviorTree.h"

#include "engine/core/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void SharedVariable::Serialize(Archive& a) {
  a("name", name);
  a("type", type);
  a("intValue", intValue);
  a("boolValue", boolValue);
  a("objectValue", objectValue);
}

SharedVariable* BehaviorTree::GetVariable(std::string_view name) {
  for (SharedVariable& v : variables_)
    if (v.name == name) return &v;
  return nullptr;
}

const SharedVariable* BehaviorTree::GetVariable(std::string_view name) const {
  return const_cast<BehaviorTree*>(this)->GetVariable(name);
}

SharedVariable& BehaviorTree::Slot(std::string_view name, SharedVariableType type) {
  SharedVariable* v = GetVariable(name);
  if (!v) {
    variables_.emplace_back();
    v = &variables_.back();
    v->name = std::string(name);
  }
  if (v->type != type) {
    *v = SharedVariable{};
    v->name = std::string(name);
    v->type = type;
  }
  return *v;
}

void BehaviorTree::SetVariableValue(std::string_view name, int value) {
  Slot(name, SharedVariableType::Int).intValue = value;
}

void BehaviorTree::SetVariableValue(std::string_view name, bool value) {
  Slot(name, SharedVariableType::Bool).boolValue = value;
}

void BehaviorTree::SetVariableValue(std::string_view name, GameObject* value) {
  Slot(name, SharedVariableType::GameObject).objectValue = value;
}

BehaviorTree* BehaviorTree::Find(const GameObject* object, std::string_view name) {
  if (!object) return nullptr;
  for (BehaviorTree* tree : object->GetComponents<BehaviorTree>())
    if (tree->behaviorName == name) return tree;
  return nullptr;
}

void BehaviorTree::Serialize(Archive& a) {
  a("behaviorName", behaviorName);
  a("variables", variables_);
}

void RegisterBehaviorTypes() { TypeRegistry::Register<BehaviorTree>("BehaviorTree"); }

}  // namespace engine
