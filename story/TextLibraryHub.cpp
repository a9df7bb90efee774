#include "story/TextLibraryHub.h"

#include <functional>

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"

namespace game {

namespace {

// Lines by id, the first entry of an id winning; translated at show time.
template <class Kind>
class KeyedLineLibrary final : public Kind {
 public:
  using Say = std::function<void(const std::string&)>;
  KeyedLineLibrary(const std::vector<engine::Ref<KeyedLineTable>>& tables, Say say) : say_(std::move(say)) {
    for (const auto& table : tables) {
      if (!table) continue;
      for (const KeyedLine& line : table->Entries) keys_.try_emplace(line.Id, line.Key);
    }
  }
  void Show(int lineId) override {
    if (auto text = Text(lineId)) say_(*text);
  }
  void Show(int lineId, const std::string& argument) override {
    if (auto text = Text(lineId)) say_(engine::StringFormat(*text, argument));
  }
  void Show(int lineId, const std::vector<std::string>& arguments) override {
    auto text = Text(lineId);
    if (!text) return;
    std::vector<engine::format_detail::Arg> args;
    for (const std::string& a : arguments) args.push_back(engine::format_detail::MakeArg(a));
    say_(engine::format_detail::Format(*text, args.data(), args.size()));
  }

 private:
  std::optional<std::string> Text(int lineId) const {
    auto it = keys_.find(lineId);
    if (it == keys_.end()) return std::nullopt;
    LocalizationService* loc = LocalizationAccess::Get();
    return loc ? loc->Translate(it->second) : it->second;
  }
  std::map<int, std::string> keys_;
  Say say_;
};

}  // namespace

void KeyedLine::Serialize(engine::Archive& a) {
  a("Caption", Caption);
  a("Id", Id);
  a("Key", Key);
  a("Description", Description);
}

void KeyedLineTable::Serialize(engine::Archive& a) { a("Entries", Entries); }

template <class Kind>
void TextLibraryHub::Build(const std::vector<engine::Ref<KeyedLineTable>>& tables) {
  registry_.try_emplace(std::type_index(typeid(Kind)),
                        std::make_unique<KeyedLineLibrary<Kind>>(tables, [this](const std::string& t) { Raise(t); }));
}

void TextLibraryHub::Initialize(const ServiceArgs&) {
  if (initialized_) return;
  initialized_ = true;
  Build<InteractionTextLibrary>(interactionTables_);
  Build<ProgressTextLibrary>(progressTables_);
}

TextLibrary* TextLibraryHub::GetLibrary(std::type_index kind) {
  auto it = registry_.find(kind);
  return it == registry_.end() ? nullptr : it->second.get();
}

void TextLibraryHub::Raise(const std::string& text) {
  engine::Debug::Log("line: " + text);
  lineShown_.Invoke(text);
}

void TextLibraryHub::Serialize(engine::Archive& a) {
  a("InteractionTables", interactionTables_);
  a("ProgressTables", progressTables_);
}

void TextLibraryHub::OnDestroy() { registry_.clear(); }

}  // namespace game
