#pragma once
// Registers the level objects' and items' component types.

namespace game {

void RegisterWorldTypes();

}  // namespace game
