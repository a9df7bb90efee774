#pragma once
// A monster whose target can be forced on it (spawners, lures), scans notwithstanding.
namespace engine {
class Transform;
}

namespace game {

class IMonsterTargetLock {
 public:
  virtual ~IMonsterTargetLock() = default;
  // 1. Chase this target whatever the scans report.
  virtual void LockTarget(engine::Transform* target) = 0;
  // 2. Back to the scans; the monster heads home until one sees something.
  virtual void ReleaseTarget() = 0;
};

}  // namespace game
