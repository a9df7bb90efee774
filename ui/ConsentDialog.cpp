/*
 * Holds the callback from the opening payload until the first answer, which passes it the choice
 * and then closes the panel.
 */
#include "ui/ConsentDialog.h"

#include <utility>

#include "engine/core/Debug.h"

namespace game {

void ConsentDialog::OnPayload(const std::any& payload, const ServiceArgs&) {
  const auto* callback = std::any_cast<ConsentAnswerCallback>(&payload);
  if (!callback || !*callback) {
    engine::Debug::LogError("ConsentDialog '" + name() + "': opened without an answer callback");
    return;
  }
  callback_ = *callback;
  answered_ = false;
}

void ConsentDialog::Answer(bool yes) {
  if (answered_) return;
  if (!callback_) {
    engine::Debug::LogError("ConsentDialog '" + name() + "': no answer callback to call");
    return;
  }
  answered_ = true;
  // The flag is set and the member emptied before the call, so answering again from inside the
  // callback does nothing.
  const ConsentAnswerCallback callback = std::exchange(callback_, nullptr);
  callback(yes);
  RaiseClosed();
}

}  // namespace game
