/*
 * Resolves the bounce of a contact from two optional materials, and keeps a material's stored
 * bounciness finite and within 0..1 both in the setter and in OnValidate.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
// Average < Minimum < Multiply < Maximum.
int Priority(PhysicMaterialCombine c) {
  // The enum's numbers are not the priority order (Multiply is 1, Minimum is 2), so modes must be
  // compared through this mapping. A value outside the enum falls through to 0.
  switch (c) {
    case PhysicMaterialCombine::Average: return 0;
    case PhysicMaterialCombine::Minimum: return 1;
    case PhysicMaterialCombine::Multiply: return 2;
    case PhysicMaterialCombine::Maximum: return 3;
  }
  return 0;
}
}  // namespace

void PhysicMaterial::set_bounciness(float v) {
  // Clamping alone would let NaN through, since its comparisons are all false.
  if (!std::isfinite(v)) {
    Debug::LogError("PhysicMaterial.bounciness must be a finite number; the value is ignored.");
    return;
  }
  bounciness_ = std::clamp(v, 0.f, 1.f);
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial* a, const PhysicMaterial* b) {
  const float ea = a ? a->bounciness_ : 0.f, eb = b ? b->bounciness_ : 0.f;
  const PhysicMaterialCombine ca = a ? a->bounceCombine_ : PhysicMaterialCombine::Average;
  const PhysicMaterialCombine cb = b ? b->bounceCombine_ : PhysicMaterialCombine::Average;
  // Equal priorities mean equal modes, so the tie is harmless. Bounciness 0.8 with Average against
  // 0.5 with Multiply gives 0.8 * 0.5 = 0.4.
  switch (Priority(ca) >= Priority(cb) ? ca : cb) {
    case PhysicMaterialCombine::Minimum: return std::min(ea, eb);
    case PhysicMaterialCombine::Multiply: return ea * eb;
    case PhysicMaterialCombine::Maximum: return std::max(ea, eb);
    case PhysicMaterialCombine::Average: break;
  }
  return 0.5f * (ea + eb);
}

void PhysicMaterial::Serialize(Archive& a) {
  a("bounciness", bounciness_);
  a("bounceCombine", bounceCombine_);
}

void PhysicMaterial::OnValidate() {
  if (!std::isfinite(bounciness_)) {
    Debug::LogError("PhysicMaterial.bounciness must be a finite number; it is set to 0.");
    bounciness_ = 0.f;
  }
  bounciness_ = std::clamp(bounciness_, 0.f, 1.f);
  // Priority gives 0 both for Average and for unknown values; the second test leaves just the
  // unknown ones.
  if (Priority(bounceCombine_) == 0 && bounceCombine_ != PhysicMaterialCombine::Average) {
    Debug::LogError("PhysicMaterial.bounceCombine must be 0..3; it is set to Average.");
    bounceCombine_ = PhysicMaterialCombine::Average;
  }
}

}  // namespace engine
