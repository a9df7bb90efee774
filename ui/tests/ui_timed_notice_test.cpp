// Timed notices: the delayed close on scaled time, replaced by a new show, cancelled by deactivation;
// the shake notice's cue, camera shake and close.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "engine/cinemachine/CinemachineBasicMultiChannelPerlin.h"
#include "engine/cinemachine/CinemachineVirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraShake.h"
#include "input_camera/InputCameraTypes.h"
#include "ui/TimedNoticeLabel.h"
#include "ui/UiTypes.h"
#include "ui_fakes.h"

namespace game {
namespace {

using engine::TMP_Text;

// Checks notices that close themselves after a delay on scaled game time. Make builds a notice
// with a child text and counts its Closed calls; the tests then advance the world to just before
// and just after the delay and compare the count. The shake notice also plays a cue, counted here,
// and shakes the level camera that it reaches through GameManager.
class CountingCues : public ui_test::RecordingCues {
 public:
  int cue1 = 0;
  void PlayCue1() override { ++cue1; }
};

class TimedNoticeTest : public ::testing::Test {
 protected:
  // Builds a notice of type T, which must offer set_noticeText and set_Closed, and runs one frame
  // before returning it. The text member and the closed counter are shared by the fixture, so a
  // second call would redirect text and add to the same count.
  template <class T>
  T* Make() {
    RegisterCoreTypes();
    RegisterUiTypes();
    engine::GameObject* go = world.Spawn("Notice");
    T* notice = go->AddComponent<T>();
    engine::GameObject* textGo = world.Spawn("Text");
    textGo->transform()->SetParent(go->transform(), false);
    text = textGo->AddComponent<engine::TextMeshProUGUI>();
    notice->set_noticeText(text);
    notice->set_Closed([this](IUiPanel*) { ++closed; });
    world.Frames(1);
    return notice;
  }
  engine::test::TestWorld world;
  TMP_Text* text = nullptr;
  int closed = 0;
};

TEST_F(TimedNoticeTest, AShowClosesAfterTwoSecondsOfGameTime) {
  auto* notice = Make<TimedNoticeLabel>();
  notice->Show(std::string("Saved"), {});
  EXPECT_EQ(text->text(), "Saved");
  // The default delay is two seconds: at 1.9 the notice is still open, and at 1.9 + 0.2 = 2.1 it
  // has closed.
  world.Seconds(1.9f);
  EXPECT_EQ(closed, 0);
  world.Seconds(0.2f);
  EXPECT_EQ(closed, 1);
}

TEST_F(TimedNoticeTest, APausedGameHoldsTheNoticeOpen) {
  auto* notice = Make<TimedNoticeLabel>();
  // With a time scale of 0, five seconds of world time add nothing to the delay. Once the scale is
  // 1 again the full two seconds still have to pass, which 2.1 covers.
  engine::Time::set_timeScale(0);
  notice->Show(std::string("Paused"), {});
  world.Seconds(5);
  EXPECT_EQ(closed, 0);
  engine::Time::set_timeScale(1);
  world.Seconds(2.1f);
  EXPECT_EQ(closed, 1);
}

TEST_F(TimedNoticeTest, ASecondShowForReplacesTheFirstDelay) {
  auto* notice = Make<TimedNoticeLabel>();
  notice->ShowFor("first", 1);
  notice->ShowFor("second", 3);
  EXPECT_EQ(text->text(), "second");
  // 1.5 seconds is past the first delay of 1, so a surviving first timer would have closed by now.
  // 1.5 + 1.7 = 3.2 then passes the second delay of 3, and three more seconds would expose a late
  // extra close.
  world.Seconds(1.5f);
  EXPECT_EQ(closed, 0) << "the first delay is gone";
  world.Seconds(1.7f);
  EXPECT_EQ(closed, 1);
  world.Seconds(3);
  EXPECT_EQ(closed, 1) << "one close only";
}

TEST_F(TimedNoticeTest, DeactivationAndCancelStopTheClose) {
  auto* notice = Make<TimedNoticeLabel>();
  notice->CloseAfter(1);
  // Deactivation drops the pending close and reactivation does not resume it: two seconds, twice
  // the delay, pass without one.
  notice->gameObject()->SetActive(false);
  notice->gameObject()->SetActive(true);
  world.Seconds(2);
  EXPECT_EQ(closed, 0);
  notice->CloseAfter(1);
  notice->CancelClose();
  world.Seconds(2);
  EXPECT_EQ(closed, 0);
}

TEST_F(TimedNoticeTest, APayloadThatIsNoTextShowsAnEmptyNotice) {
  auto* notice = Make<TimedNoticeLabel>();
  // A real text goes in first, so the empty result proves that a payload of another type clears
  // the notice and does not leave the old text standing.
  notice->Show(std::string("old"), {});
  notice->Show(std::any(42), {});
  EXPECT_EQ(text->text(), "");
  notice->Show(std::any(), {});
  EXPECT_EQ(notice->message(), "");
}

TEST_F(TimedNoticeTest, TheShakeNoticeKeepsItsTextPlaysTheCueShakesAndCloses) {
  CountingCues cues;
  ui_test::LocatedCues located(&cues);
  RegisterCameraTypes();
  RegisterCoreTypes();
  // The camera and core types are registered before this load because the scene names its
  // components by type. The manager's virtualCamera field refers to object 1, which also carries
  // the CameraShake.
  world.LoadScene(R"({"objects": [
      {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
        {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
      {"id": 5, "name": "GameManager", "components": [{"id": 6, "type": "GameManager", "fields": {
        "virtualCamera": {"ref": 1}}}]}]})");
  ASSERT_NE(GameManager::Instance(), nullptr);
  ASSERT_NE(GameManager::Instance()->virtualCamera(), nullptr);
  auto* shake = GameManager::Instance()->virtualCamera()->GetComponent<CameraShake>();
  ASSERT_NE(shake, nullptr);
  auto* notice = Make<ShakeNoticeLabel>();
  // This text is set by hand to show that the shake notice leaves it alone, where a
  // TimedNoticeLabel shown without a text would blank it.
  text->set_text("Not here");
  notice->Show();
  EXPECT_EQ(text->text(), "Not here");
  EXPECT_EQ(cues.cue1, 1);
  // No frame has run since Show, so the cue and the shake both start inside that call.
  EXPECT_EQ(shake->activeShakes(), 1);
  world.Seconds(2.1f);
  EXPECT_EQ(closed, 1);
  // The level goes before the world does: the manager's teardown reaches for services it may create.
  world.LoadScene(R"({"objects": []})", "Empty");
  world.Frames(1);
}

TEST_F(TimedNoticeTest, TheShakeNoticeWithoutALevelCameraStillShowsAndCloses) {
  // No scene is loaded, so there is no level camera to shake. That costs a warning in the log,
  // while the two-second close still runs.
  auto* notice = Make<ShakeNoticeLabel>();
  notice->Show();
  world.Seconds(2.1f);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "no camera shake"));
}

}  // namespace
}  // namespace game
