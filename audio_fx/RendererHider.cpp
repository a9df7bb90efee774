/*
 * Disables the renderers found at the moment of the call, leaving their objects active.
 */
#include "audio_fx/RendererHider.h"

#include "engine/render/Renderer.h"

namespace game {

void RendererHider::HideRenderers() {
  for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(false)) renderer->set_enabled(false);
}

}  // namespace game
