// Link buttons, the event-fired animator triggers and the version text, and the small data parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"
#include "ui/SmallMenuParts.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// The list of opened addresses and the version text that was read are static, so they are cleared
// both before and after each test to keep the order of tests from mattering.
class SmallPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterUiTypes();
    engine::Application::ClearOpenedURLs();
    EventAnimatorTrigger::ForgetVersion();
  }
  void TearDown() override {
    engine::Application::ClearOpenedURLs();
    EventAnimatorTrigger::ForgetVersion();
  }
  engine::test::TestWorld world;
};

// Kinds 0 to 3 open their own entry of kLinks; 4 and -1 lie just outside that range and must do
// nothing. Four addresses are therefore expected from six clicks.
TEST_F(SmallPartsTest, EachLinkKindOpensItsOwnAddressAndOthersNothing) {
  auto* button = world.Add<UrlButton>();
  std::vector<std::string> expected;
  for (int kind : {0, 1, 2, 3, 4, -1}) {
    button->set_linkKind(kind);
    button->OnClick();
    if (kind >= 0 && kind < 4) expected.emplace_back(UrlButton::kLinks[static_cast<size_t>(kind)].url);
  }
  EXPECT_EQ(engine::Application::openedURLs(), expected);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0) << "the configured addresses are all web addresses";
  button->set_linkKind(4);
  button->OpenLink();
  button->TrackClick();
  // Still four: with an unknown kind, neither opening nor tracking on its own adds an address.
  EXPECT_EQ(engine::Application::openedURLs().size(), 4u);
}

// A click must report its event as well as open the address. Kind 4 is clicked too, and the count
// of exactly one per name shows that it did not borrow another link's event.
TEST_F(SmallPartsTest, EachLinkKindReportsItsOwnAnalyticsEvent) {
  MainThreadDispatcher::EnsureCreated();
  auto* button = world.Add<UrlButton>();
  for (int kind : {0, 1, 2, 3, 4}) {
    button->set_linkKind(kind);
    button->OnClick();
  }
  world.Frames(1);
  // Matches by substring, so no event name may be part of another one or its count would come out
  // too high.
  const auto reports = [&](std::string_view name) {
    int n = 0;
    for (const auto& e : world.log().entries())
      if (e.type == engine::LogType::Log && e.message.find(name) != std::string::npos) ++n;
    return n;
  };
  for (const UrlButton::Link& link : UrlButton::kLinks) EXPECT_EQ(reports(link.eventName), 1) << link.eventName;
  // Tracking alone reports without opening.
  engine::Application::ClearOpenedURLs();
  button->set_linkKind(2);
  button->TrackClick();
  world.Frames(1);
  // The log is not cleared in between, so this is one report from the click and one from
  // TrackClick.
  EXPECT_EQ(reports(UrlButton::kLinks[2].eventName), 2);
  EXPECT_TRUE(engine::Application::openedURLs().empty());
}

TEST_F(SmallPartsTest, TheVersionTextComesFromTheFileOrTheApplicationAndIsReadOncePerRun) {
  world.UseTempAssets();
  struct Case { const char* file; std::string shown; };
  // The case without a file has to come first, because later cases leave theirs in place. The last
  // one shows that a trailing line break is cut off before the prefix is added.
  const std::vector<Case> cases = {
      {nullptr, std::string(EventAnimatorTrigger::kVersionPrefix) + engine::Application::version()},
      {"2.4.1-build7", std::string(EventAnimatorTrigger::kVersionPrefix) + "2.4.1-build7"},
      {"3.0\r\n", std::string(EventAnimatorTrigger::kVersionPrefix) + "3.0"},
  };
  for (const Case& c : cases) {
    // Without this the second case would still show the text read in the first.
    EventAnimatorTrigger::ForgetVersion();
    if (c.file) world.WriteAsset(std::string("StreamingAssets/") + EventAnimatorTrigger::kVersionFile, c.file);
    auto* trigger = world.Add<EventAnimatorTrigger>();
    auto* text = world.Add<engine::TextMeshProUGUI>("Version");
    trigger->set_versionText(text);
    world.Frames(1);
    EXPECT_EQ(text->text(), c.shown);
  }
  // A later instance reuses what was read, even when the file changes.
  world.WriteAsset(std::string("StreamingAssets/") + EventAnimatorTrigger::kVersionFile, "9.9");
  auto* again = world.Add<EventAnimatorTrigger>();
  auto* text = world.Add<engine::TextMeshProUGUI>("Version");
  again->set_versionText(text);
  world.Frames(1);
  // The file now says 9.9, yet 3.0 is still expected, because nothing has called ForgetVersion
  // since the last case.
  EXPECT_EQ(text->text(), cases.back().shown);
}

