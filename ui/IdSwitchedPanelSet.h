#pragma once
// The level's inventory rows on screen: the container views among its object's children, in order.
// It is where the level's inventory finds its views while it lives.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "world/items/IItemContainerView.h"

namespace game {

class IdSwitchedPanelSet : public engine::MonoBehaviour, public IItemContainerViewSource {
 public:
  static IdSwitchedPanelSet* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;
  std::vector<IItemContainerView*> ContainerViews() override;

 private:
  static IItemContainerViewSource* Source() { return instance_.get(); }
  static inline engine::Ref<IdSwitchedPanelSet> instance_;
};

}  // namespace game
