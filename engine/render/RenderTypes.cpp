/*
 * Makes the rendering types known to the TypeRegistry, so that data can create them by name. One
 * call to RegisterRenderTypes covers the types listed here and, through RegisterVolumeTypes, the
 * volume, its profile and the effect overrides.
 */
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Volume.h"

namespace engine {

// Each string is the name that scene and asset data put in their "type" field, such as
// "Texture2D", so changing one breaks data that still uses the old name.
void RegisterRenderTypes() {
  TypeRegistry::Register<Material>("Material");
  TypeRegistry::Register<Texture>("Texture");
  TypeRegistry::Register<Texture2D>("Texture2D");
  TypeRegistry::Register<Mesh>("Mesh");
  TypeRegistry::Register<Renderer>("Renderer");
  TypeRegistry::Register<MeshRenderer>("MeshRenderer");
  TypeRegistry::Register<MeshFilter>("MeshFilter");
  TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  TypeRegistry::Register<LineRenderer>("LineRenderer");
  TypeRegistry::Register<ParticleSystem>("ParticleSystem");
  TypeRegistry::Register<ParticleSystemRenderer>("ParticleSystemRenderer");
  TypeRegistry::Register<Light>("Light");
  TypeRegistry::Register<Camera>("Camera");
  RegisterVolumeTypes();
}

}  // namespace engine
