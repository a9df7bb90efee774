/*
 * Gets a configuration asset from the component's own field or from the default path and hands its
 * panel map to the panel manager. Both ways end in Apply, which keeps the last configuration and
 * manager pair in static references shared by all bootstraps.
 */
#include "ui/UiPanelBootstrap.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "ui/UiPanelManager.h"

namespace game {

void UiPanelBootstrap::Serialize(engine::Archive& a) { a("config", config_); }

void UiPanelBootstrap::Start() { Apply(config_.get(), "UiPanelBootstrap '" + name() + "'"); }

void UiPanelBootstrap::InstallDefault() {
  auto* config = dynamic_cast<UiPanelsConfig*>(engine::AssetDatabase::Load(kDefaultConfigPath));
  Apply(config, std::string("UiPanelBootstrap.InstallDefault (") + kDefaultConfigPath + ")");
}

bool UiPanelBootstrap::Apply(UiPanelsConfig* config, std::string_view who) {
  if (!config) {
    engine::Debug::LogError(std::string(who) + ": no panel configuration asset");
    return false;
  }
  auto* manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
  if (!manager) {
    engine::Debug::LogError(std::string(who) + ": no panel manager");
    return false;
  }
  // Starting again would reopen the panels that show at start.
  if (s_applied.get() == config && s_appliedTo.get() == manager) return true;
  // The pair is recorded after this call, so it stands for a start that has run. A new manager
  // with the same asset still gets initialized, because both references must match.
  manager->Initialize(ServiceArgs{config->GetPanelMap()});
  s_applied = config;
  s_appliedTo = manager;
  return true;
}

}  // namespace game
