#pragma once
// A sprite: a named region of a texture. Loads from .asset files
// {"type": "Sprite", "fields": {"texture": {"asset": "..."}, "rect": [x, y, w, h], "pixelsPerUnit": 100}}.
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite : public ScriptableObject {
 public:
  static Sprite* Create(Texture* texture, const Vector4& rect, float pixelsPerUnit = 100.0f);

  Texture* texture() const { return texture_.get(); }
  // x, y, width, height in texture pixels.
  Vector4 rect() const { return rect_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

  void Serialize(Archive& a) override;

 private:
  Ref<Texture> texture_;
  Vector4 rect_;
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
