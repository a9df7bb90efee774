// The render-scale controller driven by scripted frame times and real times.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/RenderQualityScaler.h"
#include "engine/core/Application.h"
#include "engine/core/QualitySettings.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using engine::RenderPipelineAsset;
using engine::test::TestWorld;

// Scales are built by repeated float subtraction of 0.025, so they drift a little. A step is 250
// times this tolerance, so one step too many or too few still fails.
constexpr float kEps = 1e-4f;

class RenderScale : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the world exists when the asset is created. The
  // asset is installed here so that it is in place before a test body constructs its controller.
  RenderScale() {
    asset_ = engine::ScriptableObject::CreateInstance<RenderPipelineAsset>();
    engine::QualitySettings::set_renderPipeline(asset_);
  }

  // One adjustment period: the whole ring is refilled at one frame rate while the real time stands
  // still, then the real time moves on by a quarter second and the last frame triggers the adjustment.
  void Period(RenderQualityScaler& s, float fps) {
    // One tick short of a full ring: the last tick below fills the remaining slot, so no sample of
    // an earlier period is left when the adjustment reads the average.
    for (int i = 0; i < RenderQualityScaler::kSampleCount - 1; ++i) s.Tick(1.f / fps, now_);
    // A quarter second is longer than the 0.2 s between adjustments, and 0.25 is exact in binary,
    // so adding it up over many periods brings no drift.
    now_ += 0.25f;
    s.Tick(1.f / fps, now_);
  }

  TestWorld world_;
  RenderPipelineAsset* asset_ = nullptr;
  float now_ = 0.f;
};

// Both clocks advance together here, unlike in Period, so the test covers the filling of the ring
// as well as the spacing of the steps. The ten steps take about three of the six seconds; the rest
// shows that the scale stays on the floor.
TEST_F(RenderScale, SustainedThirtyFramesPerSecondStepsDownToTheFloor) {
  RenderQualityScaler s;
  ASSERT_EQ(s.pipelineAsset(), asset_);
  struct Change {
    double time;
    float scale;
  };
  std::vector<Change> changes;
  const float dt = 1.f / 30.f;
  double now = 0.0;
  float last = s.scale();
  for (int frame = 0; frame < 30 * 6; ++frame) {  // six seconds
    now += dt;
    s.Tick(dt, static_cast<float>(now));
    // The threshold lies well under a step of 0.025, so each real step is recorded once and
    // rounding noise is not.
    if (std::fabs(s.scale() - last) > 0.001f) changes.push_back({now, s.scale()});  // float drift aside
    last = s.scale();
    EXPECT_FLOAT_EQ(asset_->renderScale(), s.scale()) << "frame " << frame;
  }
  // The ring starts with zeros: nothing moves until it holds more than 25 slow frames (0.83 s).
  ASSERT_EQ(changes.size(), 10u);
  // With 50 slots, 25 frames of 1/30 s average 50 / (25/30) = 60 fps, which is not yet below the
  // limit. The 26th gives 50 / (26/30), about 57.7, and the scale may drop.
  EXPECT_GT(changes.front().time, 25.0 / 30.0);
  float expected = 1.0f;
  for (size_t i = 0; i < changes.size(); ++i) {
    expected -= 0.025f;
    EXPECT_NEAR(changes[i].scale, expected, kEps) << "step " << i;
    if (i > 0) {
      // The small slack absorbs the rounding of the summed frame times.
      EXPECT_GE(changes[i].time - changes[i - 1].time, 0.2 - 1e-6) << "step " << i;
    }
  }
  EXPECT_FLOAT_EQ(s.scale(), 0.75f);
  // From the first step to the floor: nine more steps, one per adjustment, about 2 seconds.
  EXPECT_NEAR(changes.back().time - changes.front().time, 9 * 0.2, 9 * dt);
}

