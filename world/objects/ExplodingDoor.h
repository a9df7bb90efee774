#pragma once
// A door that can be blown open: one of the door's death listeners, it explodes when the door's hit
// points first reach 0. Listeners join Exploded, raised once the door explodes.
#include "characters/DamageInfo.h"
#include "characters/combat/IDeathListener.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class ExplodingDoor : public engine::MonoBehaviour, public IDeathListener {
 public:
  void OnKilled(engine::GameObject*, const DamageInfo&) override { Explode(); }
  void Explode() {
    ++explosions_;
    Exploded.Invoke();
  }
  int explosions() const { return explosions_; }

  engine::Event<> Exploded;

 private:
  int explosions_ = 0;
};

}  // namespace game
