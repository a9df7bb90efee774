/*
 * Shows a text for a limited time while moving it upwards. Show and Hide switch the text and the
 * component together, and Update hides the label once its time is up or its text has been disabled
 * elsewhere.
 */
#include "audio_fx/DamageNumberLabel.h"

#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

void DamageNumberLabel::Awake() {
  if (!text_) text_ = GetComponent<engine::TMP_Text>();
  Hide();
}

void DamageNumberLabel::Update() {
  if (!textShown() || engine::Time::time() - spawnTime_ >= lifetime_) {
    Hide();
    return;
  }
  transform()->Translate(engine::Vector3::up() * (riseSpeed_ * engine::Time::deltaTime()), engine::Space::World);
}

void DamageNumberLabel::Show(float now) {
  // Must be on the same clock as Time::time(), which Update subtracts it from: shown at 5.0 with a
  // lifetime of 1, the label hides in the first frame at or after 6.0.
  spawnTime_ = now;
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  if (engine::TMP_Text* t = text_.get()) t->set_enabled(true);
  set_enabled(true);
}

void DamageNumberLabel::Hide() {
  if (engine::TMP_Text* t = text_.get()) t->set_enabled(false);
  set_enabled(false);
}

engine::TMP_Text* DamageNumberLabel::text() const { return text_.get(); }
void DamageNumberLabel::set_text(engine::TMP_Text* t) { text_ = t; }
bool DamageNumberLabel::textShown() const {
  const engine::TMP_Text* t = text_.get();
  return t && t->enabled();
}

void DamageNumberLabel::Serialize(engine::Archive& a) {
  a("text", text_);
  a("lifetime", lifetime_);
  a("riseSpeed", riseSpeed_);
}

}  // namespace game
