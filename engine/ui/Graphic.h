#pragma once
// UI drawing components, headless: state only (what would be drawn).
//
// Graphic: colour and material of a UI element. `material` is the assigned material (or a shared
//   default); `materialForRendering` the one drawn.
// Image: a sprite with a fill amount (0..1, clamped) for radial or bar fills.
// Image.overrideSprite: shown instead of the sprite while set (code only, as the engine has it).
// Text: the legacy UI text.
// CanvasGroup: alpha (0..1, clamped), interactable and blocksRaycasts of a UI sub-tree.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Graphic : public MonoBehaviour {
 public:
  Color color() const { return color_; }
  virtual void set_color(const Color& c) { color_ = c; }
  float alpha() const { return color_.a; }
  Material* material() const { return material_.get(); }
  void set_material(Material* m) { material_ = m; }
  virtual Material* materialForRendering() const { return material_.get(); }
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool v) { raycastTarget_ = v; }
  // The engine's cross-fade of the colour's alpha, applied at once (no renderer to tween).
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

  void Serialize(Archive& a) override;

 private:
  Color color_ = Color::white();
  Ref<Material> material_;
  bool raycastTarget_ = true;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

  Sprite* sprite() const { return sprite_.get(); }
  void set_sprite(Sprite* s) { sprite_ = s; }
  // The sprite shown: the override while one is set (and alive), else the sprite. Not serialized.
  Sprite* overrideSprite() const {
    Sprite* o = overrideSprite_.get();
    return o ? o : sprite_.get();
  }
  void set_overrideSprite(Sprite* s) { overrideSprite_ = s; }
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float v);
  Type type() const { return type_; }
  void set_type(Type t) { type_ = t; }
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool v) { preserveAspect_ = v; }

  void Serialize(Archive& a) override;

 private:
  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  float fillAmount_ = 1.0f;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
};

// The engine's legacy UI text: plain text with an optional rich-text flag.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  virtual void set_text(std::string value) { text_ = std::move(value); }
  bool supportRichText() const { return supportRichText_; }
  void set_supportRichText(bool v) { supportRichText_ = v; }
  int fontSize() const { return fontSize_; }
  void set_fontSize(int v) { fontSize_ = v; }

  void Serialize(Archive& a) override;

 private:
  std::string text_;
  bool supportRichText_ = true;
  int fontSize_ = 14;
};

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void set_alpha(float v);
  bool interactable() const { return interactable_; }
  void set_interactable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void set_blocksRaycasts(bool v) { blocksRaycasts_ = v; }

  void Serialize(Archive& a) override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
