#pragma once
// Narration lines: libraries of keyed lines by kind, built once from line tables (data assets); a
// shown line is translated, formatted with its argument and published to LineShown (and the log).
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/TextLibraryKinds.h"
#include "core/Singleton.h"
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

struct KeyedLine {
  std::string Caption;
  int Id = 0;
  std::string Key;
  std::string Description;
  void Serialize(engine::Archive& a);
};

// A table of keyed lines ("ProgressEventsMonitorSettings", "ObjectInteractionsEventsMonitorSettings").
class KeyedLineTable : public engine::ScriptableObject {
 public:
  std::vector<KeyedLine> Entries;
  void Serialize(engine::Archive& a) override;
};
class ProgressEventsMonitorSettings : public KeyedLineTable {};
class ObjectInteractionsEventsMonitorSettings : public KeyedLineTable {};

class TextLibraryHub : public Singleton<TextLibraryHub, EventsMonitorHub>, public EventsMonitorHub {
 public:
  static constexpr std::string_view kSingletonPrefab = "EventsMonitorManager";

  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  engine::Event<const std::string&>& LineShown() override { return lineShown_; }
  TextLibrary* GetLibrary(std::type_index kind) override;

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;
  bool initialized() const { return initialized_; }

 private:
  void Raise(const std::string& text);
  template <class Kind>
  void Build(const std::vector<engine::Ref<KeyedLineTable>>& tables);

  engine::Event<const std::string&> lineShown_;
  std::map<std::type_index, std::unique_ptr<TextLibrary>> registry_;
  std::vector<engine::Ref<KeyedLineTable>> interactionTables_;
  std::vector<engine::Ref<KeyedLineTable>> progressTables_;
  bool initialized_ = false;
};

}  // namespace game
