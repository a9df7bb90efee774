/*
 * Stores and validates texture dimensions; creation and loading both go through SetSize.
 */
#include "engine/render/Texture.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

void Texture::SetSize(int width, int height) {
  if (width < 0 || height < 0) {
    Debug::LogError("Texture '" + name() + "': invalid size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
}

void Texture::Serialize(Archive& a) {
  // Loading into locals lets SetSize check the pair: a width of -1 is logged and both old
  // dimensions stay.
  int w = width_, h = height_;
  a("width", w);
  a("height", h);
  if (a.reading()) SetSize(w, h);
}

Texture2D* Texture2D::Create(int width, int height) {
  auto* t = ScriptableObject::CreateInstance<Texture2D>();
  t->SetSize(width, height);
  return t;
}

}  // namespace engine
