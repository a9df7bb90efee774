/*
 * Registers the occluder fading components with the engine's type registry, each under the string
 * name given here, so one call makes all of them known.
 */
#include "engine/core/TypeRegistry.h"
#include "input_camera/CameraOcclusionFader.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/OccluderMaterialFader.h"
#include "input_camera/PlayerOcclusionFader.h"

namespace game {

void RegisterOccluderTypes() {
  engine::TypeRegistry::Register<OccluderMaterialFader>("OccluderMaterialFader");
  engine::TypeRegistry::Register<CameraOcclusionFader>("CameraOcclusionFader");
  engine::TypeRegistry::Register<PlayerOcclusionFader>("PlayerOcclusionFader");
}

}  // namespace game
