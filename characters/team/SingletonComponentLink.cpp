/*
 * Passes a request to leave the team on to the item service, using the HUD entity found in Awake.
 */
#include "characters/team/SingletonComponentLink.h"

#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "ui/IHudEntity.h"
#include "world/items/PlayerService.h"

namespace game {

void SingletonComponentLink::Awake() { hudEntity_ = GetComponent<IHudEntity>(); }

PlayerService* SingletonComponentLink::Service() { return ServiceLocator<PlayerService>::Get(); }

bool SingletonComponentLink::LeaveTeam() {
  // The service is looked up at each call, not kept, so one registered after Awake is still found.
  // When both are missing, the log names the service.
  PlayerService* service = Service();
  IHudEntity* entity = hudEntity_.get();
  if (!service || !entity) {
    engine::Debug::LogError("SingletonComponentLink on '" + gameObject()->name() + "': " +
                            (service ? "no HUD entity on the object" : "there is no item service") +
                            " (null reference)");
    return false;
  }
  return service->LeaveTeam(entity);
}

}  // namespace game
