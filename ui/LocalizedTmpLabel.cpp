/*
 * Supplies the write step of LocalizedLabel for a TMP_Text: ApplyText queues the translation, and
 * the queued call puts it on the component if both still exist.
 */
#include "ui/LocalizedTmpLabel.h"

#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace game {

void LocalizedTmpLabel::Serialize(engine::Archive& a) {
  // Without the base call the key would not be serialized.
  LocalizedLabel::Serialize(a);
  a("text", text_);
}

void LocalizedTmpLabel::Awake() {
  if (!text_) text_ = gameObject()->GetComponent<engine::TMP_Text>();
}

void LocalizedTmpLabel::ApplyText(std::string text) {
  MainThreadDispatcher::Enqueue([self = engine::Ref<LocalizedTmpLabel>(this), text = std::move(text)] {
    if (LocalizedTmpLabel* l = self.get())
      if (engine::TMP_Text* component = l->text_.get()) component->set_text(text);
  });
}

}  // namespace game
