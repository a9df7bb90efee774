#pragma once
// Switches off every renderer on its object and the active objects below it, from an engine message
// (start) or from scene wiring.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class RendererHider : public engine::MonoBehaviour {
 public:
  void Start() override { HideRenderers(); }
  void HideRenderers();

  static void Reflect(engine::TypeBuilder<RendererHider>& t) { t.Method("HideRenderers", &RendererHider::HideRenderers); }
};

}  // namespace game
