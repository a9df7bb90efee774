#pragma once
// Debris pieces kept under an object: tinted and hidden at start; each shed detaches one random
// piece into the world, shows it and lets it dissolve (DissolveFadeOut). Shed pieces leave the list.
// Scene fields: "pieces" (DissolveFadeOut list), "color".
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
}

namespace game {

class DissolveFadeOut;

class HitPieceShedder : public engine::MonoBehaviour {
 public:
  // The tint colour of debris, decals and hit markers.
  static constexpr const char* kColorProperty = "_TintColor";

  // Nothing when no piece is left; pieces destroyed meanwhile are dropped from the list first.
  void ShedRandomPiece();
  void Start() override;

  const std::vector<engine::Ref<DissolveFadeOut>>& pieces() const { return pieces_; }
  void set_pieces(std::vector<engine::Ref<DissolveFadeOut>> pieces) { pieces_ = std::move(pieces); }
  engine::Color color() const { return color_; }
  void set_color(const engine::Color& c) { color_ = c; }
  int colorProperty() const { return colorProperty_; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<HitPieceShedder>& t) {
    t.Method("ShedRandomPiece", &HitPieceShedder::ShedRandomPiece);
  }

 private:
  int colorProperty_ = engine::Shader::PropertyToID(kColorProperty);
  std::vector<engine::Ref<DissolveFadeOut>> pieces_;
  engine::Color color_ = engine::Color::white();
};

}  // namespace game
