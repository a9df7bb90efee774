#pragma once
// The scene's set of objects of which one is shown by id (with a particle burst), and the level's
// inventory rows on screen: the container views among its object's children, in order. It is where
// the level's inventory finds its views while it lives, so it must wake before the inventory.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiParticleEffect.h"
#include "world/items/IItemContainerView.h"

namespace game {

// A change that names the object to show: the id is its second value.
struct PanelSwitchChange {
  int first = 0;
  int id = 0;
};

class IdSwitchedPanelSet : public engine::MonoBehaviour, public IItemContainerViewSource {
 public:
  struct Entry {
    int id = 0;
    engine::Ref<engine::GameObject> object;
    void Serialize(engine::Archive& a);
  };

  static IdSwitchedPanelSet* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;
  std::vector<IItemContainerView*> ContainerViews() override;

  // The shown object goes, then the first entry with the id shows (with the particle burst).
  void Switch(int id);
  void OnChange(const PanelSwitchChange& change) { Switch(change.id); }
  void ActivateById(int id);
  // Only the first active entry is hidden.
  void DeactivateActive();
  void PlayParticle();

  std::vector<Entry>& entries() { return entries_; }
  void set_particle(engine::UiParticleEffect* p) { particle_ = p; }
  void Serialize(engine::Archive& a) override;

 private:
  static IItemContainerViewSource* Source() { return instance_.get(); }
  static inline engine::Ref<IdSwitchedPanelSet> instance_;

  std::vector<Entry> entries_;
  engine::Ref<engine::UiParticleEffect> particle_;
};

}  // namespace game
