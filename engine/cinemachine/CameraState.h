#pragma once
// What a virtual camera's pipeline computes in one frame: the raw placement from the Body and Aim
// stages, the corrections later stages (noise, extensions) add on top, and the lens.
#include "engine/cinemachine/LensSettings.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct CameraState {
  Vector3 RawPosition = Vector3::zero();
  Quaternion RawOrientation = Quaternion::identity();
  Vector3 PositionCorrection = Vector3::zero();
  Quaternion OrientationCorrection = Quaternion::identity();
  LensSettings Lens;

  Vector3 FinalPosition() const { return RawPosition + PositionCorrection; }
  Quaternion FinalOrientation() const { return RawOrientation * OrientationCorrection; }
};

}  // namespace engine
