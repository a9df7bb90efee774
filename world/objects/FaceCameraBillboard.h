#pragma once
// A short-lived floating text: once shown it faces the level's camera and rises for showDuration,
// then hides its text. Nothing happens in a frame without a camera.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

// The level's camera (the game manager's), or null without a game manager or camera.
engine::Transform* LevelLabelCamera();

class FaceCameraBillboard : public engine::MonoBehaviour {
 public:
  float showDuration = 1.0f;
  float riseSpeed = 7.0f;

  static void Reflect(engine::TypeBuilder<FaceCameraBillboard>& t) {
    t.Method("Show", &FaceCameraBillboard::Show);
    t.Method("Hide", &FaceCameraBillboard::Hide);
  }

  void Show();
  void Hide();
  void SetText(const std::string& s);
  void SetColor(const engine::Color& c);
  void Update() override;

  float shownAt() const { return shownAt_; }
  void set_text(engine::TMP_Text* t) { text_ = t; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::TMP_Text> text_;
  float shownAt_ = 0.0f;
};

}  // namespace game