TEST_F(RenderScale, OneAdjustmentPerPeriod) {
  struct Case {
    const char* what;
    int periodsDownFirst;  // slow periods before the case, to start below 1.0
    float fps;
    float scaleAfter;
  };
  // Exactly 60 fps counts as fast enough to raise. Four slow periods bring 1.0 to 0.9 and the
  // fifth period gives 0.925, while from 1.0 the same rate is stopped by the ceiling. Ten slow
  // periods reach 0.75, so the eleventh must change nothing.
  const Case cases[] = {
      {"30 fps lowers", 0, 30.f, 0.975f},
      {"59 fps lowers", 0, 59.f, 0.975f},
      {"exactly 60 fps keeps 1.0", 0, 60.f, 1.0f},
      {"exactly 60 fps raises", 4, 60.f, 0.925f},
      {"61 fps raises", 4, 61.f, 0.925f},
      {"slow frames stop at the floor", 10, 20.f, 0.75f},
      {"fast frames stop at the ceiling", 0, 144.f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now_ = 0.f;
    // The cases share one asset, and the one before the last leaves it at 0.75. The ceiling case
    // never changes its scale, so nothing in it would write 1.0 back.
    asset_->set_renderScale(1.f);
    RenderQualityScaler s;
    for (int i = 0; i < c.periodsDownFirst; ++i) Period(s, 30.f);
    Period(s, c.fps);
    EXPECT_NEAR(s.scale(), c.scaleAfter, kEps);
    EXPECT_NEAR(asset_->renderScale(), c.scaleAfter, kEps);
  }
}

TEST_F(RenderScale, ASingleSlowFrameAmongFastOnesKeepsTheScaleRising) {
  RenderQualityScaler s;
  for (int i = 0; i < 3; ++i) Period(s, 30.f);
  ASSERT_NEAR(s.scale(), 0.925f, kEps);
  for (int i = 0; i < RenderQualityScaler::kSampleCount - 1; ++i) s.Tick(1.f / 120.f, now_);
  // The ring holds 49 frames of 1/120 s and one of 0.05 s, about 0.458 s in all, so the average is
  // 50 / 0.458, about 109 fps. The clock moves with this very frame, so the adjustment happens
  // while the slow sample is in the ring.
  s.Tick(0.05f, now_ += 0.25f);  // one 50 ms frame
  EXPECT_GT(s.AverageFrameRate(), 100.f);
  EXPECT_NEAR(s.scale(), 0.95f, kEps);
}

// There is no dead band around 60 fps: 58 lowers and 62 raises. The two slow periods first bring
// the scale to 0.95, which leaves room under the ceiling for each raise to show.
TEST_F(RenderScale, AFrameRateAlternatingAroundSixtyAlternatesByOneStep) {
  RenderQualityScaler s;
  Period(s, 30.f);
  Period(s, 30.f);
  std::vector<float> scales;
  for (int i = 0; i < 6; ++i) {
    Period(s, i % 2 == 0 ? 58.f : 62.f);
    scales.push_back(s.scale());
  }
  const std::vector<float> expected = {0.925f, 0.95f, 0.925f, 0.95f, 0.925f, 0.95f};
  ASSERT_EQ(scales.size(), expected.size());
  for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], expected[i], kEps) << "adjustment " << i;
  EXPECT_NEAR(asset_->renderScale(), 0.95f, kEps);
}

TEST_F(RenderScale, AtMostOneAdjustmentEveryFifthOfASecond) {
  RenderQualityScaler s;
  for (int i = 0; i < RenderQualityScaler::kSampleCount; ++i) s.Tick(0.1f, 0.f);  // ring full of slow frames
  // The interval is inclusive: 0.19 s is too early and 0.2 s adjusts. The next step is measured
  // from that adjustment, so it comes at 0.4 s. The jump to 5 s still gives a single step, since
  // missed intervals are not made up.
  const struct {
    float now;
    float scale;
  } script[] = {{0.1f, 1.0f}, {0.19f, 1.0f}, {0.2f, 0.975f}, {0.3f, 0.975f}, {0.39f, 0.975f}, {0.4f, 0.95f}, {5.f, 0.925f}};
  for (const auto& step : script) {
    s.Tick(0.1f, step.now);
    EXPECT_NEAR(s.scale(), step.scale, kEps) << "at " << step.now;
  }
}

TEST_F(RenderScale, ResetWritesOneButKeepsTheControllerScale) {
  RenderQualityScaler s;
  for (int i = 0; i < 4; ++i) Period(s, 30.f);
  ASSERT_NEAR(asset_->renderScale(), 0.9f, kEps);
  s.ResetScale();
  EXPECT_FLOAT_EQ(asset_->renderScale(), 1.0f);
  // Only 0.1 s has passed since the last adjustment, so this tick cannot change the scale and the
  // 1.0 written by the reset stays on the asset.
  EXPECT_NEAR(s.scale(), 0.9f, kEps);
  // The asset is written again only once the controller's scale changes.
  s.Tick(0.1f, now_ + 0.1f);
  EXPECT_FLOAT_EQ(asset_->renderScale(), 1.0f);
  // The controller goes on from its own 0.9, not from the asset's 1.0, so the asset jumps straight
  // to 0.875.
  Period(s, 30.f);
  EXPECT_NEAR(asset_->renderScale(), 0.875f, kEps);
}

