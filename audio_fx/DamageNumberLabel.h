#pragma once
// A pooled damage number: a text shown from its spawn time for its lifetime, rising slowly, then
// hidden. The label is in use (for its pool) while it is enabled: it disables itself and its text
// when it wakes and when it hides.
// Scene fields: "text" (a TMP_Text; the one on the same object when unset), "lifetime" (1),
// "riseSpeed" (1 unit per second).
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
class TMP_Text;
}  // namespace engine

namespace game {

class DamageNumberLabel : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Update() override;
  // Puts the label to use from `now`: its object active, the label and its text enabled.
  void Show(float now);
  void Hide();

  engine::TMP_Text* text() const;
  void set_text(engine::TMP_Text* t);
  bool textShown() const;
  float spawnTime() const { return spawnTime_; }
  void set_spawnTime(float t) { spawnTime_ = t; }
  float lifetime() const { return lifetime_; }
  void set_lifetime(float seconds) { lifetime_ = seconds; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::TMP_Text> text_;
  float spawnTime_ = 0.f;
  float lifetime_ = 1.f;
  float riseSpeed_ = 1.f;
};

}  // namespace game
