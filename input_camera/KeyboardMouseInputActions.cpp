/*
 * Hands the base set its map and target with a newly made DirectionInputFilter, whose ownership
 * moves along.
 */
#include "input_camera/KeyboardMouseInputActions.h"

#include "input_camera/DirectionInputFilter.h"

namespace game {

KeyboardMouseInputActions::KeyboardMouseInputActions(engine::InputActionMap* map, IPlayerController* target)
    : PlayerInputActions(map, target, std::make_unique<DirectionInputFilter>()) {}

}  // namespace game
