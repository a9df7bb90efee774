#pragma once
#include "engine/core/Assets.h"
