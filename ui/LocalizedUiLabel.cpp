/*
 * Queues each translation from LocalizedLabel as a write to an engine::Text, skipped when the
 * label or the text is gone by then.
 */
#include "ui/LocalizedUiLabel.h"

#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void LocalizedUiLabel::Serialize(engine::Archive& a) {
  LocalizedLabel::Serialize(a);
  a("text", text_);
}

void LocalizedUiLabel::Awake() {
  // Looks on the object only if serialization left text_ unset.
  if (!text_) text_ = gameObject()->GetComponent<engine::Text>();
}

void LocalizedUiLabel::ApplyText(std::string text) {
  MainThreadDispatcher::Enqueue([self = engine::Ref<LocalizedUiLabel>(this), text = std::move(text)] {
    if (LocalizedUiLabel* l = self.get())
      if (engine::Text* component = l->text_.get()) component->set_text(text);
  });
}

}  // namespace game
