/*
 * Writes an offer's level text and can make it and one accompanying graphic transparent without
 * deactivating any object.
 */
#include "world/shop/UpgradeLevelLabel.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void UpgradeLevelLabel::Serialize(engine::Archive& a) { a("text", text_); }

void UpgradeLevelLabel::Awake() {
  // The text is itself a graphic, so it is skipped by pointer; otherwise Hide could fade it twice
  // and miss the other one.
  for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>(true))
    if (g != text_.get()) {
      graphic_ = g;
      break;
    }
}

void UpgradeLevelLabel::SetText(std::string text) {
  if (engine::TMP_Text* t = text_.get()) t->set_text(std::move(text));
}

void UpgradeLevelLabel::Hide() {
  auto fade = [](engine::Graphic* g) {
    if (!g) return;
    engine::Color c = g->color();
    c.a = 0.f;
    g->set_color(c);
  };
  fade(text_.get());
  fade(graphic_.get());
}

}  // namespace game
