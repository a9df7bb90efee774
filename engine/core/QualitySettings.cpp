/*
 * Holds a table of quality levels, each with a weak handle to a pipeline asset, and one default
 * asset used when the current level has none. The state is built on first use and hooks itself to
 * the world reset. Since handles are weak, a destroyed asset reads as null and the lookup falls
 * back to the default.
 */
#include "engine/core/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Level {
  std::string name;
  Ref<RenderPipelineAsset> pipeline;
};

struct State {
  std::vector<Level> levels;
  Ref<RenderPipelineAsset> defaultPipeline;
  int current = 0;

  void Defaults() {
    levels = {{"Performant", {}}, {"Balanced", {}}, {"High Fidelity", {}}};
    defaultPipeline = nullptr;
    // With three levels this is index 2.
    current = static_cast<int>(levels.size()) - 1;
  }
};

State& S() {
  static State s = [] {
    State init;
    init.Defaults();
    // Registered once, inside the initializer of the static. The hook may only run later: calling
    // S() during its own initialization would re-enter it.
    World::OnReset([] { S().Defaults(); });
    return init;
  }();
  return s;
}

float ClampScale(float v) {
  return std::clamp(v, RenderPipelineAsset::kMinRenderScale, RenderPipelineAsset::kMaxRenderScale);
}

}  // namespace

void RenderPipelineAsset::set_renderScale(float value) {
  // Clamping would let NaN through, since its comparisons are all false.
  if (!std::isfinite(value)) {
    Debug::LogWarning("RenderPipelineAsset: render scale must be a finite number; kept " +
                      std::to_string(renderScale_));
    return;
  }
  renderScale_ = ClampScale(value);
}

void RenderPipelineAsset::Serialize(Archive& a) { a("renderScale", renderScale_); }

// Repairs a value that Serialize put straight into the field: 5.0 becomes 2.0, NaN becomes 1.0.
void RenderPipelineAsset::OnValidate() { renderScale_ = std::isfinite(renderScale_) ? ClampScale(renderScale_) : 1.0f; }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const Level& l : S().levels) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return S().current; }

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;  // nothing expensive to apply headless
  State& s = S();
  if (index < 0 || index >= static_cast<int>(s.levels.size())) {
    Debug::LogError("QualitySettings: no quality level " + std::to_string(index) + " (there are " +
                    std::to_string(s.levels.size()) + ")");
    return;
  }
  s.current = index;
}

RenderPipelineAsset* QualitySettings::renderPipeline() {
  State& s = S();
  // The index needs no check: Defaults and SetQualityLevel keep it within the levels.
  return s.levels[static_cast<size_t>(s.current)].pipeline.get();
}

void QualitySettings::set_renderPipeline(RenderPipelineAsset* asset) {
  State& s = S();
  s.levels[static_cast<size_t>(s.current)].pipeline = asset;
}

RenderPipelineAsset* GraphicsSettings::defaultRenderPipeline() { return S().defaultPipeline.get(); }

void GraphicsSettings::set_defaultRenderPipeline(RenderPipelineAsset* asset) { S().defaultPipeline = asset; }

RenderPipelineAsset* GraphicsSettings::currentRenderPipeline() {
  if (RenderPipelineAsset* a = QualitySettings::renderPipeline()) return a;
  return defaultRenderPipeline();
}

}  // namespace engine
