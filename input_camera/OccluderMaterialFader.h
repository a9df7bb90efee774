#pragma once
// An object that may stand between the camera and the player: faded, it swaps its renderer's own
// material instances to the shared fade shader and ramps their opacity down to minimumAlpha; cleared,
// it ramps back to full opacity and then gives each material its saved shader back, one every 2 s.
// A request in the other direction stops the running ramp and goes on from the current opacity.
//
// Scene fields: "minimumAlpha" (0.5), "fadeInSpeed" and "fadeOutSpeed" (0.4 opacity per second).
// Needs a Renderer on the same object. Each fader keeps its own material instances and saved values,
// so faders that share a material asset never touch each other's state.
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
class Archive;
}

namespace game {

class OccluderMaterialFader : public engine::MonoBehaviour {
 public:
  static constexpr const char* kFadeShaderName = "Game/OccluderFade";
  static constexpr const char* kColorProperty = "_BaseColor";
  static constexpr const char* kTextureProperty = "_BaseMap";
  static constexpr const char* kAlphaProperty = "_Alpha";
  // The ramp routines, started and stopped by these names.
  static constexpr const char* kFadeOutRoutine = "FadeOutRoutine";
  static constexpr const char* kFadeInRoutine = "FadeInRoutine";
  static constexpr float kRestoreWaitSeconds = 2.f;

  // Property ids, the material cache and the shared fade shader.
  void Awake() override;
  // Finds the fade shader again when a world reset dropped it.
  void Start() override;

  // Nothing when already in that state; otherwise restarts the matching ramp by name.
  void SetFaded(bool faded);
  // That material's shader = its saved shader (an index out of range is logged and ignored).
  void RestoreShader(int materialIndex);
  // Takes the renderer's material instances and saves each one's colour, shader and texture.
  void CacheMaterials();

  engine::IEnumerator FadeOutRoutine();
  engine::IEnumerator FadeInRoutine();

  float alpha() const { return alpha_; }
  bool faded() const { return faded_; }
  float minimumAlpha() const { return minimumAlpha_; }
  float fadeInSpeed() const { return fadeInSpeed_; }
  float fadeOutSpeed() const { return fadeOutSpeed_; }
  // The material instances this fader writes (null entries for slots without a material).
  const std::vector<engine::Ref<engine::Material>>& materials() const { return materials_; }
  // The shared fade shader, found by name on first use (and again after a world reset).
  static engine::Shader* FadeShader();

  void Serialize(engine::Archive& a) override;
  // Keeps the limits sane: minimumAlpha in [0, 1], speeds not negative.
  void OnValidate() override;

  static void Reflect(engine::TypeBuilder<OccluderMaterialFader>& t) {
    t.Coroutine(kFadeOutRoutine, &OccluderMaterialFader::FadeOutRoutine);
    t.Coroutine(kFadeInRoutine, &OccluderMaterialFader::FadeInRoutine);
  }

 private:
  // Every material on the fade shader with its saved colour and texture and the current opacity.
  void ApplyStep();

  float alpha_ = 1.f;
  std::vector<engine::Color> savedColors_;
  bool faded_ = false;
  std::vector<engine::Ref<engine::Material>> materials_;
  std::vector<engine::Ref<engine::Shader>> savedShaders_;
  std::vector<engine::Ref<engine::Texture>> savedTextures_;
  int colorProperty_ = 0;
  int textureProperty_ = 0;
  int alphaProperty_ = 0;
  engine::WaitForEndOfFrame frameWait_;
  engine::WaitForSeconds restoreWait_{kRestoreWaitSeconds};
  float minimumAlpha_ = 0.5f;
  float fadeInSpeed_ = 0.4f;
  float fadeOutSpeed_ = 0.4f;

  static inline engine::Ref<engine::Shader> s_fadeShader;
};

}  // namespace game
