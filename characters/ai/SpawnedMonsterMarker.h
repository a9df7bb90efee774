#pragma once
// Marks a monster that the level's monster spawn brought in (core adds it by type name).
#include "engine/core/MonoBehaviour.h"

namespace game {

class SpawnedMonsterMarker : public engine::MonoBehaviour {};

}  // namespace game
