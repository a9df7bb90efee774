/*
 * Records what score code asks of its services and hands back fixed answers, so a test drives the
 * rules and then reads plain vectors. Lines requested from the hub's library land in `shown`,
 * scores in `uploads`, and one kind of panel request in `messages`. The fakes own their events but
 * don't raise them, so a test fires `lines` or `changed` itself. Time is replaced as well: while
 * the clock object lives, the engine's Now() reads its value, which moves only through Advance.
 */
#pragma once
// Stand-ins for the services the score rules talk to: the leaderboard, the text-line hub with its
// progress library, localization and the panels; and a controllable local clock.
#include <any>
#include <chrono>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/EventsMonitorHub.h"
#include "core/LocalizationService.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/DateTime.h"
#include "persistence/LeaderboardService.h"
#include "ui/InGameMessageArgs.h"
#include "ui/UiPanelService.h"

namespace game::score_test {

class FakeLeaderboard : public LeaderboardService {
 public:
  std::vector<int32_t> uploads;
  void Initialize(const ServiceArgs&) override {}
  bool IsReady() override { return true; }
  void UploadScore(int32_t score) override { uploads.push_back(score); }
  engine::Task<int32_t> DownloadOwnRankAsync() override { co_return 0; }
  engine::Task<LeaderboardEntryList> DownloadGlobalAsync() override { co_return LeaderboardEntryList{}; }
};

struct ShownLine {
  int id;
  std::vector<std::string> arguments;
};

class FakeProgressLibrary : public ProgressTextLibrary {
 public:
  std::vector<ShownLine> shown;
  void Show(int lineId) override { shown.push_back({lineId, {}}); }
  void Show(int lineId, const std::string& argument) override { shown.push_back({lineId, {argument}}); }
  void Show(int lineId, const std::vector<std::string>& arguments) override { shown.push_back({lineId, arguments}); }
};

class FakeHub : public EventsMonitorHub {
 public:
  FakeProgressLibrary progress;
  engine::Event<const std::string&> lines;
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const std::string&>& LineShown() override { return lines; }
  // The returned library is a member of this hub, so the pointer is valid only as long as the hub.
  // A kind other than ProgressTextLibrary gives null.
  TextLibrary* GetLibrary(std::type_index kind) override {
    return kind == std::type_index(typeid(ProgressTextLibrary)) ? &progress : nullptr;
  }
};

class FakeLocalization : public LocalizationService {
 public:
  engine::Event<> changed;
  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed; }
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return key; }
  // One key yields a template with a {0} placeholder, so tests can check the number put into it;
  // other keys come back unchanged.
  std::string Translate(std::string_view key) override {
    return key == "ScoreMultiplierNotice" ? "Combo x{0}!" : std::string(key);
  }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }
};

class FakePanels : public UiPanelService {
 public:
  std::vector<InGameMessageArgs> messages;
  void Initialize(const ServiceArgs&) override {}
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so another id
  // or payload type is dropped without a record.
  void Open(int id, std::any payload, const ServiceArgs&) override {
    if (id == 7)
      if (const auto* args = std::any_cast<InGameMessageArgs>(&payload)) messages.push_back(*args);
  }
  void CloseAll() override {}
  IUiPanel* TryGetPanel(int) override { return nullptr; }
  IUiPanel* GetOpenPanel(int) override { return nullptr; }
};

// Now() gives the time set here; each test starts at a fixed date.
class TestClock {
 public:
  TestClock() {
    now_ = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
    // The lambda reads now_ through `this`, so Advance takes effect at the next Now(). The clock
    // must therefore stay at its address until the destructor removes the source.
    engine::DateTime::SetNowSource([this] { return now_; });
  }
  ~TestClock() { engine::DateTime::ResetNowSource(); }
  void Advance(double seconds) {
    now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  }

 private:
  std::chrono::system_clock::time_point now_;
};

}  // namespace game::score_test
