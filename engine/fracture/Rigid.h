#pragma once
// A breakable body. It collects damage up to its maximum and is demolished once, on that damage or on
// Demolish: the body is replaced by fragments (a fixed split of its box into slabs along its width),
// each a physics body with its own box collider, rigidbody and Rigid, and the local demolition event
// hears the demolished Rigid, whose fragments() lists them. The original object is deactivated.
// Scene fields: {"maxDamage": 100, "fragmentCount": 4, "demolitionSound": true, "fragmentLayer": "Debris"}.
// The fragments take fragmentLayer when it is set (debris that characters walk through), else the
// body's own layer; an unknown name is logged and the body's layer kept.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigid : public MonoBehaviour {
 public:
  void Serialize(Archive& a) override;

  // Takes the body's box (its box collider, else a unit cube) and sets up the demolition sound. Runs
  // once; the first damage or demolition runs it when nobody has.
  void Initialize();
  bool initialized() const { return initialized_; }
  bool demolitionSoundReady() const { return demolitionSoundReady_; }

  // Adds the amount (a negative one is refused) to the accumulated damage, which stops at the maximum;
  // reaching it demolishes. Nothing once demolished. True when this call demolished the body.
  bool ApplyDamage(float amount, const Vector3& point, float radius);
  // Once: creates the fragments, deactivates the body and raises the demolition event.
  void Demolish();

  float damage() const { return damage_; }
  bool demolished() const { return demolished_; }
  const std::vector<Ref<Rigid>>& fragments() const { return fragments_; }
  // The local demolition event: handlers by id, hearing the demolished Rigid.
  Event<Rigid*>& demolitionEvent() { return demolition_; }

  // Authored.
  float maxDamage = 100.0f;
  int fragmentCount = 4;
  bool demolitionSound = true;
  std::string fragmentLayer;

 private:
  bool initialized_ = false;
  bool demolitionSoundReady_ = false;
  bool demolished_ = false;
  float damage_ = 0.0f;
  Vector3 center_;
  Vector3 size_{1, 1, 1};
  std::vector<Ref<Rigid>> fragments_;
  Event<Rigid*> demolition_;
};

}  // namespace engine
