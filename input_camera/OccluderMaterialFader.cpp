/*
 * Fades a renderer's materials by driving one opacity value from two coroutines. SetFaded picks
 * the direction, the running routine moves alpha_ a little each frame, and ApplyStep writes it to
 * the cached materials. The four cache vectors run in parallel: index i means the same material
 * slot in each, so they are cleared and filled together in CacheMaterials. Awake supplies the
 * property ids and the cache that the ramps depend on.
 */
#include "input_camera/OccluderMaterialFader.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"

namespace game {

engine::Shader* OccluderMaterialFader::FadeShader() {
  // The reference is static, so all faders share one lookup; a failed find leaves it empty and the
  // next call tries again.
  if (!s_fadeShader) s_fadeShader = engine::Shader::Find(kFadeShaderName);
  return s_fadeShader.get();
}

void OccluderMaterialFader::Awake() {
  colorProperty_ = engine::Shader::PropertyToID(kColorProperty);
  textureProperty_ = engine::Shader::PropertyToID(kTextureProperty);
  alphaProperty_ = engine::Shader::PropertyToID(kAlphaProperty);
  CacheMaterials();
  FadeShader();
}

void OccluderMaterialFader::Start() { FadeShader(); }

void OccluderMaterialFader::CacheMaterials() {
  materials_.clear();
  savedColors_.clear();
  savedShaders_.clear();
  savedTextures_.clear();
  engine::Renderer* renderer = GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Debug::LogError("OccluderMaterialFader on '" + name() + "': there is no Renderer to fade");
    return;
  }
  for (engine::Material* m : renderer->materials()) {
    // A slot without a material still gets placeholder entries, which keeps the four vectors
    // aligned.
    materials_.emplace_back(m);
    savedColors_.push_back(m ? m->color() : engine::Color::white());
    savedShaders_.emplace_back(m ? m->shader() : nullptr);
    savedTextures_.emplace_back(m ? m->mainTexture() : nullptr);
  }
}

void OccluderMaterialFader::SetFaded(bool faded) {
  // Repeating the same request must not restart a ramp or the shader restoring that follows it.
  if (faded == faded_) return;
  faded_ = faded;
  StopCoroutine(kFadeOutRoutine);
  StopCoroutine(kFadeInRoutine);
  StartCoroutine(faded ? kFadeOutRoutine : kFadeInRoutine);
}

void OccluderMaterialFader::ApplyStep() {
  engine::Shader* fade = FadeShader();
  for (size_t i = 0; i < materials_.size(); ++i) {
    engine::Material* m = materials_[i].get();
    if (!m) continue;
    // The shader is checked on every step because an interrupted FadeInRoutine may already have
    // given some materials their saved shader back.
    if (fade && m->shader() != fade) m->set_shader(fade);
    m->SetColor(colorProperty_, savedColors_[i]);
    m->SetTexture(textureProperty_, savedTextures_[i].get());
    m->SetFloat(alphaProperty_, alpha_);
  }
}

void OccluderMaterialFader::RestoreShader(int materialIndex) {
  if (materialIndex < 0 || materialIndex >= static_cast<int>(materials_.size())) {
    engine::Debug::LogError("OccluderMaterialFader on '" + name() + "': no material at index " +
                            std::to_string(materialIndex));
    return;
  }
  const size_t i = static_cast<size_t>(materialIndex);
  engine::Material* m = materials_[i].get();
  engine::Shader* saved = savedShaders_[i].get();
  if (m && saved) m->set_shader(saved);
}

engine::IEnumerator OccluderMaterialFader::FadeOutRoutine() {
  while (alpha_ > minimumAlpha_) {
    // MoveTowards does not overshoot, so the loop ends exactly at the limit. With the default
    // values, going from 1 to 0.5 at 0.4 per second takes about 1.25 s.
    alpha_ = engine::Mathf::MoveTowards(alpha_, minimumAlpha_, fadeOutSpeed_ * engine::Time::deltaTime());
    ApplyStep();
    co_await frameWait_;
  }
}

engine::IEnumerator OccluderMaterialFader::FadeInRoutine() {
  while (alpha_ < 1.f) {
    alpha_ = engine::Mathf::MoveTowards(alpha_, 1.f, fadeInSpeed_ * engine::Time::deltaTime());
    ApplyStep();
    co_await frameWait_;
  }
  // Reached only at full opacity. Three materials get their shaders back about 0, 2 and 4 s later;
  // a new fade-out during these waits stops the rest.
  for (size_t i = 0; i < materials_.size(); ++i) {
    RestoreShader(static_cast<int>(i));
    co_await restoreWait_;
  }
}

void OccluderMaterialFader::Serialize(engine::Archive& a) {
  a("minimumAlpha", minimumAlpha_);
  a("fadeInSpeed", fadeInSpeed_);
  a("fadeOutSpeed", fadeOutSpeed_);
}

void OccluderMaterialFader::OnValidate() {
  if (minimumAlpha_ < 0.f || minimumAlpha_ > 1.f || fadeInSpeed_ < 0.f || fadeOutSpeed_ < 0.f) {
    engine::Debug::LogWarning("OccluderMaterialFader on '" + name() +
                              "': minimumAlpha must lie in [0, 1] and the speeds must not be negative; clamped");
    // A minimum of 1.3 becomes 1, and a fade-out from full opacity then has nothing to do.
    minimumAlpha_ = engine::Mathf::Clamp01(minimumAlpha_);
    if (fadeInSpeed_ < 0.f) fadeInSpeed_ = 0.f;
    if (fadeOutSpeed_ < 0.f) fadeOutSpeed_ = 0.f;
  }
}

}  // namespace game
