/*
 * Lets tests run roster and hub components against neighbours they control. Input goes through
 * public fields such as defeated, built or values, which the interface overrides hand back. Output
 * comes from recorders that append one string per call, so that a single comparison covers both
 * order and arguments. Service fakes are installed through Located for the length of a scope, and
 * StepUntilDone drives the world's frames for work that ends in a task.
 */
#pragma once
// Stand-ins for the services and character components the roster and hub components talk to.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "characters/doubles/CombatantDouble.h"
#include "core/AnalyticsSwitches.h"
#include "core/CharacterContracts.h"
#include "core/QuestJournalService.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"
#include "persistence/ISaveStore.h"
#include "persistence/SettingsService.h"
#include "persistence/tests/settings_fake.h"

namespace game::roster_test {

// A monster with a patrol route.
class TestMonster : public engine::MonoBehaviour, public ILevelMonster, public IMonsterWaypointHolder {
 public:
  bool defeated = false;
  std::vector<engine::Ref<engine::Transform>> route;
  // Tells a route that was set once from the same route set again, which route itself cannot show.
  int routeSets = 0;
  bool IsDefeated() const override { return defeated; }
  void SetWaypoints(std::vector<engine::Ref<engine::Transform>> w) override {
    route = std::move(w);
    ++routeSets;
  }
  // Only defeated can come from scene data; the route and its counter change through SetWaypoints
  // alone.
  void Serialize(engine::Archive& a) override { a("defeated", defeated); }
};

// A monster without a route holder.
class PlainMonster : public engine::MonoBehaviour, public ILevelMonster {
 public:
  bool IsDefeated() const override { return false; }
};

class TestMarker : public engine::MonoBehaviour {};

class TestFriend : public engine::MonoBehaviour, public INpcFriend {
 public:
  bool defeated = false;
  bool inTeam = false;
  bool IsDefeated() const override { return defeated; }
  bool IsInTeam() const override { return inTeam; }
  void Serialize(engine::Archive& a) override {
    a("defeated", defeated);
    a("inTeam", inTeam);
  }
};

class TestCombatant : public doubles::CombatantDouble {
 public:
  int identity = 0;
  GroupMemberIdentity Identity() const override { return identity; }
};

// Records the calls of the character side in order.
class CharacterLog : public engine::MonoBehaviour,
                     public ICharacterDeath,
                     public ICharacterReaction,
                     public IAsyncHitResponse {
 public:
  std::vector<std::string> calls;
  void OnKilled(int attackType, engine::Object* killer) override {
    // An attack type of 68 with a null killer is recorded as "killed 68 by nobody".
    calls.push_back("killed " + std::to_string(attackType) + (killer ? " by someone" : " by nobody"));
  }
  void React() override { calls.push_back("react"); }
  void Run() override { calls.push_back("team"); }
};

class FakeJournal : public QuestJournalService {
 public:
  bool built = false;
  void Initialize(const ServiceArgs&) override {}
  // Hands out the public event below, so a test can raise quest changes itself.
  engine::Event<const QuestStateStruct&>& QuestStateChanged() override { return changed; }
  bool IsEnabled() override { return true; }
  bool IsBuilt() override { return built; }
  int RequiredState() override { return 0; }
  engine::Event<const QuestStateStruct&> changed;
};

using test_fakes::FakeSettings;

class FakeStore : public ISaveStore {
 public:
  std::map<SaveKey, std::string> values;
  void SetString(SaveKey key, std::string value, bool) override { values[key] = std::move(value); }
  std::optional<std::string> GetString(SaveKey key, bool) override {
    auto it = values.find(key);
    // An empty stored string reads the same as a missing key, so callers get nullopt for both.
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second;
  }
  void Flush() override {}
  void DeleteKey(SaveKey key) override { values.erase(key); }
  // The key list is ignored: everything is cleared even when a list is passed.
  void DeleteAll(const std::vector<SaveKey>*) override { values.clear(); }
};

class FakeAnalytics : public AnalyticsSwitches {
 public:
  std::vector<std::string> calls;
  void SetEngineAnalytics(bool v) override { calls.push_back(std::string("engine ") + (v ? "on" : "off")); }
  void SetKitEnabled(bool v) override { calls.push_back(std::string("kit ") + (v ? "on" : "off")); }
  void SetConsent(bool v) override { calls.push_back(std::string("consent ") + (v ? "1" : "0")); }
};

// Installs `service` as the located TService for the scope.
template <class TService>
class Located {
 public:
  explicit Located(TService* service) {
    current() = service;
    // The lambda captures nothing and so cannot carry the service itself; it reads the pointer
    // from the static behind current(). That static exists once per TService, so of two
    // overlapping scopes for one type the first to end uninstalls both.
    ServiceLocator<TService>::SetSource([]() -> TService* { return current(); });
  }
  ~Located() {
    // The source goes first, so that no lookup runs through it once the pointer is cleared. The
    // service must outlive this object.
    ServiceLocator<TService>::SetSource(nullptr);
    current() = nullptr;
  }
  // A copy's destructor would uninstall the service while the first scope still needs it.
  Located(const Located&) = delete;
  Located& operator=(const Located&) = delete;

 private:
  static TService*& current() {
    static TService* s = nullptr;
    return s;
  }
};

// Steps frames until the task completes (at most `frames`); true when it did.
template <class T>
bool StepUntilDone(const engine::Task<T>& task, int frames = 600) {
  // A task that is already complete costs no frame. A false result means the frame limit ran out
  // first.
  for (int i = 0; i < frames && !task.IsCompleted(); ++i) engine::World::Step();
  return task.IsCompleted();
}

}  // namespace game::roster_test
