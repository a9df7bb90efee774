#pragma once
// A weapon model as its shooter sees it: the bullet asset it fires, its muzzles, and its id.
namespace engine {
class Transform;
}

namespace game {

class AttackDefinitionVariant;

class IMuzzleProvider {
 public:
  virtual ~IMuzzleProvider() = default;
  // 1. The bullet asset; may be null.
  virtual const AttackDefinitionVariant* AttackAsset() const = 0;
  // 2. The muzzle for a slot (the owner's state number selects it); may be null.
  virtual engine::Transform* Muzzle(int index) const = 0;
  // 3. The id by which a weapon lookup finds the model.
  virtual int Id() const = 0;
};

}  // namespace game
