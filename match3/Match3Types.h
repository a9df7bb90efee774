#pragma once
// Registers the minigame's types and installs its positional cue service for core code.
#include "core/GameServices.h"
#include "core/PositionalCueService.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "match3/Match3MessageSpawner.h"

namespace game {

inline void RegisterMatch3Types() {
  engine::TypeRegistry::Register<Match3MessageSpawner>("Match3MessageSpawner");
  ServiceLocator<PositionalCueService>::SetSource(&Match3MessageSpawner::Instance);
  GameServices::Install(GameServiceId::PositionalCues,
                        [] { return static_cast<IGameService*>(Match3MessageSpawner::Instance()); });
}

}  // namespace game
