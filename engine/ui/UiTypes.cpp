// Registers the UI event system types.
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry::Register<EventSystem>("EventSystem");
  TypeRegistry::Register<Selectable>("Selectable");
}

}  // namespace engine
