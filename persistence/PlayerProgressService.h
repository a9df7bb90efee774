#pragma once
// The progress hub: the progress controller as one of its contracts, the upgrade records and the
// play mode chosen in the main menu.
#include <string>
#include <typeinfo>

#include "core/IGameService.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/IProgressService.h"
#include "persistence/IUpgradeRecords.h"

namespace game {

class PlayerProgressService {
 public:
  virtual ~PlayerProgressService() = default;

  // 1. The progress controller as T (IProgressService, IScoreService or IExperienceService); null
  // before the start-up ran, and null with an error for a contract the controller lacks.
  template <class T>
  T* Get() {
    IProgressService* controller = ProgressController();
    if (!controller) return nullptr;
    T* typed = dynamic_cast<T*>(controller);
    if (!typed)
      engine::Debug::LogError("PlayerProgressService.Get: the progress controller is no " +
                              engine::TypeRegistry::ShortName(typeid(T)));
    return typed;
  }
  // 2. Null before the start-up ran.
  virtual IUpgradeRecords* Upgrades() = 0;
  // 3-4. 0 until set.
  virtual int PlayMode() const = 0;
  virtual void set_PlayMode(int mode) = 0;

 protected:
  virtual IProgressService* ProgressController() = 0;
};

}  // namespace game
