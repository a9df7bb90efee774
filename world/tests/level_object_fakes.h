/*
 * Replaces the services behind the locators with fakes that write short text entries into one
 * shared log, so a test can check what was called, how often and in what order. The guard owns the
 * log and the fakes, points the service sources at itself on construction and clears them on
 * destruction. The sources reach the fakes through one static pointer, so one guard may live at a
 * time. Public fields on the fakes script their answers, and a test can change them between steps.
 */
#pragma once
// Services the level objects call, as recording fakes, and a guard that installs them for a test:
// every call lands in one ordered log ("line 9", "message 3", "hint 2", "add Key 1", "use Key",
// "collected 5", "panel 2", ...).
#include <optional>
#include <string>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/GameServices.h"
#include "core/GameplayEventHub.h"
#include "core/InGameMessageService.h"
#include "core/OneTimeHintService.h"
#include "core/QuestJournalService.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/EnumInfo.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::testing {

struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
  int Count(const std::string& s) const {
    int n = 0;
    for (const auto& c : calls) n += c == s;
    return n;
  }
  bool Has(const std::string& s) const { return Count(s) > 0; }
  bool HasPrefix(const std::string& prefix) const {
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

template <class Kind>
class RecordingLibrary : public Kind {
 public:
  RecordingLibrary(CallLog& log, std::string prefix) : log_(log), prefix_(std::move(prefix)) {}
  void Show(int id) override { log_.Add(prefix_ + " " + std::to_string(id)); }
  void Show(int id, const std::string& a) override { log_.Add(prefix_ + " " + std::to_string(id) + " " + a); }
  void Show(int id, const std::vector<std::string>& args) override {
    std::string s = prefix_ + " " + std::to_string(id);
    for (const auto& a : args) s += " " + a;
    log_.Add(s);
  }

 private:
  CallLog& log_;
  std::string prefix_;
};

class FakeHub : public EventsMonitorHub {
 public:
  explicit FakeHub(CallLog& log) : lines(log, "line"), kills(log, "kill") {}
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const std::string&>& LineShown() override { return shown; }
  // Null comes back for a kind other than the two held here, and for those two as well once
  // withLibraries is off, which lets a test play a hub without texts.
  TextLibrary* GetLibrary(std::type_index kind) override {
    if (!withLibraries) return nullptr;
    if (kind == std::type_index(typeid(InteractionTextLibrary))) return &lines;
    if (kind == std::type_index(typeid(TriggerZoneTextLibrary))) return &kills;
    return nullptr;
  }
  bool withLibraries = true;
  RecordingLibrary<InteractionTextLibrary> lines;
  RecordingLibrary<TriggerZoneTextLibrary> kills;
  engine::Event<const std::string&> shown;
};

class FakeMessages : public InGameMessageService {
 public:
  explicit FakeMessages(CallLog& log) : log_(log) {}
  void Initialize(const ServiceArgs&) override {}
  using InGameMessageService::Say;
  // An override hides the base's other overloads of the same name, so the using line above is
  // needed to keep them callable on this type.
  void Say(InGameMessageType id, const std::vector<std::string>& args) override {
    std::string s = "message " + std::to_string(id);
    for (const auto& a : args) s += " " + a;
    log_.Add(s);
  }

 private:
  CallLog& log_;
};

class FakeHints : public OneTimeHintService {
 public:
  explicit FakeHints(CallLog& log) : log_(log) {}
  void Initialize(const ServiceArgs&) override {}
  void ShowOnce(const OneTimeHint& hint) override { log_.Add("hint " + std::to_string(hint.Kind)); }

 private:
  CallLog& log_;
};

// The journal writes nothing to the log; it answers from enabled and state, and a test can raise
// the changed event itself.
class FakeJournal : public QuestJournalService {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const QuestStateStruct&>& QuestStateChanged() override { return changed; }
  bool IsEnabled() override { return enabled; }
  bool IsBuilt() override { return true; }
  int RequiredState() override { return state; }
  bool enabled = false;
  int state = 0;
  engine::Event<const QuestStateStruct&> changed;
};

// Items: accepts adds while `accept` is set and holds what it took.
class FakeItems : public doubles::PlayerServiceDouble {
 public:
  explicit FakeItems(CallLog& log) : log_(log) {}
  bool AddItem(ItemKind kind, int count) override {
    // The attempt is logged before it is decided, so "add Key 1" appears for a refused item too. A
    // test for success has to look at another entry, such as "collected 5".
    log_.Add("add " + engine::EnumToString(kind) + " " + std::to_string(count));
    // One entry is held per accepted call, whatever the count.
    if (accept) held.push_back(kind);
    return accept;
  }
  bool HasItem(ItemKind kind, const IHudEntity*) override {
    for (ItemKind k : held)
      if (k == kind) return true;
    return false;
  }
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity*) override {
    log_.Add("use " + engine::EnumToString(kind));
    // The use is logged, but the item stays held and the caller learns that nothing was used.
    if (consumesNothing) return std::nullopt;
    for (auto it = held.begin(); it != held.end(); ++it)
      if (*it == kind) {
        // Erasing invalidates the iterator, so the loop is left at once. One matching entry goes
        // per use, even when several are held.
        held.erase(it);
        return InventorySlotModel{};
      }
    return std::nullopt;
  }
  // Returns the result scripted in the two fields and leaves held untouched. Its "offer" entry
  // keeps this path apart from the "add" of AddItem.
  InventoryAddResult AddItemWithResult(ItemKind kind, int count) override {
    log_.Add("offer " + engine::EnumToString(kind) + " " + std::to_string(count));
    return {withResult, withResultDropped};
  }
  void RaiseReserveCapacity(int capacity) override {
    log_.Add("capacity " + std::to_string(capacity));
    // Raising the capacity is what makes the inventory available, as a pickup that opens it
    // expects.
    available = true;
  }
  bool IsInventoryAvailable() override { return available; }
  SavedItemState Snapshot() override { return snapshot; }

  bool accept = true;
  bool consumesNothing = false;
  bool available = false;
  InventoryAddStatus withResult = InventoryAddStatus::Accepted;
  ItemKind withResultDropped = ItemKind::None;
  std::vector<ItemKind> held;
  SavedItemState snapshot;

 private:
  CallLog& log_;
};

