// Objects that move, vanish, flicker or float on their own: the dialog-end remover, the auto-scroller,
// the rising mover, the flickering light and renderer, and the camera-facing billboard.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_fx/tests/soundset_fixture.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "world/WorldTypes.h"
#include "world/objects/FaceCameraBillboard.h"
#include "world/objects/Flicker.h"
#include "world/objects/LevelMovers.h"

namespace game {
namespace {

class LevelEffectsTest : public soundset_test::SoundSetTest {
 protected:
  void SetUp() override {
    SoundSetTest::SetUp();
    RegisterWorldTypes();
  }
  // The times (from now) at which `changed` reports a change, over `seconds` of 5 ms frames.
  std::vector<float> ChangeTimes(float seconds, const std::function<bool()>& changed) {
    // Each time is exact to one 5 ms frame. An interval between two changes can thus be off by one
    // frame, and two intervals compared with each other by two frames, or 10 ms; the tolerance of
    // 0.011 used below adds a little for float rounding.
    std::vector<float> times;
    const float step = 0.005f;
    for (float t = step; t <= seconds; t += step) {
      world.Seconds(step);
      if (changed()) times.push_back(t);
    }
    return times;
  }
};

TEST_F(LevelEffectsTest, TheRemoverGoesWithTheFirstDialogEndOnlyWhileEnabled) {
  int rescans = 0;
  // The remover raises NavigationChanged when it takes its object away, so this counter shows how
  // many removers acted.
  HubToken token = GameEvents::NavigationChanged.Add([&] { ++rescans; });
  auto* kept = world.Add<DialogEndRemover>("Kept");
  auto* removed = world.Add<DialogEndRemover>("Removed");
  world.Frames(1);  // enable and start both subscribe: one subscription each
  kept->set_enabled(false);
  // The reference turns false once the object is destroyed, which a plain pointer could not show.
  engine::Ref<engine::GameObject> removedObject(removed->gameObject());
  GameEvents::DialogFinished.Raise();
  world.Frames(1);
  EXPECT_EQ(rescans, 1);
  EXPECT_FALSE(removedObject);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->gameObject()->activeSelf());
  // One remover is gone and the other is disabled, so a second dialog end changes nothing.
  GameEvents::DialogFinished.Raise();
  EXPECT_EQ(rescans, 1);
  // The handler captures a local variable and the hub outlives the test, so the subscription has
  // to be taken back here.
  GameEvents::NavigationChanged.Remove(token);
}

TEST_F(LevelEffectsTest, TheScrollerAtItsBottomMovesOneFrameThenFiresAfterItsEndDelay) {
  engine::GameObject* go = world.Spawn("Credits");
  // The object stays inactive until its view and delays are set, so the mover wakes with its final
  // values.
  go->SetActive(false);
  auto* mover = go->AddComponent<AutoScrollMover>();
  auto* view = world.Add<engine::ScrollRect>("View");  // no content: it shows its bottom
  mover->set_scrollView(view);
  mover->startDelay = 1.0f;
  mover->endDelay = 2.5f;
  int fired = 0;
  mover->finished.AddListener([&] { ++fired; });
  go->SetActive(true);
  world.Seconds(0.9f);
  EXPECT_EQ(go->transform()->position().y, 0.0f) << "still waiting for the start delay";
  world.Seconds(0.2f);
  ASSERT_TRUE(mover->done());
  const float y = go->transform()->position().y;
  EXPECT_GT(y, 0.0f);
  // The single move falls just after 1.0 s, so the end delay of 2.5 s runs out just after 3.5 s.
  // At 0.9 + 0.2 + 2.4 = 3.5 s nothing has fired yet; at 3.7 s the event has fired once.
  world.Seconds(2.4f);
  EXPECT_EQ(fired, 0);
  world.Seconds(0.2f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(go->transform()->position().y, y) << "it never moves again";
}

// The mover stands still until it is given a speed. At 2 units per second it is 2 units up after
// one second, and a speed of 0 holds it at the height it has reached.
TEST_F(LevelEffectsTest, TheLinearMoverRisesAtItsGivenSpeedUntilGivenZero) {
  auto* mover = world.Add<LinearMover>("Lift");
  world.Seconds(0.5f);
  EXPECT_EQ(mover->transform()->position().y, 0.0f);
  mover->SetRiseSpeed(2.0f);
  world.Seconds(1.0f);
  EXPECT_NEAR(mover->transform()->position().y, 2.0f, 0.05f);
  mover->SetRiseSpeed(0.0f);
  const float y = mover->transform()->position().y;
  world.Seconds(1.0f);
  EXPECT_EQ(mover->transform()->position().y, y);
}

// Both flicker types hold five pauses and run through them in a cycle. The test checks the range
// of each pause, then measures real changes and compares each interval with the one five places
// later.
TEST_F(LevelEffectsTest, PausesLieInTheirRangesAndRepeatEveryFive) {
  struct Case {
    const char* name;
    bool fast;
    float min, max;
  };
  for (const Case& c : {Case{"fast", true, 0.01f, 0.1f}, Case{"slow", false, 0.1f, 0.5f}}) {
    SCOPED_TRACE(c.name);
    auto* light = Prepare<FlickeringLight>(c.name, {SoundId::FlickeringLight}, 5.f);
    auto* bulb = light->gameObject()->AddComponent<engine::Light>();
    light->set_light(bulb);
    // The speed and the bulb are set before Wake, since the range of the pauses depends on fast.
    light->fast = c.fast;
    Wake(light);
    ASSERT_EQ(light->pauses().size(), 5u);
    for (float p : light->pauses()) {
      EXPECT_GE(p, c.min);
      EXPECT_LE(p, c.max);
    }
    float last = bulb->intensity();
    // The lambda moves last forward on each call, so it reports a change since the previous frame
    // and not since the start.
    const std::vector<float> times = ChangeTimes(4.0f, [&] {
      const bool changed = bulb->intensity() != last;
      last = bulb->intensity();
      return changed;
    });
    // Eleven changes enclose ten intervals, which is two full rounds of five; the loop then makes
    // at least five comparisons, one for each pause.
    ASSERT_GE(times.size(), 11u);
    for (size_t i = 1; i + 5 < times.size(); ++i)
      EXPECT_NEAR(times[i + 5] - times[i + 4], times[i] - times[i - 1], 0.011f) << "pause " << i;
    EXPECT_GE(bulb->intensity(), light->minIntensity);
    EXPECT_LE(bulb->intensity(), light->maxIntensity);

    light->StopFlicker();
    const float stopped = bulb->intensity();
    // Three seconds is far longer than the longest pause of 0.5 s, so a flicker still running
    // would show itself.
    world.Seconds(3.0f);
    EXPECT_EQ(bulb->intensity(), stopped) << "stopping leaves the last intensity";
  }
  engine::GameObject* go = world.Spawn("Sign");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* flicker = go->AddComponent<FlickeringRenderer>();
  world.Frames(1);
  ASSERT_EQ(flicker->target(), renderer);
  ASSERT_EQ(flicker->pauses().size(), 5u);
  for (float p : flicker->pauses()) {
    // The renderer's pauses are whole numbers from 1 to 6.
    EXPECT_EQ(p, std::floor(p));
    EXPECT_GE(p, 1.0f);
    EXPECT_LE(p, 6.0f);
  }
  bool was = renderer->enabled();
  // Eleven toggles at no more than 6 s each need at most 66 s, so 70 s is enough for the two
  // rounds compared below.
  const std::vector<float> toggles = ChangeTimes(70.0f, [&] {
    const bool changed = renderer->enabled() != was;
    was = renderer->enabled();
    return changed;
  });
  ASSERT_GE(toggles.size(), 11u);
  for (size_t i = 1; i + 5 < toggles.size(); ++i)
    EXPECT_NEAR(toggles[i + 5] - toggles[i + 4], toggles[i] - toggles[i - 1], 0.011f);
  flicker->StopFlicker();
  const bool stoppedState = renderer->enabled();
  // Longer than the longest pause of 6 s, so a toggle still to come would fall within it.
  world.Seconds(10.0f);
  EXPECT_EQ(renderer->enabled(), stoppedState);
}

TEST_F(LevelEffectsTest, TheFlickerSoundLoopsAndFollowsTheMuteSetting) {
  auto* light = Prepare<FlickeringLight>("Lamp", {SoundId::FlickeringLight}, 5.f);
  light->set_light(light->gameObject()->AddComponent<engine::Light>());
  Wake(light);
  world.Seconds(2.5f);  // past the fade-in
  ASSERT_TRUE(IsPlaying(light, SoundId::FlickeringLight));
  EXPECT_TRUE(SourceOf(light, SoundId::FlickeringLight)->loop());
  SetMuted(true);
  // No frame runs between the setting and the check, so muting has to act within the call itself.
  // The same holds for the restart after unmuting, which must also bring the loop flag back.
  EXPECT_FALSE(IsPlaying(light, SoundId::FlickeringLight)) << "stopped at once";
  SetMuted(false);
  EXPECT_TRUE(IsPlaying(light, SoundId::FlickeringLight));
  EXPECT_TRUE(SourceOf(light, SoundId::FlickeringLight)->loop());
}

TEST_F(LevelEffectsTest, TheBillboardRisesTowardTheCameraForOneSecondAndRestartsWhereItIs) {
  // Without a game manager it never moves and never hides.
  auto* label = world.Add<FaceCameraBillboard>("Label");
  auto* text = label->gameObject()->AddComponent<engine::TextMeshProUGUI>();
  label->set_text(text);
  label->Show();
  world.Seconds(2.0f);
  EXPECT_EQ(label->transform()->position(), engine::Vector3(0, 0, 0));
  EXPECT_TRUE(text->enabled());

  auto* manager = world.Add<GameManager>("Manager");
  engine::GameObject* camera = world.Spawn("Main Camera");
  camera->transform()->set_position({0, 0, -10});
  manager->set_mainCamera(camera);
  label->Show();
  world.Seconds(0.5f);
  const float half = label->transform()->position().magnitude();
  // Half a second covers about 3.5 units, a speed of 7 units per second. The later 0.8 s then adds
  // 0.8 x 7 = 5.6 to the distance already covered.
  EXPECT_NEAR(half, 3.5f, 0.2f);
  label->Show();  // restarts from where it is
  // By now 1.3 s have passed since the first Show, so text that is still visible proves that the
  // second call restarted the one-second run. Another 0.3 s brings that run to 1.1 s and hides the
  // text.
  world.Seconds(0.8f);
  EXPECT_TRUE(text->enabled());
  EXPECT_NEAR(label->transform()->position().magnitude(), half + 5.6f, 0.4f);
  world.Seconds(0.3f);
  EXPECT_FALSE(text->enabled());
  const engine::Vector3 at = label->transform()->position();
  world.Seconds(1.0f);
  EXPECT_EQ(label->transform()->position(), at);
}

}  // namespace
}  // namespace game
