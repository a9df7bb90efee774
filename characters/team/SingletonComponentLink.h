#pragma once
// Lets its object, a team member, leave the player's team when an authored event asks.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class IHudEntity;
class PlayerService;

class SingletonComponentLink : public engine::MonoBehaviour {
 public:
  // The object's HUD entity.
  void Awake() override;
  // The item service's answer to the member leaving; false (logged) without a service or entity.
  bool LeaveTeam();
  void RequestLeave() { LeaveTeam(); }
  // The level's item service, or null.
  static PlayerService* Service();

  static void Reflect(engine::TypeBuilder<SingletonComponentLink>& t) {
    t.Method("LeaveTeam", &SingletonComponentLink::RequestLeave);
  }

 private:
  engine::Ref<IHudEntity> hudEntity_;
};

}  // namespace game
