/*
 * Registers the camera, noise, target group and noise profile classes under the names that "type"
 * entries in scene and asset files carry; changing a string here stops existing files from finding
 * their class.
 */
#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"
#include "engine/cinemachine/CinemachineTargetGroup.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/cinemachine/NoiseSettings.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterCinemachineTypes() {
  TypeRegistry::Register<CinemachineVirtualCamera>("CinemachineVirtualCamera");
  TypeRegistry::Register<CinemachineBasicMultiChannelPerlin>("CinemachineBasicMultiChannelPerlin");
  TypeRegistry::Register<CinemachineTargetGroup>("CinemachineTargetGroup");
  TypeRegistry::Register<NoiseSettings>("NoiseSettings");
}

}  // namespace engine
