#pragma once
// Property ids of the text shaders, as the text package lists them.
#include "engine/render/Shader.h"

namespace engine {

class ShaderUtilities {
 public:
  ShaderUtilities() = delete;

  static int ID_FaceColor() { return Shader::PropertyToID("_FaceColor"); }
  static int ID_FaceDilate() { return Shader::PropertyToID("_FaceDilate"); }
  static int ID_OutlineWidth() { return Shader::PropertyToID("_OutlineWidth"); }
  static int ID_OutlineSoftness() { return Shader::PropertyToID("_OutlineSoftness"); }
  static int ID_UnderlaySoftness() { return Shader::PropertyToID("_UnderlaySoftness"); }
  static int ID_GlowPower() { return Shader::PropertyToID("_GlowPower"); }
};

}  // namespace engine
