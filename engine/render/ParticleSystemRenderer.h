#pragma once
// The renderer beside a ParticleSystem (materials, enabled); its bounds are the unit box at the
// transform, as nothing is simulated in space.
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer final : public Renderer {};

}  // namespace engine
