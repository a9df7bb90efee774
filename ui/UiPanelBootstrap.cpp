#include "ui/UiPanelBootstrap.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "ui/UiPanelManager.h"

namespace game {

void UiPanelBootstrap::Serialize(engine::Archive& a) { a("config", config_); }

void UiPanelBootstrap::Start() {
  UiPanelsConfig* config = config_.get();
  if (!config) {
    engine::Debug::LogError("UiPanelBootstrap '" + name() + "': no panel configuration asset");
    return;
  }
  UiPanelService* manager = UiPanelManager::Instance();
  if (!manager) {
    engine::Debug::LogError("UiPanelBootstrap '" + name() + "': no panel manager");
    return;
  }
  manager->Initialize(ServiceArgs{config->GetPanelMap()});
}

}  // namespace game
