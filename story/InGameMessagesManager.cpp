#include "story/InGameMessagesManager.h"

#include "core/GameServices.h"
#include "engine/core/Debug.h"
#include "ui/InGameMessageArgs.h"

namespace game {

void InGameMessagesManager::Initialize(const ServiceArgs&) {}

void InGameMessagesManager::Say(InGameMessageType id, const std::vector<std::string>& args) {
  if (id < 0 || id > kLastMessage) {
    engine::Debug::LogError("InGameMessagesManager.Say: unknown message " + std::to_string(id));
    return;
  }
  std::string text = "message " + std::to_string(id);
  for (const std::string& a : args) text += " " + a;
  engine::Debug::Log("message: " + text);
  ++said_;
  GameServices::OpenPanel(kMessagePanel, std::any(InGameMessageArgs{0, text}));
}

}  // namespace game
