/*
 * Polls in a detached coroutine before raising, because a hub event keeps no past raise and one
 * sent too early would be lost.
 */
#include "core/GameEvents.h"

#include "engine/core/Task.h"

namespace game {

namespace {

engine::Task<> RaiseModalScreenChangedOnceHeard(bool closed) {
  while (!GameEvents::ModalScreenChanged.HasHandlers()) co_await engine::Delay(500);
  GameEvents::ModalScreenChanged.Raise(closed);
}

}  // namespace

void GameEvents::RaiseModalScreenChangedWhenHeard(bool closed) {
  engine::Forget(RaiseModalScreenChangedOnceHeard(closed));
}

}  // namespace game
