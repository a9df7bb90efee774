/*
 * Builds sprites from arguments or from archived fields; both routes fill the same three members,
 * with no check on rectangle or scale.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Archive.h"

namespace engine {

Sprite* Sprite::Create(Texture* texture, const Vector4& rect, float pixelsPerUnit) {
  auto* s = ScriptableObject::CreateInstance<Sprite>();
  s->texture_ = texture;
  s->rect_ = rect;
  s->pixelsPerUnit_ = pixelsPerUnit;
  return s;
}

void Sprite::Serialize(Archive& a) {
  a("texture", texture_);
  a("rect", rect_);
  a("pixelsPerUnit", pixelsPerUnit_);
}

}  // namespace engine
