#pragma once
// Component interface of spawned pickups that take the id their spawn request carried.

namespace game {

class ISpawnIdReceiver {
 public:
  virtual ~ISpawnIdReceiver() = default;
  virtual void SetSpawnId(int id) = 0;
};

}  // namespace game
