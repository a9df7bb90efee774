#pragma once
// A companion's weapon as its behaviour tree sees it: whether one is held, in which slot, and the
// three pose notifications the animation tasks send after they have set a pose.
#include <optional>

namespace game {

class IWeaponHolder {
 public:
  virtual ~IWeaponHolder() = default;
  virtual bool HasWeapon() const = 0;
  // 0 or 1; nothing while no slot is set.
  virtual std::optional<int> WeaponSlot() const = 0;
  // After an armed standing pose.
  virtual void OnIdlePose() = 0;
  // After an armed running pose.
  virtual void OnRunPose() = 0;
  // After the unarmed standing or running pose.
  virtual void OnUnarmedPose() = 0;
};

}  // namespace game
