#pragma once
// The game's sight test for behaviour trees: the movement pack's can-see-object conditional, with
// the layer mask of the searched objects held in a shared variable so a tree can bind it. The agent
// layer (where the agent's colliders wait during the test, and the ignore mask's default) is the
// game's "Ignore Raycast" layer. 3D only: with use2D set it fails and says so once.
#include <string_view>

#include "engine/behavior/movement/CanSeeObject.h"

namespace game {

class TargetInSightCondition : public engine::behavior::CanSeeObject {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Movement";
  static constexpr std::string_view kDescription = "Check to see if the any objects are within sight of the agent.";
  // The layer of the game's layer table that the agent's colliders are moved to.
  static constexpr std::string_view kAgentLayerName = "Ignore Raycast";

  TargetInSightCondition();

  // The LayerMask of the objects that we are searching for (usually bound in the tree).
  engine::behavior::SharedLayerMask searchedLayerMask;

  void Serialize(engine::Archive& a) override;

 protected:
  engine::LayerMask SearchLayerMask() const override { return searchedLayerMask.Value(); }
  int AgentLayer() const override;
};

}  // namespace game
