/*
 * Turns line ids into shown text. Initialize builds one library per kind from the serialized
 * tables and files it under its type_index; a caller fetches it with GetLibrary and calls Show.
 * Show finds the key, translates it, formats it when there are arguments and passes the result to
 * a callback that ends in the hub's Raise. The tables must be loaded before the first Initialize,
 * because the libraries copy ids and keys then and do not read the tables again.
 */
#include "story/TextLibraryHub.h"

#include <functional>
#include <optional>

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/math/Random.h"

namespace game {

namespace {

using Say = std::function<void(const std::string&)>;

// Without a localization service the key itself comes back, so the line is still said, as its raw
// key.
std::string Translate(const std::string& key) {
  LocalizationService* loc = LocalizationAccess::Get();
  return loc ? loc->Translate(key) : key;
}

// Arguments are text; a pattern that does not fit them is logged and said as it is.
std::string FormatLine(const std::string& text, const std::vector<std::string>& arguments) {
  std::vector<engine::format_detail::Arg> args;
  args.reserve(arguments.size());
  for (const std::string& a : arguments) args.push_back(engine::format_detail::MakeArg(a));
  return engine::format_detail::Format(text, args.data(), args.size());
}

// Lines by id, the first entry of an id winning; translated at show time.
class KeyedLines {
 public:
  // Reads tables in list order, and try_emplace never overwrites: entries (7, "a") and then (7,
  // "b"), in one table or two, leave 7 with "a". Null table references are skipped.
  explicit KeyedLines(const std::vector<engine::Ref<KeyedLineTable>>& tables) {
    for (const auto& table : tables) {
      if (!table) continue;
      for (const KeyedLine& line : table->Entries) keys_.try_emplace(line.Id, line.Key);
    }
  }
  // nullopt means an unknown id, for which the libraries say nothing; a known id whose text is
  // empty is still said.
  std::optional<std::string> Text(int lineId) const {
    auto it = keys_.find(lineId);
    if (it == keys_.end()) return std::nullopt;
    return Translate(it->second);
  }

 private:
  std::map<int, std::string> keys_;
};

// Kind is the interface to implement, so one body serves both interaction and progress lines while
// each keeps its own type_index in the registry.
template <class Kind>
class KeyedLineLibrary final : public Kind {
 public:
  KeyedLineLibrary(const std::vector<engine::Ref<KeyedLineTable>>& tables, Say say)
      : lines_(tables), say_(std::move(say)) {}
  void Show(int lineId) override {
    if (auto text = lines_.Text(lineId)) say_(*text);
  }
  // An empty string still counts as one argument here, so the pattern is formatted and {0} becomes
  // empty.
  void Show(int lineId, const std::string& argument) override { Show(lineId, std::vector<std::string>{argument}); }
  void Show(int lineId, const std::vector<std::string>& arguments) override {
    auto text = lines_.Text(lineId);
    if (!text) return;
    // With no arguments the text skips formatting, so a literal {0} in it is said unchanged.
    say_(arguments.empty() ? *text : FormatLine(*text, arguments));
  }

 private:
  KeyedLines lines_;
  Say say_;
};

// The health watcher's lines, which take no arguments.
class PlainKeyedLineLibrary final : public HealthTextLibrary {
 public:
  PlainKeyedLineLibrary(const std::vector<engine::Ref<KeyedLineTable>>& tables, Say say)
      : lines_(tables), say_(std::move(say)) {}
  void Show(int lineId) override {
    if (auto text = lines_.Text(lineId)) say_(*text);
  }

 private:
  KeyedLines lines_;
  Say say_;
};

// Sets of alternative lines by id, the first set of an id winning; each show draws one line.
class RandomLineLibrary final : public TriggerZoneTextLibrary {
 public:
  // Sets are not merged: a later set with a used id is dropped whole. A set without lines also
  // claims its id, and showing that id then says nothing.
  RandomLineLibrary(const std::vector<engine::Ref<CombatEventsMonitorSettings>>& sets, Say say) : say_(std::move(say)) {
    for (const auto& set : sets) {
      if (!set) continue;
      std::vector<std::string> keys;
      for (const RandomLine& line : set->Lines) keys.push_back(line.Key);
      sets_.try_emplace(set->Id, std::move(keys));
    }
  }
  void Show(int lineId) override { Show(lineId, std::vector<std::string>{}); }
  void Show(int lineId, const std::string& argument) override { Show(lineId, std::vector<std::string>{argument}); }
  void Show(int lineId, const std::vector<std::string>& arguments) override {
    auto it = sets_.find(lineId);
    if (it == sets_.end() || it->second.empty()) return;
    // Relies on the upper bound being exclusive: three lines pass 3 and must draw 0, 1 or 2. The
    // empty check above keeps the range from being empty.
    const int index = engine::Random::Range(0, static_cast<int>(it->second.size()));
    const std::string text = Translate(it->second[static_cast<size_t>(index)]);
    say_(arguments.empty() ? text : FormatLine(text, arguments));
  }

