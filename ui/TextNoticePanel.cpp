/*
 * Tries the payload as each text type in turn and copies the match; an empty payload is ignored
 * silently, while a null C string is logged like a wrong type.
 */
#include "ui/TextNoticePanel.h"

#include <string_view>

#include "engine/core/Debug.h"

namespace game {

void TextNoticePanel::OnPayload(const std::any& payload, const ServiceArgs&) {
  if (const auto* s = std::any_cast<std::string>(&payload)) text_ = *s;
  else if (const auto* v = std::any_cast<std::string_view>(&payload)) text_ = std::string(*v);
  else if (const auto* c = std::any_cast<const char*>(&payload); c && *c) text_ = *c;
  else if (payload.has_value())
    engine::Debug::LogWarning("TextNoticePanel '" + name() + "': the payload is not a text; the text is unchanged");
}

}  // namespace game
