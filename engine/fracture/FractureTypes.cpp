/*
 * Registers Rigid and Dust under the type names by which scene files name them.
 */
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fracture/Dust.h"
#include "engine/fracture/Rigid.h"

namespace engine {

void RegisterFractureTypes() {
  TypeRegistry::Register<Rigid>("Rigid");
  TypeRegistry::Register<Dust>("Dust");
}

}  // namespace engine