 private:
  std::map<int, std::vector<std::string>> sets_;
  Say say_;
};

}  // namespace

// Description "Door" with key "door_open" gives "Door [door_open]".
void KeyedLine::RefreshCaption() {
  Caption = Description + std::string(LineCaptions::kSeparator) + Key + std::string(LineCaptions::kClosing);
}

void KeyedLine::Serialize(engine::Archive& a) {
  a("Caption", Caption);
  a("Id", Id);
  a("Key", Key);
  a("Description", Description);
}

void RandomLine::RefreshCaption() {
  Caption = Description + std::string(LineCaptions::kSeparator) + Key + std::string(LineCaptions::kClosing);
}

void RandomLine::Serialize(engine::Archive& a) {
  a("Caption", Caption);
  a("Key", Key);
  a("Description", Description);
}

void KeyedLineTable::Serialize(engine::Archive& a) { a("Entries", Entries); }

void KeyedLineTable::OnValidate() {
  for (KeyedLine& line : Entries) line.RefreshCaption();
}

void CombatEventsMonitorSettings::Serialize(engine::Archive& a) {
  a("Id", Id);
  a("Lines", Lines);
}

void CombatEventsMonitorSettings::OnValidate() {
  for (RandomLine& line : Lines) line.RefreshCaption();
}

void TeamLine::Serialize(engine::Archive& a) { a("Key", Key); }

void TeamLineSet::RefreshCaption() {
  // A first key "go", id 3 and two lines give "go... (id 3, 2 lines)". A set with no lines must
  // not reach front(), so its key and suffix are both empty.
  const std::string first = Lines.empty() ? std::string() : Lines.front().Key;
  const std::string suffix = first.empty() ? std::string() : std::string(LineCaptions::kTeamKeySuffix);
  Caption = engine::StringFormat(LineCaptions::kTeamFormat, first, suffix, Id, static_cast<int>(Lines.size()));
}

void TeamLineSet::Serialize(engine::Archive& a) {
  a("Caption", Caption);
  a("Id", Id);
  a("Lines", Lines);
}

void TeamEventsMonitorSettings::Serialize(engine::Archive& a) { a("Sets", Sets); }

void TeamEventsMonitorSettings::OnValidate() {
  for (TeamLineSet& set : Sets) set.RefreshCaption();
}

// The map owns the library. One whose kind is already present is destroyed on return, leaving
// pointers handed out earlier by GetLibrary valid.
void TextLibraryHub::Register(std::type_index kind, std::unique_ptr<TextLibrary> library) {
  registry_.try_emplace(kind, std::move(library));
}

template <class Kind>
void TextLibraryHub::BuildKeyed(const std::vector<engine::Ref<KeyedLineTable>>& tables) {
  // The callback holds a raw pointer to the hub, so a library must not outlive it; ownership by
  // registry_ ensures that.
  Register(std::type_index(typeid(Kind)),
           std::make_unique<KeyedLineLibrary<Kind>>(tables, [this](const std::string& t) { Raise(t); }));
}

void TextLibraryHub::Initialize(const ServiceArgs&) {
  if (initialized_) return;
  initialized_ = true;
  Register(std::type_index(typeid(TriggerZoneTextLibrary)),
           std::make_unique<RandomLineLibrary>(combatSets_, [this](const std::string& t) { Raise(t); }));
  BuildKeyed<InteractionTextLibrary>(interactionTables_);
  Register(std::type_index(typeid(HealthTextLibrary)),
           std::make_unique<PlainKeyedLineLibrary>(otherTables_, [this](const std::string& t) { Raise(t); }));
  BuildKeyed<ProgressTextLibrary>(progressTables_);
}

// Null for a kind without a library, which includes any call before Initialize. The hub keeps
// ownership of the result.
TextLibrary* TextLibraryHub::GetLibrary(std::type_index kind) {
  auto it = registry_.find(kind);
  return it == registry_.end() ? nullptr : it->second.get();
}

void TextLibraryHub::Raise(const std::string& text) {
  engine::Debug::Log("line: " + text);
  lineShown_.Invoke(text);
}

void TextLibraryHub::Serialize(engine::Archive& a) {
  a("CombatSets", combatSets_);
  a("InteractionTables", interactionTables_);
  a("OtherTables", otherTables_);
  a("ProgressTables", progressTables_);
}

// Destroys the libraries, so pointers obtained from GetLibrary must not be used after this.
void TextLibraryHub::OnDestroy() { registry_.clear(); }

}  // namespace game
