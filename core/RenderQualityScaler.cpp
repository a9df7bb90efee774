#include "core/RenderQualityScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace game {

namespace {
// 1/60 s is not exact in binary, so frames at exactly the target rate can average a hair below it;
// they still count as fast.
constexpr float kRateTolerance = 0.001f;
}  // namespace

RenderQualityScaler::RenderQualityScaler() {
  engine::RenderPipelineAsset* asset = engine::QualitySettings::renderPipeline();
  if (!asset) asset = engine::GraphicsSettings::defaultRenderPipeline();
  pipelineAsset_ = asset;
}

void RenderQualityScaler::Tick() {
  Tick(engine::Time::unscaledDeltaTime(), engine::Time::realtimeSinceStartup());
}

void RenderQualityScaler::Tick(float unscaledDeltaTime, float realtimeSinceStartup) {
  // A negative or non-finite frame time is recorded as 0.
  samples_[static_cast<size_t>(writePosition_)] =
      std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.f ? unscaledDeltaTime : 0.f;
  writePosition_ = (writePosition_ + 1) % kSampleCount;

  const float previous = scale_;
  Adjust(realtimeSinceStartup);
  if (std::fabs(scale_ - previous) > kWriteThreshold) {
    if (engine::RenderPipelineAsset* asset = pipelineAsset_.get()) asset->set_renderScale(scale_);
  }
}

void RenderQualityScaler::Adjust(float now) {
  if (now - lastAdjustmentTime_ < kAdjustInterval) return;
  lastAdjustmentTime_ = now;
  const float fps = AverageFrameRate();
  if (fps < kTargetFrameRate - kRateTolerance) scale_ -= kStep;
  else scale_ += kStep;
  scale_ = std::clamp(scale_, kMinScale, kMaxScale);
}

void RenderQualityScaler::ResetScale() {
  if (engine::RenderPipelineAsset* asset = pipelineAsset_.get()) asset->set_renderScale(1.0f);
}

float RenderQualityScaler::AverageFrameRate() const {
  float sum = 0.f;
  for (float s : samples_) sum += s;
  if (sum <= 0.f) return std::numeric_limits<float>::infinity();
  return static_cast<float>(kSampleCount) / sum;
}

}  // namespace game
