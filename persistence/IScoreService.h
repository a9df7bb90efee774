#pragma once
// The score side of the player's progress (the contract lives in core, where the score label reads it).
#include "core/IScoreService.h"
