// Registers the UI types: event system, controls (buttons, toggles, sliders), graphics, texts and sprites.
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/TextMeshPro.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiParticleEffect.h"

namespace engine {

// Binds each C++ type to a string equal to its class name. Sprite assets carry such a string as
// their "type", so renaming one here would stop files with the old name from matching. A new type
// needs its own line, even when it derives from a registered one.
void RegisterUiTypes() {
  TypeRegistry::Register<EventSystem>("EventSystem");
  TypeRegistry::Register<Selectable>("Selectable");
  TypeRegistry::Register<Button>("Button");
  TypeRegistry::Register<Toggle>("Toggle");
  TypeRegistry::Register<Slider>("Slider");
  TypeRegistry::Register<Image>("Image");
  TypeRegistry::Register<Text>("Text");
  TypeRegistry::Register<RectTransform>("RectTransform");
  TypeRegistry::Register<CanvasGroup>("CanvasGroup");
  // This type and TextMeshPro add no members to TMP_Text; separate entries keep canvas text and
  // world text distinct by name.
  TypeRegistry::Register<TextMeshProUGUI>("TextMeshProUGUI");
  TypeRegistry::Register<TextMeshPro>("TextMeshPro");
  TypeRegistry::Register<Sprite>("Sprite");
  TypeRegistry::Register<ScrollRect>("ScrollRect");
  TypeRegistry::Register<UiParticleEffect>("UiParticleEffect");
}

}  // namespace engine
