#pragma once
// A weapon model on a character: its id, its bullet asset and its muzzles by slot. A slot without
// its own muzzle shoots from the default one.
#include <vector>

#include "characters/combat/AttackDefinition.h"
#include "characters/projectiles/IMuzzleProvider.h"
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class WeaponModel : public engine::MonoBehaviour, public IMuzzleProvider {
 public:
  struct SlotMuzzle {
    int slot = 0;
    engine::Ref<engine::Transform> muzzle;
    void Serialize(engine::Archive& a) {
      a("slot", slot);
      a("muzzle", muzzle);
    }
  };

  int id = 0;
  engine::Ref<AttackDefinitionVariant> attack;
  engine::Ref<engine::Transform> defaultMuzzle;  // none: the model's own transform
  std::vector<SlotMuzzle> muzzles;

  void Serialize(engine::Archive& a) override {
    a("id", id);
    a("attack", attack);
    a("defaultMuzzle", defaultMuzzle);
    a("muzzles", muzzles);
  }

  const AttackDefinitionVariant* AttackAsset() const override { return attack.get(); }
  engine::Transform* Muzzle(int index) const override {
    for (const SlotMuzzle& m : muzzles)
      if (m.slot == index && m.muzzle) return m.muzzle.get();
    return defaultMuzzle ? defaultMuzzle.get() : transform();
  }
  int Id() const override { return id; }
};

}  // namespace game
