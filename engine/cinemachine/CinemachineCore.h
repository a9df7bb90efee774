#pragma once
// Shared Cinemachine vocabulary: the stages of a virtual camera's pipeline, in the order they run.

namespace engine {

class CinemachineCore {
 public:
  CinemachineCore() = delete;
  // Body places the camera, Aim turns it, Noise adds shake, Finalize runs after every stage.
  enum class Stage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };
};

}  // namespace engine
