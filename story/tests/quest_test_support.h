#pragma once
// What the quest tests share: a cue bank, a message service and a localization service that record
// what they are asked, quest definitions made in code, and a trace of the states a quest raises.
#include <map>
#include <string>
#include <vector>

#include "core/InGameMessageService.h"
#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "engine/core/Assets.h"
#include "engine/core/Task.h"
#include "story/QuestBase.h"
#include "story/QuestDefinition.h"
#include "ui/tests/ui_fakes.h"

namespace game::quest_test {

// Records the two quest cues: "completed" (cue 16) and "shown" (cue 15).
class QuestCues : public ui_test::RecordingCues {
 public:
  void PlayCue16() override { calls.push_back("completed"); }
  void PlayCue15() override { calls.push_back("shown"); }
};

class QuestMessages : public InGameMessageService {
 public:
  std::vector<int> said;
  void Initialize(const ServiceArgs&) override {}
  using InGameMessageService::Say;
  void Say(InGameMessageType id, const std::vector<std::string>&) override { said.push_back(id); }
};

// Translations by key (a missing key yields the key); each lookup may wait the next delay of its key.
class QuestLocalization : public LocalizationService {
 public:
  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<int>> delays;  // milliseconds, one per lookup of the key
  int lookups = 0;

  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed_; }
  engine::Task<std::string> GetStringAsync(std::string key) override {
    ++lookups;
    const std::string answer = Translate(key);
    int delay = 0;
    if (auto it = delays.find(key); it != delays.end() && !it->second.empty()) {
      delay = it->second.front();
      it->second.erase(it->second.begin());
    }
    if (delay > 0) co_await engine::Delay(delay);
    co_return answer;
  }
  std::string Translate(std::string_view key) override {
    auto it = texts.find(std::string(key));
    return it == texts.end() ? std::string(key) : it->second;
  }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }

 private:
  engine::Event<> changed_;
};

// Installs the three services while it lives.
class QuestServices {
 public:
  QuestServices() {
    s_current = this;
    ServiceLocator<UiSoundCues>::SetSource([]() -> UiSoundCues* { return &s_current->cues; });
    ServiceLocator<InGameMessageService>::SetSource([]() -> InGameMessageService* { return &s_current->messages; });
    LocalizationAccess::SetSource([]() -> LocalizationService* { return &s_current->localization; });
  }
  ~QuestServices() {
    ServiceLocator<UiSoundCues>::SetSource(nullptr);
    ServiceLocator<InGameMessageService>::SetSource(nullptr);
    LocalizationAccess::SetSource(nullptr);
    s_current = nullptr;
  }
  QuestServices(const QuestServices&) = delete;
  QuestServices& operator=(const QuestServices&) = delete;

  QuestCues cues;
  QuestMessages messages;
  QuestLocalization localization;

 private:
  static inline QuestServices* s_current = nullptr;
};

// Fields().key("quest_a").args({"2"}).required(): the fields of a definition made in code.
struct Fields {
  std::string key_ = "quest";
  std::vector<std::string> arguments_;
  bool required_ = false;
  bool main_ = false;
  bool hidden_ = false;
  std::string className_;
  Fields& key(std::string v) { key_ = std::move(v); return *this; }
  Fields& args(std::vector<std::string> v) { arguments_ = std::move(v); return *this; }
  Fields& required(bool v = true) { required_ = v; return *this; }
  Fields& main(bool v = true) { main_ = v; return *this; }
  Fields& hidden(bool v = true) { hidden_ = v; return *this; }
  Fields& className(std::string v) { className_ = std::move(v); return *this; }
};

// A definition owned by the world (gone with the test's world).
inline QuestDefinition* MakeDefinition(const Fields& fields = Fields()) {
  auto* d = engine::ScriptableObject::CreateInstance<QuestDefinition>();
  d->TranslateKey = fields.key_;
  d->Arguments = fields.arguments_;
  d->IsRequired = fields.required_;
  d->IsMain = fields.main_;
  d->HideAtStart = fields.hidden_;
  d->ClassName = fields.className_;
  return d;
}

// The states a quest raises as digits, each later event opening with '|': "0||1" is Active at Init,
// nothing at the first event, Completed at the second.
class StateTrace {
 public:
  QuestStateCallback Callback() {
    return [this](const QuestStateStruct& s) {
      text += std::to_string(s.State);
      last = s;
    };
  }
  void NextEvent() { text += '|'; }
  std::string text;
  QuestStateStruct last;
};

}  // namespace game::quest_test
