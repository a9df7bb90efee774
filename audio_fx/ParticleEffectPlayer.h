#pragma once
// Plays a list of particle systems together and tells its listeners first. Each listener runs on its
// own: one that throws is logged and the others and the particles still run.
// Scene fields: "particles" (ParticleSystem list).
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Archive;
class ParticleSystem;
}  // namespace engine

namespace game {

class ParticleEffectPlayer : public engine::MonoBehaviour {
 public:
  // Returns the listener's id (for nothing more than telling listeners apart).
  int AddPlayedListener(std::function<void()> listener);
  // The listeners in subscription order, then every particle system with its children, in list order.
  void PlayAll();
  // True as soon as one system of the list (with its children) is alive.
  bool IsAnyAlive() const;
  void InvokePlayedListeners();
  void ClearPlayedListeners();

  const std::vector<engine::Ref<engine::ParticleSystem>>& particles() const { return particles_; }
  void set_particles(std::vector<engine::Ref<engine::ParticleSystem>> list) { particles_ = std::move(list); }
  size_t playedListenerCount() const { return played_.count(); }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<ParticleEffectPlayer>& t) {
    t.Method("PlayAll", &ParticleEffectPlayer::PlayAll);
    t.Method("InvokePlayedListeners", &ParticleEffectPlayer::InvokePlayedListeners);
    t.Method("ClearPlayedListeners", &ParticleEffectPlayer::ClearPlayedListeners);
  }

 private:
  std::vector<engine::Ref<engine::ParticleSystem>> particles_;
  engine::Event<> played_;
};

}  // namespace game
