/*
 * Puts one static recorder behind each service id, so that a test can read back what was brought
 * up and in which order. Install empties both logs, gives GameServices a source for each id and
 * hooks the session starter and the panel opener; the destructor takes them all out again.
 * Initialize, Show and the session hook write to one list, which keeps their order relative to
 * each other, while panel requests go to a second list. Logs and recorders are static and outlive
 * an instance, so Install has to run before a test relies on them.
 */
#pragma once
// Recording stand-ins for the services the level manager brings up, installed by id.
#include <any>
#include <string>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/TextLibraryKinds.h"
#include "core/GameServices.h"

namespace game {

class LevelServiceFakes {
 public:
  struct Recorder : ProgressTextLibrary, EventsMonitorHub {
    void Initialize(const ServiceArgs& args) override {
      calls().push_back(std::string(GameServices::Name(id)) + (args.empty() ? "" : " with arguments"));
    }
    engine::Event<const std::string&>& LineShown() override { return lines; }
    TextLibrary* GetLibrary(std::type_index kind) override {
      return kind == std::type_index(typeid(ProgressTextLibrary)) ? static_cast<ProgressTextLibrary*>(this) : nullptr;
    }
    void Show(int lineId) override { calls().push_back("progress line " + std::to_string(lineId)); }
    void Show(int lineId, const std::string& arg) override {
      calls().push_back("progress line " + std::to_string(lineId) + " " + arg);
    }
    GameServiceId id{};
    engine::Event<const std::string&> lines;
  };

  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
  static std::vector<std::pair<int, std::string>>& panels() {
    static std::vector<std::pair<int, std::string>> p;
    return p;
  }

  // Every id answers with its recorder, except those in `missing`.
  void Install(std::vector<GameServiceId> missing = {}) {
    calls().clear();
    panels().clear();
    for (int i = 0; i < kGameServiceCount; ++i) {
      const auto id = static_cast<GameServiceId>(i);
      // Initialize builds its entry from this id, which is zero in a new recorder, so it must be
      // set before a source can hand the recorder out.
      recorders()[i].id = id;
      const bool absent = std::find(missing.begin(), missing.end(), id) != missing.end();
      GameServices::Install(id, absent ? nullptr : Sources()[i]);
    }
    GameServices::SetSessionStarter([](int level) { calls().push_back("analytics session " + std::to_string(level)); });
    GameServices::SetPanelOpener([](int id, std::any payload) {
      // The pointer form of any_cast gives null for another payload type instead of throwing; such
      // a panel is logged as "?".
      const auto* text = std::any_cast<std::string>(&payload);
      panels().emplace_back(id, text ? *text : std::string("?"));
    });
  }
  ~LevelServiceFakes() {
    for (int i = 0; i < kGameServiceCount; ++i) GameServices::Install(static_cast<GameServiceId>(i), nullptr);
    GameServices::SetSessionStarter(nullptr);
    GameServices::SetPanelOpener(nullptr);
  }

  static Recorder* recorder(GameServiceId id) { return &recorders()[static_cast<int>(id)]; }

 private:
  static std::array<Recorder, kGameServiceCount>& recorders() {
    static std::array<Recorder, kGameServiceCount> r;
    return r;
  }
  // A source takes no arguments, so the index has to be part of the function itself: each id gets
  // its own instantiation.
  template <int I>
  static IGameService* Source() {
    // The recorder has two service bases; the cast names the one through which it is returned.
    return static_cast<EventsMonitorHub*>(&recorders()[I]);
  }
  template <int... I>
  static std::array<GameServices::Source, kGameServiceCount> MakeSources(std::integer_sequence<int, I...>) {
    return {&Source<I>...};
  }
  static const std::array<GameServices::Source, kGameServiceCount>& Sources() {
    static const auto s = MakeSources(std::make_integer_sequence<int, kGameServiceCount>{});
    return s;
  }
};

}  // namespace game
