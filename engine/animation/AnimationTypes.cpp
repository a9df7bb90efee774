/*
 * Registers the animation components and assets with TypeRegistry under fixed names; a clip asset
 * names its type as "AnimationClip", so that string and the stored data have to change together.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParentConstraint.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeRegistry::Register<Animator>("Animator");
  TypeRegistry::Register<Animation>("Animation");
  TypeRegistry::Register<AnimatorController>("AnimatorController");
  TypeRegistry::Register<AnimationClip>("AnimationClip");
  TypeRegistry::Register<ParentConstraint>("ParentConstraint");
}

}  // namespace engine
