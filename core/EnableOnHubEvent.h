#pragma once
// Enables its target behaviour when the sub menu is confirmed. Listens while enabled.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
}

namespace game {

class EnableOnHubEvent : public engine::MonoBehaviour {
 public:
  void OnSubMenuConfirmed();

  engine::Behaviour* target() const { return target_.get(); }
  void set_target(engine::Behaviour* b) { target_ = b; }

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Behaviour> target_;
};

}  // namespace game
