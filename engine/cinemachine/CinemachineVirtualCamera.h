#pragma once
// A virtual camera, headless: its lens, what it follows and looks at, and the camera state its
// pipeline computes once per frame (after LateUpdate): the object's own placement as the Body and Aim
// result, then the stage components on the object (Noise...), each stage followed by the extensions'
// callbacks. Nothing drives a real camera; the state is there to be read.
// Scene fields: {"m_Priority": 10, "m_Follow": {"ref": id}, "m_LookAt": {"ref": id},
//   "m_Lens": {"FieldOfView": 40, ...}}.
#include <vector>

#include "engine/cinemachine/CameraState.h"
#include "engine/cinemachine/CinemachineComponentBase.h"
#include "engine/cinemachine/CinemachineCore.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class CinemachineVirtualCamera : public MonoBehaviour {
 public:
  LensSettings m_Lens;
  int m_Priority = 10;

  Transform* Follow() const { return follow_.get(); }
  void set_Follow(Transform* t) { follow_ = t; }
  Transform* LookAt() const { return lookAt_.get(); }
  void set_LookAt(Transform* t) { lookAt_ = t; }
  int Priority() const { return m_Priority; }
  void set_Priority(int p) { m_Priority = p; }

  // The state of the last pipeline run (before the first: the object's placement and the lens).
  const CameraState& State() const { return state_; }
  // Frames the pipeline has run for this camera.
  int updateCount() const { return updateCount_; }

  // The stage component of that type on this camera's object, or null.
  template <class T>
  T* GetCinemachineComponent() const {
    static_assert(std::is_base_of_v<CinemachineComponentBase, T>);
    return GetComponent<T>();
  }
  // The stage component of that stage, or null.
  CinemachineComponentBase* GetCinemachineComponent(CinemachineCore::Stage stage) const;
  // The existing component of that type, else a new one on this object.
  template <class T>
  T* AddCinemachineComponent() {
    static_assert(std::is_base_of_v<CinemachineComponentBase, T>);
    if (T* existing = GetComponent<T>()) return existing;
    return gameObject() ? gameObject()->AddComponent<T>() : nullptr;
  }

  // One pipeline run; the frame loop calls it for every enabled camera on an active object.
  void InternalUpdateCameraState(float deltaTime);
  // Enabled cameras on active objects, in the order they were enabled.
  static std::vector<CinemachineVirtualCamera*> AllCameras();

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RunStage(CinemachineCore::Stage stage, CameraState& state, float deltaTime);
  void InvokeExtensions(CinemachineCore::Stage stage, CameraState& state, float deltaTime);

  Ref<Transform> follow_;
  Ref<Transform> lookAt_;
  CameraState state_;
  int updateCount_ = 0;
};

}  // namespace engine
