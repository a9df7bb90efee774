/*
 * Collects hits, damage and deaths from any number of objects in a single list, so that tests can
 * check who heard what and in which order. Each component adds its label, the source and the hit
 * to HeardLog(), and HeardNames() reduces the list to its labels for short comparisons.
 */
#pragma once
// Receivers and listeners that write what they hear into one shared log, in call order.
#include <string>
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/combat/IDeathListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"

namespace game::character_test {

struct Heard {
  std::string who;
  engine::GameObject* source = nullptr;
  DamageInfo hit;
};

// An inline function's static is one object for the whole program. Entries survive from test to
// test until someone clears them.
inline std::vector<Heard>& HeardLog() {
  static std::vector<Heard> log;
  return log;
}

class RecordingHitReceiver : public engine::MonoBehaviour, public IHitReceiver {
 public:
  std::string label = "hit";
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3&) override {
    HeardLog().push_back({label, source, hit});
  }
};

class RecordingDamageReceiver : public engine::MonoBehaviour, public IDamageReceiver {
 public:
  std::string label = "damage";
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override {
    HeardLog().push_back({label, source, hit});
  }
};

class RecordingDeathListener : public engine::MonoBehaviour, public IDeathListener {
 public:
  std::string label = "death";
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override {
    HeardLog().push_back({label, killer, hit});
  }
};

inline std::vector<std::string> HeardNames() {
  std::vector<std::string> out;
  for (const Heard& h : HeardLog()) out.push_back(h.who);
  return out;
}

}  // namespace game::character_test
