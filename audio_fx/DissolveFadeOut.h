#pragma once
// One piece of debris that dissolves away: its dissolve property runs from 2 down to -2 at 0.25 per
// second (16 s), then the piece is destroyed. A start is skipped one time in four (random draw).
// The material written is the renderer's own instance, never the shared one.
// Scene fields: "renderer", "playOnStart" (true).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
class Material;
class Renderer;
}  // namespace engine

namespace game {

class DissolveFadeOut : public engine::MonoBehaviour {
 public:
  // The dissolve float of the debris and character shaders.
  static constexpr const char* kDissolveProperty = "_Dissolve";
  static constexpr const char* kRoutineName = "DissolveRoutine";
  static constexpr float kStartValue = 2.f;
  static constexpr float kEndValue = -2.f;
  static constexpr float kSpeed = 0.25f;

  // Activates the piece's object, then TryBegin.
  void Activate();
  void Awake() override;
  void Start() override;
  // Dissolves unless the draw Random.Range(0, 4) gives 0.
  void TryBegin();
  // (Re)starts the dissolve from the start value; never two at once.
  void Begin();
  engine::IEnumerator DissolveRoutine();

  // The renderer's material instance (taken on first need when the piece woke without it).
  engine::Material* material();
  engine::Renderer* renderer() const;
  void set_renderer(engine::Renderer* r);
  bool playOnStart() const { return playOnStart_; }
  void set_playOnStart(bool v) { playOnStart_ = v; }
  int dissolveProperty() const { return dissolveProperty_; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<DissolveFadeOut>& t) {
    t.Method("Activate", &DissolveFadeOut::Activate);
    t.Method("TryBegin", &DissolveFadeOut::TryBegin);
    t.Method("Begin", &DissolveFadeOut::Begin);
    t.Coroutine(kRoutineName, &DissolveFadeOut::DissolveRoutine);
  }

 private:
  int dissolveProperty_ = engine::Shader::PropertyToID(kDissolveProperty);
  engine::Ref<engine::Renderer> renderer_;
  bool playOnStart_ = true;
  engine::Ref<engine::Material> material_;
};

}  // namespace game
