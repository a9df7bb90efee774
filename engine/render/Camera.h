#pragma once
// A camera, headless: projection settings and the conversions between world, viewport and screen
// points (left-handed, y up, looking along the transform's forward, +z). The screen is Screen's
// size in pixels, (0, 0) at the bottom left; z of a screen or viewport point is the distance in
// front of the camera in world units. Nothing is drawn.
// Scene fields: {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000, "orthographic": false,
//   "orthographicSize": 5, "depth": 0, "cullingMask": -1, "depthTextureMode": 0}.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"
#include "engine/physics/Ray.h"

namespace engine {

class Archive;

enum class DepthTextureMode : int { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr DepthTextureMode operator~(DepthTextureMode a) { return static_cast<DepthTextureMode>(~static_cast<int>(a)); }
constexpr DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) { return a = a | b; }
constexpr DepthTextureMode& operator&=(DepthTextureMode& a, DepthTextureMode b) { return a = a & b; }

// Which eye a conversion is for; this engine renders one view, so every eye gives the same answer.
enum class MonoOrStereoscopicEye { Left = 0, Right = 1, Mono = 2 };

class Camera final : public Behaviour {
 public:
  // The first enabled camera (in the order cameras were enabled) whose object is tagged "MainCamera".
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();

  // Vertical, in degrees, kept within [1e-5, 179].
  float fieldOfView() const { return fieldOfView_; }
  void set_fieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void set_nearClipPlane(float v);
  float farClipPlane() const { return far_; }
  void set_farClipPlane(float v);
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool v) { orthographic_ = v; }
  // Half the view's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void set_orthographicSize(float v) { orthographicSize_ = v; }
  // Width over height: the screen's unless set.
  float aspect() const;
  void set_aspect(float v);
  void ResetAspect() { aspect_ = 0.f; }
  int pixelWidth() const;
  int pixelHeight() const;
  float depth() const { return depth_; }
  void set_depth(float v) { depth_ = v; }
  int cullingMask() const { return cullingMask_; }
  void set_cullingMask(int mask) { cullingMask_ = mask; }
  DepthTextureMode depthTextureMode() const { return depthTextureMode_; }
  void set_depthTextureMode(DepthTextureMode m) { depthTextureMode_ = m; }

  // OpenGL-style matrices, as the engine's: camera space looks down -z.
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;

  // Screen pixels (x, y) and the distance in front of the camera (z).
  Vector3 WorldToScreenPoint(const Vector3& position, MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;
  // (0, 0) bottom left to (1, 1) top right; z as above.
  Vector3 WorldToViewportPoint(const Vector3& position, MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;
  // The world point at distance z in front of the camera under the screen point.
  Vector3 ScreenToWorldPoint(const Vector3& position, MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;
  Vector3 ViewportToWorldPoint(const Vector3& position, MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;
  // From the near plane under the screen point, away from the camera.
  Ray ScreenPointToRay(const Vector3& position, MonoOrStereoscopicEye eye = MonoOrStereoscopicEye::Mono) const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ToLocal(const Vector3& world) const;
  Vector3 FromLocal(const Vector3& local) const;

  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.f;
  float aspect_ = 0.f;  // 0: the screen's
  float depth_ = 0.f;
  int cullingMask_ = -1;
  DepthTextureMode depthTextureMode_ = DepthTextureMode::None;
};

}  // namespace engine
