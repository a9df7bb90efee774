#pragma once
// Starts the panel manager with its configuration asset. The application installs the default
// configuration at load on every road into the game (menu or a level booted directly); a scene's
// bootstrap starts the manager with its own asset unless the live manager already runs that one.
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "ui/UiPanelsConfig.h"

namespace engine {
class Archive;
}

namespace game {

class UiPanelManager;

class UiPanelBootstrap : public engine::MonoBehaviour {
 public:
  static constexpr const char* kDefaultConfigPath = "ui/Panels.asset";

  // The application-load hook: starts the manager with the default configuration asset.
  static void InstallDefault();
  // Starts the manager with `config`; a configuration the live manager already runs changes nothing.
  // False (logged as an error of `who`) without a configuration or a manager.
  static bool Apply(UiPanelsConfig* config, std::string_view who);

  UiPanelsConfig* config() const { return config_.get(); }
  void set_config(UiPanelsConfig* c) { config_ = c; }

  void Serialize(engine::Archive& a) override;
  void Start() override;

 private:
  engine::Ref<UiPanelsConfig> config_;
  // What the live manager was last started with.
  static inline engine::Ref<UiPanelsConfig> s_applied;
  static inline engine::Ref<UiPanelManager> s_appliedTo;
};

}  // namespace game