TEST_F(RenderScale, ThePipelineOfTheQualityLevelWinsOverTheDefault) {
  auto* fallback = engine::ScriptableObject::CreateInstance<RenderPipelineAsset>();
  engine::GraphicsSettings::set_defaultRenderPipeline(fallback);
  EXPECT_EQ(RenderQualityScaler().pipelineAsset(), asset_);
  // With no pipeline on the quality level, a new controller falls back to the default one. From
  // then on only the fallback is written, and asset_ keeps its 1.0.
  engine::QualitySettings::set_renderPipeline(nullptr);
  RenderQualityScaler s;
  EXPECT_EQ(s.pipelineAsset(), fallback);
  for (int i = 0; i < 2; ++i) Period(s, 30.f);
  EXPECT_NEAR(fallback->renderScale(), 0.95f, kEps);
  EXPECT_FLOAT_EQ(asset_->renderScale(), 1.0f);
}

TEST_F(RenderScale, WithoutAPipelineAssetNothingIsWritten) {
  engine::QualitySettings::set_renderPipeline(nullptr);
  RenderQualityScaler none;
  EXPECT_EQ(none.pipelineAsset(), nullptr);
  // The controller goes on computing its scale without an asset: three slow periods give 0.925
  // although there is nowhere to write it.
  for (int i = 0; i < 3; ++i) Period(none, 30.f);
  none.ResetScale();
  EXPECT_NEAR(none.scale(), 0.925f, kEps);

  // An asset destroyed under a running controller is not written either.
  engine::QualitySettings::set_renderPipeline(asset_);
  RenderQualityScaler s;
  // The controller was built while the asset was alive, so this covers an asset that disappears
  // later; pipelineAsset() must then answer null.
  engine::Object::DestroyImmediate(asset_);
  EXPECT_EQ(s.pipelineAsset(), nullptr);
  for (int i = 0; i < 3; ++i) Period(s, 30.f);
  s.ResetScale();
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(RenderScale, BadFrameTimesCountAsZero) {
  RenderQualityScaler s;
  EXPECT_TRUE(std::isinf(s.AverageFrameRate()));  // an empty ring averages infinitely fast
  for (int i = 0; i < RenderQualityScaler::kSampleCount; ++i) s.Tick(1.f / 30.f, 0.f);
  EXPECT_NEAR(s.AverageFrameRate(), 30.f, 0.01f);
  // A bad time takes a slot as 0 instead of being skipped, so the average rises from 30 to 50 /
  // (47/30), about 31.9 fps. A NaN kept in the ring would turn the whole sum into NaN.
  s.Tick(-1.f, 0.f);
  s.Tick(NAN, 0.f);
  s.Tick(INFINITY, 0.f);
  EXPECT_NEAR(s.AverageFrameRate(), 50.f / (47.f / 30.f), 0.01f);  // three slots hold 0 now
  EXPECT_FALSE(std::isnan(s.AverageFrameRate()));
}

// The overload without arguments takes both times from the engine. At 30 fps, 120 frames are four
// seconds, enough for the ring to fill and for the ten steps down to 0.75.
TEST_F(RenderScale, TickReadsTheEngineClock) {
  engine::Application::set_targetFrameRate(30);
  RenderQualityScaler s;
  for (int i = 0; i < 30 * 4; ++i) {
    world_.Frames(1);
    s.Tick();
  }
  EXPECT_FLOAT_EQ(s.scale(), 0.75f);
  EXPECT_FLOAT_EQ(asset_->renderScale(), 0.75f);
}

TEST(RenderPipelineAssetTest, RenderScaleIsClampedAsThePipelineClampsIt) {
  TestWorld world;
  auto* asset = engine::ScriptableObject::CreateInstance<RenderPipelineAsset>();
  struct Case {
    float set;
    float result;
  };
  // The accepted range is 0.1 to 2. Both limits are set exactly as well as overstepped, so a limit
  // that moves either way fails.
  const Case cases[] = {{0.5f, 0.5f}, {5.f, 2.f}, {0.01f, 0.1f}, {-1.f, 0.1f}, {2.f, 2.f}, {0.1f, 0.1f}};
  for (const Case& c : cases) {
    asset->set_renderScale(c.set);
    EXPECT_FLOAT_EQ(asset->renderScale(), c.result) << "set " << c.set;
  }
  // NaN compares false with both limits, so it needs a case of its own: it ends at the lower limit
  // and leaves a warning.
  asset->set_renderScale(NAN);
  EXPECT_FLOAT_EQ(asset->renderScale(), 0.1f);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "render scale"));
}

}  // namespace
}  // namespace game
