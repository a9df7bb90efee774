#pragma once
// An item shown by a discoverable-item prefab. The player coming near reveals it (a narration line
// the first time, the reveal sound, effect and animation every time); leaving hides it again. The
// player touching the prefab's small collider (ItemPickup) collects it: the item service is offered
// the item and, only when it takes it, the collection is reported, recorded and the prefab removed.
// Effects read the state flags of DiscoveryItemState.
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "world/items/DiscoveryItemState.h"
#include "world/items/ItemKind.h"

namespace game {

class DiscoveryItemData;
class DiscoveryItemDisplay;
class DiscoveryItemSounds;

class DiscoveryItem : public DiscoveryItemState {
 public:
  // The float parameter read by the reveal animation: 1 revealed, -1 hidden.
  static constexpr float kRevealed = 1.0f, kHidden = -1.0f;

  // Per-kind reactions (kinds not listed take the last row): the narration line shown at the first
  // reveal, the once-only hint and the in-game message of a collection.
  static int NarrationLine(ItemKind kind);
  static std::optional<int> CollectionHint(ItemKind kind);
  static std::optional<int> CollectionMessage(ItemKind kind);

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // Offers the item to the item service; a refused item stays where it is and nothing is reported.
  void Collect();
  // The narration line of the kind, once.
  void ReportDiscovery();
  // Deactivates the model once the hide animation has left the parameter at -1.
  void HideWhenHidden();
  void RecordCollected();
  static void PublishHint(ItemKind kind);
  static void SayCollectedMessage(ItemKind kind);

  static void Reflect(engine::TypeBuilder<DiscoveryItem>& t) {
    t.Method("Collect", &DiscoveryItem::Collect);
    t.Method("ReportDiscovery", &DiscoveryItem::ReportDiscovery);
    t.Method("HideWhenHidden", &DiscoveryItem::HideWhenHidden);
  }

  bool narrated = false;
  bool collected() const { return collected_; }
  engine::Animator* itemAnimator() const { return itemAnimator_.get(); }
  engine::ParticleSystem* revealEffect() const { return revealEffect_.get(); }
  engine::ParticleSystem* collectEffect() const { return collectEffect_.get(); }

  // Authored.
  engine::Ref<engine::RuntimeAnimatorController> animatorController;
  std::string revealParameter = "Reveal";
  std::string revealEffectPath = "Reveal";
  // How long the hide animation runs before HideWhenHidden looks at the parameter.
  float hideSeconds = 0.5f;

 private:
  engine::GameObject* Model() const;
  bool IsPlayer(engine::Collider* other) const;

  engine::Ref<engine::ParticleSystem> collectEffect_;
  engine::Ref<engine::ParticleSystem> revealEffect_;
  engine::Ref<engine::Animator> itemAnimator_;
  engine::Ref<DiscoveryItemSounds> sounds_;
  engine::Ref<DiscoveryItemDisplay> prefabRoot_;
  engine::Ref<DiscoveryItemData> itemData_;
  bool collected_ = false;
};

}  // namespace game
