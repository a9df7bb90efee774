#pragma once
// Narration lines: four libraries of lines by kind, built once (at the first Initialize) from the line
// assets; a shown line is translated, formatted with its arguments and published to LineShown (and
// the log). The first entry of an id wins. A random line set says one of its lines, drawn from the
// engine's generator.
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/Singleton.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

struct LineCaptions {
  static constexpr std::string_view kSeparator = " [";
  static constexpr std::string_view kClosing = "]";
  static constexpr std::string_view kTeamFormat = "{0}{1} (id {2}, {3} lines)";
  static constexpr std::string_view kTeamKeySuffix = "...";
};

struct KeyedLine {
  std::string Caption;  // inspector caption only
  int Id = 0;
  std::string Key;
  std::string Description;
  // Caption = description, separator, key, closing text.
  void RefreshCaption();
  void Serialize(engine::Archive& a);
};

struct RandomLine {
  std::string Caption;  // inspector caption only
  std::string Key;
  std::string Description;
  void RefreshCaption();
  void Serialize(engine::Archive& a);
};

// A table of keyed lines ("ObjectInteractionsEventsMonitorSettings", "OtherEventsMonitorSettings",
// "ProgressEventsMonitorSettings").
class KeyedLineTable : public engine::ScriptableObject {
 public:
  std::vector<KeyedLine> Entries;
  void Serialize(engine::Archive& a) override;
  void OnValidate() override;
};
class ObjectInteractionsEventsMonitorSettings : public KeyedLineTable {};
class OtherEventsMonitorSettings : public KeyedLineTable {};
class ProgressEventsMonitorSettings : public KeyedLineTable {};

// One set of alternative lines under an id ("CombatEventsMonitorSettings").
class CombatEventsMonitorSettings : public engine::ScriptableObject {
 public:
  int Id = 0;
  std::vector<RandomLine> Lines;
  void Serialize(engine::Archive& a) override;
  void OnValidate() override;
};

// Team line sets ("TeamEventsMonitorSettings"): authored beside the others, not read by the hub.
struct TeamLine {
  std::string Key;
  void Serialize(engine::Archive& a);
};
struct TeamLineSet {
  std::string Caption;
  int Id = 0;
  std::vector<TeamLine> Lines;
  // From the first line's key (with a suffix when it is not empty), the id and the line count.
  void RefreshCaption();
  void Serialize(engine::Archive& a);
};
class TeamEventsMonitorSettings : public engine::ScriptableObject {
 public:
  std::vector<TeamLineSet> Sets;
  void Serialize(engine::Archive& a) override;
  void OnValidate() override;
};

class TextLibraryHub : public Singleton<TextLibraryHub, EventsMonitorHub>, public EventsMonitorHub {
 public:
  static constexpr std::string_view kSingletonPrefab = "EventsMonitorManager";

  // Builds the libraries the first time; later calls keep them.
  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  engine::Event<const std::string&>& LineShown() override { return lineShown_; }
  TextLibrary* GetLibrary(std::type_index kind) override;

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;
  bool initialized() const { return initialized_; }

 private:
  void Raise(const std::string& text);
  // Stores the library unless its kind is there already.
  void Register(std::type_index kind, std::unique_ptr<TextLibrary> library);
  template <class Kind>
  void BuildKeyed(const std::vector<engine::Ref<KeyedLineTable>>& tables);

  engine::Event<const std::string&> lineShown_;
  std::map<std::type_index, std::unique_ptr<TextLibrary>> registry_;
  std::vector<engine::Ref<CombatEventsMonitorSettings>> combatSets_;
  std::vector<engine::Ref<KeyedLineTable>> interactionTables_;
  std::vector<engine::Ref<KeyedLineTable>> otherTables_;
  std::vector<engine::Ref<KeyedLineTable>> progressTables_;
  bool initialized_ = false;
};

}  // namespace game
