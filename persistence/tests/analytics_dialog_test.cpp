// Asking for analytics consent: the consent dialog at the first start, the answers, panels that come
// up late or never, a dialog closed unanswered, a late answer, and the switches core code reaches.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "core/AnalyticsSwitches.h"
#include "core/CoreTypes.h"
#include "core/ServiceLocator.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/GameAnalytics.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AnalyticsService.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

using namespace game;
using engine::LogType;
using engine::PlayerPrefs;

namespace {

// A panel with fixed answers. The tests need only its address: FakePanels tracks whether the
// dialog is open and hands this object out or returns null.
class FakePanel : public IUiPanel {
 public:
  const Handler& Closed() const override { return handler_; }
  void set_Closed(Handler) override {}
  const Handler& Shown() const override { return handler_; }
  void set_Shown(Handler) override {}
  const Handler& Hidden() const override { return handler_; }
  void set_Hidden(Handler) override {}
  void SetOptions(const PanelOptions&) override {}
  void OnSpawned() override {}
  void Show() override {}
  void Show(const std::any&, const ServiceArgs&) override {}
  void SetPayload(const std::any&, const ServiceArgs&) override {}
  bool Hide() override { return true; }
  engine::GameObject* PanelObject() const override { return nullptr; }
  bool SceneBound() const override { return false; }
  bool OpensAtStart() override { return false; }
  int Priority() const override { return 0; }
  bool KeepOpen() const override { return false; }
  bool IsDestroyed() const override { return false; }
  bool IsVisible() const override { return true; }
  void DisableInteraction() override {}
  void EnableInteraction() override {}
  bool Interactable() const override { return true; }
  engine::CanvasGroup* canvasGroup() const override { return nullptr; }

 private:
  Handler handler_;
};

// The panel service with only the consent dialog, as far as the question needs it.
class FakePanels : public UiPanelService {
 public:
  // While false, Open does nothing and TryGetPanel returns null, which plays a dialog that has not
  // come up yet. Tests may switch it in the middle of a wait.
  bool hasDialog = true;
  bool open = false;
  // Counts openings over the whole test. NextRun does not clear it, because the fixture's panels
  // outlive the simulated restart.
  int opened = 0;
  ConsentAnswerCallback callback;

  void Initialize(const ServiceArgs&) override {}
  void Open(int id, std::any payload, const ServiceArgs&) override {
    if (id != UiPanelIds::ConsentDialog || !hasDialog) return;
    ++opened;
    open = true;
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // The callback then stays unset and the assertion in Answer reports it.
    if (auto* cb = std::any_cast<ConsentAnswerCallback>(&payload)) callback = *cb;
  }
  // Drops the open state without calling or clearing the callback, so it serves as closing the
  // dialog unanswered.
  void CloseAll() override { open = false; }
  IUiPanel* TryGetPanel(int id) override { return id == UiPanelIds::ConsentDialog && hasDialog ? &panel_ : nullptr; }
  IUiPanel* GetOpenPanel(int id) override { return id == UiPanelIds::ConsentDialog && open ? &panel_ : nullptr; }

  // The dialog's buttons: the callback once, then it closes.
  void Answer(bool yes) {
    ASSERT_TRUE(callback);
    // Emptied before the call, so one opening can be answered once; a second Answer stops at the
    // assertion. The dialog still counts as open while the callback runs.
    ConsentAnswerCallback cb = std::exchange(callback, nullptr);
    cb(yes);
    open = false;
  }

 private:
  FakePanel panel_;
};

// The locator is given a plain function, which cannot capture the fixture, so the current test's
// panels are reached through this pointer.
FakePanels* g_panels = nullptr;
UiPanelService* FakeSource() { return g_panels; }

class AnalyticsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    g_panels = &panels;
    ServiceLocator<UiPanelService>::SetSource(&FakeSource);
  }
  // Runs before the fixture's members are destroyed, so the locator is detached while panels still
  // exists.
  void TearDown() override {
    ServiceLocator<UiPanelService>::SetSource(nullptr);
    g_panels = nullptr;
  }

  // The fallback text tells a key that was never written from a stored "0".
  static std::string Raw() { return PlayerPrefs::GetString(SaveKeyName(SaveKey::AnalyticsConsent), "<none>"); }
  // The next start of the application: only what reached the file is left.
  static void NextRun() {
    // Has to come before Reload, or an answer still waiting in the store would be missing from the
    // simulated next run.
    PrefsStore::Instance()->Flush();
    PlayerPrefs::Reload();
    engine::World::Reset();
    engine::RuntimeInitialize::RunBeforeFirstScene();
  }

  engine::test::TestWorld world;
  FakePanels panels;
};

TEST_F(AnalyticsDialog, FirstStartAsksAndANoIsStoredAndNotAskedAgain) {
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  // No frame has been stepped yet: the routine opens the dialog within the call itself when the
  // panel is already there.
  EXPECT_EQ(panels.opened, 1);
  EXPECT_FALSE(engine::Analytics::enabled());  // off while the question is open
  world.Frames(30);
  EXPECT_FALSE(startup.IsCompleted());  // waits for the answer
  panels.Answer(false);
  world.Frames(10);
  ASSERT_TRUE(startup.IsCompleted());
  EXPECT_EQ(Raw(), "0");
  EXPECT_FALSE(engine::Analytics::enabled());
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
  EXPECT_FALSE(AnalyticsService::Started());

  NextRun();
  engine::Task<> next = AnalyticsService::InitializeAsync();
  EXPECT_TRUE(next.IsCompleted());
  // Still the one opening from the first run; the stored "0" answers for the second, which also
  // finishes without a frame.
  EXPECT_EQ(panels.opened, 1);
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
}

