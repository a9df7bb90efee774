#pragma once
// A combatant driven by a behaviour tree: it finds its tree by name on its object, reads one
// shared int at wake, sets the tree's attack flags, and attacks the tree's target variable.
#include <string>

#include "characters/combat/CharacterBase.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/core/Ref.h"

namespace game {

class CharacterTaskBridge : public CharacterBase {
 public:
  void Serialize(engine::Archive& a) override;

  // Finds the tree and reads the shared int into treeInt. A missing tree or variable is reported.
  void OnInitialize() override;
  // The first shared bool := true, the second := value, then the level-gated action is raised.
  // A missing tree or variable is reported and nothing is set.
  void SetAttackFlags(bool value) override;
  // The target := the tree's shared GameObject (null when the variable is missing or of another
  // type), then the base attack.
  void PerformAttack() override;

  // The first behaviour tree of the object whose name is treeName, or null.
  engine::BehaviorTree* FindTree() const;
  int treeInt() const { return treeInt_; }
  engine::BehaviorTree* tree() const { return tree_.get(); }

  // Authored names.
  std::string treeName;
  std::string intVariableName;
  std::string firstFlagName;
  std::string secondFlagName;
  std::string targetVariableName;

 private:
  engine::SharedVariable* Require(const std::string& variable, const char* step) const;

  int treeInt_ = 0;
  engine::Ref<engine::BehaviorTree> tree_;
};

}  // namespace game
