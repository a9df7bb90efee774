/*
 * Applies the value limits of the UI drawing components and passes their fields through an
 * Archive. Each Serialize calls its base class first, then handles its own fields by name, and the
 * same calls serve reading and writing. Reading writes straight into the members, past the
 * clamping setters, so Image and CanvasGroup clamp again once their fields are in.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Archive.h"
#include "engine/math/Mathf.h"

namespace engine {

void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) {
  Color c = color_;
  c.a = Mathf::Clamp01(alpha);
  // set_color is virtual, so a subclass that overrides it also sees a fade.
  set_color(c);
}

void Graphic::Serialize(Archive& a) {
  MonoBehaviour::Serialize(a);
  a("color", color_);
  a("material", material_);
  a("raycastTarget", raycastTarget_);
}

void Image::set_fillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

void Image::Serialize(Archive& a) {
  Graphic::Serialize(a);
  a("sprite", sprite_);
  a("fillAmount", fillAmount_);
  // The enum travels as an int. On reading, a number outside 0..3, such as 7, becomes Simple
  // instead of an enum value with no name.
  int type = static_cast<int>(type_);
  a("type", type);
  a("preserveAspect", preserveAspect_);
  if (a.reading()) {
    fillAmount_ = Mathf::Clamp01(fillAmount_);
    type_ = (type >= 0 && type <= 3) ? static_cast<Type>(type) : Type::Simple;
  }
}

void Text::Serialize(Archive& a) {
  Graphic::Serialize(a);
  a("text", text_);
  a("supportRichText", supportRichText_);
  a("fontSize", fontSize_);
}

void CanvasGroup::set_alpha(float v) { alpha_ = Mathf::Clamp01(v); }

void CanvasGroup::Serialize(Archive& a) {
  Behaviour::Serialize(a);
  a("alpha", alpha_);
  a("interactable", interactable_);
  a("blocksRaycasts", blocksRaycasts_);
  if (a.reading()) alpha_ = Mathf::Clamp01(alpha_);
}

}  // namespace engine
