#pragma once
// A second panel class with the same modal animation as AnimatedUiPanel, for scenes and prefabs that
// name it: its own type name, the same fields and behaviour.
#include "ui/AnimatedUiPanel.h"

namespace game {

class AnimatedUiPanelTwin : public AnimatedUiPanel {};

}  // namespace game
