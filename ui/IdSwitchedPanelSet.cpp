#include "ui/IdSwitchedPanelSet.h"

#include "core/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "ui/ItemContainerView.h"

namespace game {

void IdSwitchedPanelSet::Awake() {
  instance_ = this;
  ServiceLocator<IItemContainerViewSource>::SetSource(&IdSwitchedPanelSet::Source);
}

void IdSwitchedPanelSet::OnDestroy() {
  if (instance_.getUnchecked() != this) return;
  instance_ = nullptr;
  ServiceLocator<IItemContainerViewSource>::SetSource(nullptr);
}

std::vector<IItemContainerView*> IdSwitchedPanelSet::ContainerViews() {
  std::vector<IItemContainerView*> views;
  for (ItemContainerView* view : gameObject()->GetComponentsInChildren<ItemContainerView>(true)) views.push_back(view);
  return views;
}

}  // namespace game
