#pragma once
// Live electricity and the fuse box that cuts it. An ElectricHazard hums and kills the player or an
// NPC friend walking into it, after a short random delay, with their whole maximum health. A FuseBox
// works once: its lever turns for a second, the camera looks at the electrified object, and 1.5 s
// later the hazard is switched off and the quests learn of object interaction 3. LightsOutSequence
// and ActivationToggleSet are bound in the scenes.
#include <array>

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Material;
}

namespace game {

class ElectricBoxSounds;
class ElectricitySounds;
class FuseSounds;

class ElectricHazard : public engine::MonoBehaviour {
 public:
  static constexpr float kMaxDelay = 0.2f;
  static constexpr int kElectricAttack = 8;

  engine::Ref<engine::GameObject> activeEffect;
  engine::Ref<engine::Material> offMaterial;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void SwitchOff();
  bool switchedOff() const { return switchedOff_; }
  void Serialize(engine::Archive& a) override;

  static bool IsVictim(const engine::GameObject* go);
  static void Reflect(engine::TypeBuilder<ElectricHazard>& t) { t.Method("SwitchOff", &ElectricHazard::SwitchOff); }

 private:
  // Runs to its end even when the hazard is switched off or the victim left meanwhile.
  engine::IEnumerator ElectrocuteRoutine(engine::Ref<engine::GameObject> victim, float delay);

  engine::Ref<ElectricitySounds> sounds_;
  bool switchedOff_ = false;
};

class FuseBox : public engine::MonoBehaviour {
 public:
  static constexpr float kLeverDegrees = 140.0f;
  static constexpr float kPowerOffDelay = 1.5f;
  static constexpr int kReleaseMilliseconds = 1000;
  static constexpr int kInteraction = 3;
  static constexpr const char* kPowerOff = "PowerOff";

  engine::Ref<engine::GameObject> electricObject;
  engine::Ref<engine::GameObject> leverObject;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void PowerOff();
  bool fuseUsed() const { return fuseUsed_; }
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<FuseBox>& t) { t.Method(kPowerOff, &FuseBox::PowerOff); }

 private:
  engine::IEnumerator LeverRoutine();

  engine::Ref<FuseSounds> sounds_;
  bool fuseUsed_ = false;
};

class LightsOutSequence : public engine::MonoBehaviour {
 public:
  engine::Ref<ElectricBoxSounds> boxSounds;
  void Run();
  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<LightsOutSequence>& t) { t.Method("Run", &LightsOutSequence::Run); }
};

class ActivationToggleSet : public engine::MonoBehaviour {
 public:
  std::array<engine::Ref<engine::GameObject>, 4> objects;
  std::array<bool, 4> active{};
  void Apply();
  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<ActivationToggleSet>& t) { t.Method("Apply", &ActivationToggleSet::Apply); }
};

}  // namespace game