// Installs the fakes for the test's lifetime and records the item-collected channel.
class LevelServices {
 public:
  LevelServices() : hub(log), messages(log), hints(log), items(log) {
    // Set before the sources are installed, because each of them dereferences this pointer when
    // asked for its service.
    self() = this;
    ServiceLocator<EventsMonitorHub>::SetSource([]() -> EventsMonitorHub* { return &self()->hub; });
    ServiceLocator<InGameMessageService>::SetSource([]() -> InGameMessageService* { return &self()->messages; });
    ServiceLocator<QuestJournalService>::SetSource([]() -> QuestJournalService* { return &self()->journal; });
    ServiceLocator<PlayerService>::SetSource([]() -> PlayerService* { return &self()->items; });
    GameServices::Install(GameServiceId::OneTimeHints, [] { return static_cast<IGameService*>(&self()->hints); });
    collected_ = GameplayEventHub::ItemCollected.Add([this](int id) { log.Add("collected " + std::to_string(id)); });
  }
  ~LevelServices() {
    // The handler captures this guard, so it must leave the hub before the guard is gone. The
    // sources are cleared before the pointer for the same reason: they would otherwise read
    // through null.
    GameplayEventHub::ItemCollected.Remove(collected_);
    ServiceLocator<EventsMonitorHub>::SetSource(nullptr);
    ServiceLocator<InGameMessageService>::SetSource(nullptr);
    ServiceLocator<QuestJournalService>::SetSource(nullptr);
    ServiceLocator<PlayerService>::SetSource(nullptr);
    GameServices::Install(GameServiceId::OneTimeHints, nullptr);
    self() = nullptr;
  }
  // A copy would hold fakes that still write to the first guard's log, while the static pointer
  // knows just one of the two.
  LevelServices(const LevelServices&) = delete;
  LevelServices& operator=(const LevelServices&) = delete;

  // Declared ahead of the fakes that keep a reference to it, so it is built before them and
  // destroyed after them.
  CallLog log;
  FakeHub hub;
  FakeMessages messages;
  FakeHints hints;
  FakeJournal journal;
  FakeItems items;

 private:
  static LevelServices*& self() {
    static LevelServices* s = nullptr;
    return s;
  }
  HubToken collected_ = 0;
};

}  // namespace game::testing
