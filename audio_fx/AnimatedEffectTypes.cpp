/*
 * Makes the animated effect components, and some small helpers for layers, level lists and text,
 * known to the engine's type registry, each under a string equal to its class name.
 */
#include "audio_fx/AudioTypes.h"
#include "audio_fx/BlendShapeAnimator.h"
#include "audio_fx/CameraDepthTextureEnabler.h"
#include "audio_fx/ConstantRotator.h"
#include "audio_fx/DropRingSpawner.h"
#include "audio_fx/FxComponentInit.h"
#include "audio_fx/HitReactionRelay.h"
#include "audio_fx/LayerSwitchSettings.h"
#include "audio_fx/LevelList.h"
#include "audio_fx/LevelListCondition.h"
#include "audio_fx/MaterialInstanceFloat.h"
#include "audio_fx/RandomFloatMotion.h"
#include "audio_fx/RendererHider.h"
#include "audio_fx/TimedLayerSwitch.h"
#include "audio_fx/TypewriterText.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Register is a template over the component class, so a type added here needs its header included
// above.
void RegisterAnimatedEffectTypes() {
  using engine::TypeRegistry;
  // The string is separate from the C++ name: renaming a class leaves it as it was, and the
  // compiler won't notice a misspelt one. Code that looks a type up by name depends on these exact
  // strings.
  TypeRegistry::Register<DropRingSpawner>("DropRingSpawner");
  TypeRegistry::Register<BlendShapeAnimator>("BlendShapeAnimator");
  TypeRegistry::Register<ConstantRotator>("ConstantRotator");
  TypeRegistry::Register<RandomFloatMotion>("RandomFloatMotion");
  TypeRegistry::Register<RendererHider>("RendererHider");
  TypeRegistry::Register<CameraDepthTextureEnabler>("CameraDepthTextureEnabler");
  TypeRegistry::Register<LayerSwitchSettings>("LayerSwitchSettings");
  TypeRegistry::Register<TimedLayerSwitch>("TimedLayerSwitch");
  TypeRegistry::Register<HitReactionRelay>("HitReactionRelay");
  TypeRegistry::Register<LevelList>("LevelList");
  TypeRegistry::Register<LevelListCondition>("LevelListCondition");
  TypeRegistry::Register<FxComponentInit>("FxComponentInit");
  TypeRegistry::Register<TypewriterText>("TypewriterText");
  TypeRegistry::Register<MaterialInstanceFloat>("MaterialInstanceFloat");
}

}  // namespace game
