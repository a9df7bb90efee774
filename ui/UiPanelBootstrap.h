#pragma once
// Starts the panel manager with its configuration asset when the scene starts.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "ui/UiPanelsConfig.h"

namespace engine {
class Archive;
}

namespace game {

class UiPanelBootstrap : public engine::MonoBehaviour {
 public:
  UiPanelsConfig* config() const { return config_.get(); }
  void set_config(UiPanelsConfig* c) { config_ = c; }

  void Serialize(engine::Archive& a) override;
  void Start() override;

 private:
  engine::Ref<UiPanelsConfig> config_;
};

}  // namespace game
