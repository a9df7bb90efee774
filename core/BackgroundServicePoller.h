#pragma once
// Announces its combatant to the quest groups once the level's quests are built: it polls the quest
// journal every 250 ms on the main thread, with waits tied to this component (they end when it is
// destroyed), then posts the registration through the main-thread dispatcher.
#include "core/CharacterContracts.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class BackgroundServicePoller : public engine::MonoBehaviour {
 public:
  static constexpr int kPollMilliseconds = 250;

  static void Reflect(engine::TypeBuilder<BackgroundServicePoller>& t) {
    t.Method("ReportLost", &BackgroundServicePoller::ReportLost);
  }

  // Raises the group-member-lost channel with the combatant's identity, at once.
  void ReportLost();
  bool polling() const { return polling_; }

  void Awake() override;

 private:
  void StartPolling();
  engine::Task<> PollAsync(engine::CancellationToken token);
  void Announce();

  engine::Ref<ICombatant> combatant_;
  bool polling_ = false;
};

}  // namespace game