TEST_F(AnalyticsDialog, AYesStartsAnalyticsAndIsStored) {
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  panels.Answer(true);
  world.Frames(10);
  ASSERT_TRUE(startup.IsCompleted());
  EXPECT_EQ(Raw(), "1");
  EXPECT_TRUE(AnalyticsService::Started());
  EXPECT_TRUE(engine::GameAnalytics::Initialized());
  EXPECT_TRUE(engine::Analytics::enabled());
}

TEST_F(AnalyticsDialog, TheQuestionWaitsForPanelsThatComeUpInTheFirstFrames) {
  panels.hasDialog = false;
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  // Five frames without a dialog keep the routine polling. It finds the panel within the next ten,
  // and the error count shows that the missing panel was not reported as an error meanwhile.
  world.Frames(5);
  EXPECT_EQ(panels.opened, 0);
  panels.hasDialog = true;
  world.Frames(10);
  EXPECT_EQ(panels.opened, 1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  panels.Answer(true);
  world.Frames(10);
  EXPECT_TRUE(startup.IsCompleted());
}

TEST_F(AnalyticsDialog, WithoutADialogTheQuestionGivesUpAndStoresNothing) {
  panels.hasDialog = false;
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  // Half a second beyond the limit, so the last poll has certainly passed when completion is
  // checked.
  world.Seconds(static_cast<float>(AnalyticsService::kConsentPanelWaitSeconds) + 0.5f);
  ASSERT_TRUE(startup.IsCompleted());  // no polling forever
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "cannot be shown"));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  EXPECT_FALSE(AnalyticsService::ConsentKnown());
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
  EXPECT_FALSE(engine::Analytics::enabled());
  // A consent write would reach the preferences in this frame, so finding nothing afterwards means
  // none was queued.
  world.Frames(1);
  EXPECT_EQ(Raw(), "<none>");  // asked again at the next start
}

TEST_F(AnalyticsDialog, WithoutAPanelServiceTheQuestionGivesUp) {
  // With no source the locator has no panel service to give, and the same time limit has to end
  // the wait.
  ServiceLocator<UiPanelService>::SetSource(nullptr);
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  world.Seconds(static_cast<float>(AnalyticsService::kConsentPanelWaitSeconds) + 0.5f);
  EXPECT_TRUE(startup.IsCompleted());
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
}

TEST_F(AnalyticsDialog, ADialogClosedWithoutAnAnswerEndsTheWait) {
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  world.Frames(10);
  // The callback is never called here, so the routine can finish only by noticing that the dialog
  // is gone, well before its time limit.
  panels.CloseAll();
  world.Frames(10);
  ASSERT_TRUE(startup.IsCompleted());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "closed without an answer"));
  EXPECT_FALSE(engine::GameAnalytics::Initialized());
  EXPECT_EQ(Raw(), "<none>");
}

TEST_F(AnalyticsDialog, AnAnswerAfterTheWaitEndedStillApplies) {
  engine::Task<> startup = AnalyticsService::InitializeAsync();
  // This waits past the limit for an answer, not the limit for a panel: the dialog opened at once
  // and stays open throughout.
  world.Seconds(static_cast<float>(AnalyticsService::kConsentWaitLimitSeconds) + 1.f);
  ASSERT_TRUE(startup.IsCompleted());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "no consent answer"));
  EXPECT_FALSE(engine::GameAnalytics::Initialized());

  // The callback must remain usable after the start-up task has ended. It starts analytics within
  // the call; only the stored value needs the extra frame below.
  panels.Answer(true);  // the dialog stayed open
  EXPECT_TRUE(AnalyticsService::Started());
  EXPECT_TRUE(engine::GameAnalytics::Initialized());
  EXPECT_TRUE(engine::Analytics::enabled());
  world.Frames(1);
  EXPECT_EQ(Raw(), "1");
}

TEST_F(AnalyticsDialog, ASecondStartUpWhileTheQuestionIsOpenAsksNothingMore) {
  engine::Task<> first = AnalyticsService::InitializeAsync();
  engine::Task<> second = AnalyticsService::InitializeAsync();
  // The second call returns finished while the first still waits, so a completed task does not
  // mean that the question was answered.
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_EQ(panels.opened, 1);
  panels.Answer(false);
  world.Frames(10);
  EXPECT_TRUE(first.IsCompleted());
}

TEST_F(AnalyticsDialog, CoreCodeReachesTheSwitchesThroughTheLocator) {
  AnalyticsSwitches* switches = ServiceLocator<AnalyticsSwitches>::Get();
  ASSERT_NE(switches, nullptr);
  switches->SetEngineAnalytics(false);
  switches->SetKitEnabled(true);
  // Consent is set last to show that the switches are independent: a yes does not turn engine
  // analytics back on after it was switched off.
  switches->SetConsent(true);
  world.Frames(1);
  EXPECT_FALSE(engine::Analytics::enabled());
  EXPECT_TRUE(engine::GameAnalytics::Initialized());
  EXPECT_EQ(Raw(), "1");
}

}  // namespace
