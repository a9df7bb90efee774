/*
 * Connects a fighter to the shared variables of a behaviour tree. OnInitialize, called from the
 * base's Awake, keeps the tree and copies one int; after that, flags are written to the tree and
 * the attack target is read from it. Lookups through Require log what is absent and return null.
 */
#include "characters/combat/CharacterTaskBridge.h"

#include "core/LevelGatedAction.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

void CharacterTaskBridge::Serialize(engine::Archive& a) {
  CharacterBase::Serialize(a);
  a("treeName", treeName);
  a("intVariableName", intVariableName);
  a("firstFlagName", firstFlagName);
  a("secondFlagName", secondFlagName);
  a("targetVariableName", targetVariableName);
}

engine::BehaviorTree* CharacterTaskBridge::FindTree() const {
  return engine::BehaviorTree::Find(gameObject(), treeName);
}

engine::SharedVariable* CharacterTaskBridge::Require(const std::string& variable, const char* step) const {
  engine::BehaviorTree* t = tree_.get();
  if (!t) {
    engine::Debug::LogError("CharacterTaskBridge." + std::string(step) + " on '" + name() + "': no behaviour tree '" +
                            treeName + "'");
    return nullptr;
  }
  engine::SharedVariable* v = t->GetVariable(variable);
  if (!v)
    engine::Debug::LogError("CharacterTaskBridge." + std::string(step) + " on '" + name() + "': tree '" + treeName +
                            "' has no shared variable '" + variable + "'");
  return v;
}

void CharacterTaskBridge::OnInitialize() {
  tree_ = FindTree();
  // Copied once: later changes in the tree do not reach treeInt_, which stays 0 if the lookup
  // fails.
  if (engine::SharedVariable* v = Require(intVariableName, "OnInitialize")) treeInt_ = v->GetInt();
}

void CharacterTaskBridge::SetAttackFlags(bool value) {
  engine::SharedVariable* first = Require(firstFlagName, "SetAttackFlags");
  // The second flag is looked up only when the first was found, so a call logs one error at most,
  // and neither is written unless both exist.
  engine::SharedVariable* second = first ? Require(secondFlagName, "SetAttackFlags") : nullptr;
  if (!second) return;
  tree_->SetVariableValue(firstFlagName, true);
  tree_->SetVariableValue(secondFlagName, value);
  // Raised after both writes, so whatever reacts to it can read the new values.
  LevelGatedAction::Raise();
}

void CharacterTaskBridge::PerformAttack() {
  engine::BehaviorTree* t = tree_.get();
  const engine::SharedVariable* v = t ? t->GetVariable(targetVariableName) : nullptr;
  // Replaces the target that the base's scan stored just before calling this, so the tree's choice
  // wins. With no tree or variable the target becomes null, without a log, and the attack still
  // runs.
  SetTarget(v ? v->GetGameObject() : nullptr);
  CharacterBase::PerformAttack();
}

}  // namespace game
