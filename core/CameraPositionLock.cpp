/*
 * Overwrites the locked coordinates of the camera's raw position during the pipeline's Body stage,
 * leaving the other stages alone.
 */
#include "core/CameraPositionLock.h"

#include "engine/core/Archive.h"

namespace game {

void CameraPositionLock::Serialize(engine::Archive& a) {
  a("lockZ", lockZ);
  a("lockY", lockY);
  a("lockedZ", lockedZ);
  a("lockedY", lockedY);
}

void CameraPositionLock::PostPipelineStageCallback(engine::CinemachineVirtualCamera*,
                                                   engine::CinemachineCore::Stage stage, engine::CameraState& state,
                                                   float) {
  if (stage != engine::CinemachineCore::Stage::Body) return;
  if (!lockZ && !lockY) return;
  // Works on a copy and writes it back whole: with the default settings (5, 3, -9) becomes (5, 26,
  // -17).
  engine::Vector3 position = state.RawPosition;
  if (lockZ) position.z = lockedZ;
  if (lockY) position.y = lockedY;
  state.RawPosition = position;
}

}  // namespace game
