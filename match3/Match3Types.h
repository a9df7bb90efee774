/*
 * Registers the minigame's types by name and connects Match3MessageSpawner to the two core service
 * lookups, all in one call to RegisterMatch3Types. The function is inline, so several source files
 * can include this header.
 */
#pragma once
// Registers the minigame's types (its service and its settings assets) and installs its positional cue
// service for core code.
#include "core/GameServices.h"
#include "core/PositionalCueService.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "match3/Match3Game.h"
#include "match3/Match3GlyphView.h"
#include "match3/Match3LevelSettings.h"
#include "match3/Match3MessageSpawner.h"
#include "match3/Match3Screen.h"
#include "match3/Match3SettingsManager.h"

namespace game {

inline void RegisterMatch3Types() {
  // The strings are the type names that data assets refer to, as in "type":
  // "Match3SettingsManager", so changing one cuts off the data that uses it.
  engine::TypeRegistry::Register<Match3MessageSpawner>("Match3MessageSpawner");
  engine::TypeRegistry::Register<Match3MessageBox>("Match3MessageBox");
  engine::TypeRegistry::Register<Match3SettingsManager>("Match3SettingsManager");
  engine::TypeRegistry::Register<Match3LevelSettings>("Match3LevelSettings");
  engine::TypeRegistry::Register<Match3GlyphView>("Match3GlyphView");
  engine::TypeRegistry::Register<Match3ProgressPanel>("Match3ProgressPanel");
  engine::TypeRegistry::Register<Match3GameHud>("Match3GameHud");
  engine::TypeRegistry::Register<Match3Game>("Match3Game");
  engine::TypeRegistry::Register<Match3Counter>("Match3Counter");
  engine::TypeRegistry::Register<Match3TextHolder>("Match3TextHolder");
  engine::TypeRegistry::Register<Match3FocusTarget>("Match3FocusTarget");
  engine::TypeRegistry::Register<Match3Screen>("Match3Screen");
  // Instance is passed as a function and not called here, so this code holds no pointer to a
  // spawner.
  ServiceLocator<PositionalCueService>::SetSource(&Match3MessageSpawner::Instance);
  // The cast gives the lambda the base pointer as its return type; a null instance stays null
  // through it.
  GameServices::Install(GameServiceId::PositionalCues,
                        [] { return static_cast<IGameService*>(Match3MessageSpawner::Instance()); });
}

}  // namespace game
