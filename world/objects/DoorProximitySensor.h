#pragma once
// On the player: the doors whose trigger the player is in, and the attempt to open them. A door
// opens for the player facing it (a short forward ray against the door layers, triggers ignored),
// tried at entry and then at the end of every frame until one opens or the player leaves the last
// one; a standing player with a single listed door needs no ray.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DoorController;
class PlayerController;

class DoorProximitySensor : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  void Awake() override;

  void AddDoor(DoorController* door);
  void RemoveDoor(DoorController* door);
  bool TryOpenDoor(DoorController* door);
  engine::IEnumerator RetryRoutine();

  static void Reflect(engine::TypeBuilder<DoorProximitySensor>& t) {
    t.Coroutine("RetryRoutine", &DoorProximitySensor::RetryRoutine);
  }

  const std::vector<engine::Ref<DoorController>>& doors() const { return doors_; }
  bool retrying() const { return retrying_; }

  float range = 5.0f;
  std::string doorLayerName = "Door";
  std::string openedDoorLayerName = "OpenedDoor";

 private:
  void StopRetry();

  engine::Ref<PlayerController> player_;
  std::vector<engine::Ref<DoorController>> doors_;
  bool retrying_ = false;
};

}  // namespace game
