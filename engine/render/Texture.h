#pragma once
// Textures, headless: a name and a size, no pixels.
// Data asset: {"type": "Texture2D", "fields": {"width": 256, "height": 128}}.
#include "engine/core/Assets.h"

namespace engine {

class Archive;

class Texture : public ScriptableObject {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  void Serialize(Archive& a) override;

 protected:
  // Negative sizes are refused (logged) and leave the size as it was.
  void SetSize(int width, int height);

 private:
  int width_ = 0;
  int height_ = 0;
};

class Texture2D : public Texture {
 public:
  // The engine's new Texture2D(width, height): a runtime texture owned by the engine.
  static Texture2D* Create(int width, int height);
};

}  // namespace engine
