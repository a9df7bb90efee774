#pragma once
// A two-object toggle: its "on" object shows while the state is on, its "off" object otherwise.
// Header-only, so that code built before the interface library can hold and drive one.
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class UiToggleButton : public engine::MonoBehaviour {
 public:
  // Activates the on object when `on`, the off object otherwise, and deactivates the other one.
  void SetState(bool on) {
    SetObject(on_.get(), on, "on");
    SetObject(off_.get(), !on, "off");
  }
  // The on object is active.
  bool IsOn() const {
    const engine::GameObject* on = on_.get();
    return on && on->activeSelf();
  }

  engine::GameObject* onObject() const { return on_.get(); }
  engine::GameObject* offObject() const { return off_.get(); }
  void set_objects(engine::GameObject* on, engine::GameObject* off) {
    on_ = on;
    off_ = off;
  }

  void Serialize(engine::Archive& a) override {
    a("on", on_);
    a("off", off_);
  }

 private:
  void SetObject(engine::GameObject* go, bool active, const char* which) {
    if (!go) {
      engine::Debug::LogError("UiToggleButton '" + name() + "': no '" + which + "' object");
      return;
    }
    go->SetActive(active);
  }

  engine::Ref<engine::GameObject> on_;
  engine::Ref<engine::GameObject> off_;
};

}  // namespace game