// Both events are raised but each trigger counts one firing, so each listens to just one of them.
// Called directly on an inactive object, A ignores the event while B still fires.
TEST_F(SmallPartsTest, TheTriggersFollowTheirEventsAndOnlyTheFirstMindsItsObject) {
  auto* a = world.Add<EventAnimatorTrigger>("A");
  auto* b = world.Add<EventAnimatorTriggerB>("B");
  world.Frames(1);
  GameEvents::SubMenuArmed.Raise();
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_EQ(a->triggersFired(), 1);
  EXPECT_EQ(b->triggersFired(), 1);
  a->gameObject()->SetActive(false);
  b->gameObject()->SetActive(false);
  GameEvents::SubMenuArmed.Raise();
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_EQ(a->triggersFired(), 1) << "unsubscribed while disabled";
  EXPECT_EQ(b->triggersFired(), 1);
  a->OnEvent();
  b->OnEvent();
  EXPECT_EQ(a->triggersFired(), 1) << "an inactive object ignores the event";
  EXPECT_EQ(b->triggersFired(), 2) << "the second trigger fires regardless";
}

// The index is compared with 4 and not used as a position, so -2 and 99 are valid: 3 and below
// give the low asset, 4 and above the high one.
TEST_F(SmallPartsTest, PickTakesTheLowAssetBelowFour) {
  auto* pick = world.Add<IndexedFieldPick>();
  auto* low = engine::ScriptableObject::CreateInstance<ObjectValueAsset>();
  auto* high = engine::ScriptableObject::CreateInstance<ObjectValueAsset>();
  low->value = world.Spawn("LowValue");
  high->value = world.Spawn("HighValue");
  // The high asset is the first argument.
  pick->set_assets(high, low);
  struct Case { int index; engine::Object* value; };
  for (const Case& c : std::vector<Case>{{3, low->value.get()}, {4, high->value.get()}, {-2, low->value.get()}, {99, high->value.get()}})
    EXPECT_EQ(pick->Pick(c.index), c.value) << c.index;
}

// The maximum is excluded: 2 to 4 gives 2 or 3, and -3 to 0 gives -3 to -1. An empty or reversed
// range, such as 5 to 5 or 7 to 3, gives the minimum.
TEST_F(SmallPartsTest, RandomRangesDrawFromMinimumUpToMaximum) {
  auto* settings = engine::ScriptableObject::CreateInstance<RangeSettings>();
  auto* source = world.Add<RandomRangeSource>();
  source->settings = settings;
  struct Case { int minimum, maximum; };
  for (const Case& c : std::vector<Case>{{5, 5}, {2, 4}, {-3, 0}, {7, 3}}) {
    settings->minimum = c.minimum;
    settings->maximum = c.maximum;
    // The values are random, so one draw proves little; with fifty, a value outside the range is
    // very likely to show up.
    for (int i = 0; i < 50; ++i) {
      const int v = source->NextInt();
      if (c.maximum <= c.minimum) {
        EXPECT_EQ(v, c.minimum);
      } else {
        EXPECT_GE(v, c.minimum);
        EXPECT_LT(v, c.maximum);
      }
    }
  }
}

}  // namespace
}  // namespace game
