/*
 * Shows a text for a limited time and moves it each frame. Show stamps shownAt_ and enables the
 * text; Update works only while the text is enabled and disables it when the time is up.
 */
#include "world/objects/FaceCameraBillboard.h"

#include "core/GameManager.h"
#include "engine/core/Archive.h"
#include "engine/core/Time.h"

namespace game {

engine::Transform* LevelLabelCamera() {
  GameManager* manager = GameManager::Instance();
  engine::GameObject* camera = manager ? manager->mainCamera() : nullptr;
  return camera ? camera->transform() : nullptr;
}

void FaceCameraBillboard::Show() {
  // Showing again restarts the time but leaves the text at the height it has risen to.
  shownAt_ = engine::Time::time();
  if (engine::TMP_Text* t = text_.get()) t->set_enabled(true);
}

void FaceCameraBillboard::Hide() {
  if (engine::TMP_Text* t = text_.get()) t->set_enabled(false);
}

void FaceCameraBillboard::SetText(const std::string& s) {
  if (engine::TMP_Text* t = text_.get()) t->set_text(s);
}

void FaceCameraBillboard::SetColor(const engine::Color& c) {
  if (engine::TMP_Text* t = text_.get()) t->set_color(c);
}

void FaceCameraBillboard::Update() {
  engine::TMP_Text* t = text_.get();
  if (!t || !t->enabled()) return;
  engine::Transform* camera = LevelLabelCamera();
  if (!camera) return;
  if (engine::Time::time() - shownAt_ < showDuration) {
    transform()->LookAt(camera);
    // LookAt comes first because up() is read from the new rotation. At speed 7 a frame of 0.02 s
    // lifts the text by 0.14.
    transform()->set_position(transform()->position() + transform()->up() * (riseSpeed * engine::Time::deltaTime()));
  } else {
    t->set_enabled(false);
  }
}

void FaceCameraBillboard::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("showDuration", showDuration);
  a("riseSpeed", riseSpeed);
  a("text", text_);
}

}  // namespace game
