#pragma once
// Quality levels and the render pipeline asset in use. Headless: the pipeline asset only holds the
// settings the game reads and writes (its render scale); nothing is drawn. Main thread only; a world
// reset restores the defaults (no assets, the last level current).
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace engine {

// The pipeline asset (the Universal Render Pipeline's asset is the only kind this engine has).
class RenderPipelineAsset : public ScriptableObject {
 public:
  static constexpr float kMinRenderScale = 0.1f;
  static constexpr float kMaxRenderScale = 2.0f;

  float renderScale() const { return renderScale_; }
  // Clamped to [0.1, 2.0], as the pipeline clamps it; a non-finite value is ignored with a warning.
  void set_renderScale(float value);

  void Serialize(Archive& a) override;
  void OnValidate() override;

 private:
  float renderScale_ = 1.0f;
};

using UniversalRenderPipelineAsset = RenderPipelineAsset;

class QualitySettings {
 public:
  // The quality levels' names; by default "Performant", "Balanced", "High Fidelity", the last one current.
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // An index outside the levels is reported and ignored.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

  // The pipeline asset of the current quality level; null when the level has none (then the project's
  // default, GraphicsSettings::defaultRenderPipeline, is in use).
  static RenderPipelineAsset* renderPipeline();
  static void set_renderPipeline(RenderPipelineAsset* asset);
};

class GraphicsSettings {
 public:
  static RenderPipelineAsset* defaultRenderPipeline();
  static void set_defaultRenderPipeline(RenderPipelineAsset* asset);
  // The current quality level's asset, else the default one; null when neither is set.
  static RenderPipelineAsset* currentRenderPipeline();
};

}  // namespace engine
