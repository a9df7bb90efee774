#pragma once
// Keeps the frame rate up by lowering the render scale of the pipeline asset when frames are slow and
// raising it again when they are fast. A plain object owned and ticked by the level's GameManager.
#include <array>

#include "engine/core/QualitySettings.h"
#include "engine/core/Ref.h"

namespace game {

class IRenderScaleController {
 public:
  virtual ~IRenderScaleController() = default;
  virtual void Tick() = 0;
  virtual void ResetScale() = 0;
};

class RenderQualityScaler final : public IRenderScaleController {
 public:
  static constexpr int kSampleCount = 50;
  static constexpr float kAdjustInterval = 0.2f;  // seconds of real time between two adjustments
  static constexpr float kTargetFrameRate = 60.f;
  static constexpr float kStep = 0.025f;
  static constexpr float kMinScale = 0.75f;
  static constexpr float kMaxScale = 1.0f;
  static constexpr float kWriteThreshold = 0.001f;

  // Drives the current quality level's pipeline asset, else the project's default one; with neither,
  // the scale is still computed but never written.
  RenderQualityScaler();

  // Once per frame, from the engine clock (unscaled frame time, real time since start-up).
  void Tick() override;
  // The same with explicit times.
  void Tick(float unscaledDeltaTime, float realtimeSinceStartup);
  // Writes render scale 1 to the asset; the controller's own scale is left as it is.
  void ResetScale() override;

  // Samples divided by the sum of all 50 slots (filled or not); infinite while the sum is 0.
  float AverageFrameRate() const;
  float scale() const { return scale_; }
  engine::RenderPipelineAsset* pipelineAsset() const { return pipelineAsset_.get(); }

 private:
  void Adjust(float now);

  engine::Ref<engine::UniversalRenderPipelineAsset> pipelineAsset_;
  float lastAdjustmentTime_ = 0.f;
  float scale_ = 1.0f;
  int writePosition_ = 0;
  std::array<float, kSampleCount> samples_{};
};

}  // namespace game
