/*
 * Converts points between world, viewport and screen space using the camera's transform, its lens
 * settings and the screen's size. A world point goes through ToLocal, becomes -1 to 1 coordinates,
 * then viewport fractions, then pixels; the way back runs the same steps in reverse and ends in
 * FromLocal. These conversions do their own trigonometry and do not use projectionMatrix, so a
 * change to the projection has to be made in both places. Enabled cameras sit in one shared list,
 * which OnEnable and OnDisable keep up to date and the static lookups read.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// The list is created on first use. That first call also registers a hook that empties it when the
// world resets, and the static initialiser makes sure the hook is registered just once.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  static const bool hooked = [] {
    World::OnReset([] { Enabled().clear(); });
    return true;
  }();
  (void)hooked;
  return cameras;
}

// Keeps a divisor away from zero, with its sign.
double NonZero(double v) {
  constexpr double kTiny = 1e-7;
  if (std::fabs(v) >= kTiny) return v;
  // Negative zero and NaN both fail the comparison and give +1e-7, while -1e-9 gives -1e-7.
  return v < 0.0 ? -kTiny : kTiny;
}

}  // namespace

Camera* Camera::main() {
  for (auto& c : Enabled())
    if (Camera* cam = c.get(); cam && cam->CompareTag("MainCamera")) return cam;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& c : Enabled())
    if (Camera* cam = c.get()) out.push_back(cam);
  return out;
}

// Counts the filtered list, not Enabled() itself, so entries whose camera is gone are left out.
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

void Camera::OnEnable() {
  auto& list = Enabled();
  // The search keeps a camera enabled twice from being listed twice. New ones go at the end, which
  // is the order main() relies on.
  if (std::find(list.begin(), list.end(), Ref<Camera>(this)) == list.end()) list.emplace_back(this);
}

void Camera::OnDisable() {
  auto& list = Enabled();
  // Stale entries are removed in the same pass. The null test comes first, so getUnchecked is
  // reached only for a reference that holds.
  std::erase_if(list, [this](const Ref<Camera>& c) { return !c || c.getUnchecked() == this; });
}

void Camera::set_fieldOfView(float degrees) {
  // The upper limit keeps the half angle below 90 degrees, where the tangent has no finite value:
  // 200 becomes 179, and 0 becomes 1e-5.
  if (std::isfinite(degrees)) fieldOfView_ = Mathf::Clamp(degrees, 1e-5f, 179.f);
}

void Camera::set_nearClipPlane(float v) {
  if (std::isfinite(v)) near_ = v;
}

void Camera::set_farClipPlane(float v) {
  if (std::isfinite(v)) far_ = v;
}

float Camera::aspect() const {
  // Zero marks an aspect that follows the screen. The divisor is at least 1, so a screen of height
  // 0 does not divide by zero.
  if (aspect_ > 0.f) return aspect_;
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

void Camera::set_aspect(float v) {
  // Zero is refused because it is the marker for the screen's own aspect; ResetAspect is the way
  // back to that.
  if (std::isfinite(v) && v > 0.f) aspect_ = v;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic_) {
    // Both are half extents: size 5 with aspect 2 gives a box from -10 to 10 across and -5 to 5
    // up.
    const float h = orthographicSize_, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Unit scale is used so that a scaled object does not stretch the view.
  const Matrix4x4 camToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
  // The flip is applied last, in camera space: a point 3 units in front has z = 3 before it and -3
  // after.
  return Matrix4x4::Scale(Vector3(1.f, 1.f, -1.f)) * camToWorld.inverse();
}

// Subtracts the position before undoing the rotation, the reverse of FromLocal. Scale is left out
// of both, so z stays a distance in world units.
Vector3 Camera::ToLocal(const Vector3& world) const {
  const Transform* t = transform();
  return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::FromLocal(const Vector3& local) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  const Vector3 p = ToLocal(position);
  double ndcX, ndcY;
  if (orthographic_) {
    ndcX = p.x / NonZero(static_cast<double>(orthographicSize_) * aspect());
    ndcY = p.y / NonZero(orthographicSize_);
  } else {
    const double tanHalf = std::tan(fieldOfView_ * 0.5 * Mathf::Deg2Rad);
    // At depth z the view's half height is z * tanHalf. With 90 degrees and aspect 1, local (2, 0,
    // 4) gives 2 / 4 = 0.5, which is viewport x 0.75. Behind the camera z is negative, so x and y
    // come out mirrored and callers need the sign of z to tell.
    ndcX = p.x / NonZero(p.z * tanHalf * aspect());
    ndcY = p.y / NonZero(p.z * tanHalf);
  }
  return {static_cast<float>((ndcX + 1.0) * 0.5), static_cast<float>((ndcY + 1.0) * 0.5), p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position, MonoOrStereoscopicEye eye) const {
  const Vector3 v = WorldToViewportPoint(position, eye);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  const double ndcX = position.x * 2.0 - 1.0, ndcY = position.y * 2.0 - 1.0;
  const double z = position.z;
  double x, y;
  if (orthographic_) {
    x = ndcX * orthographicSize_ * aspect();
    y = ndcY * orthographicSize_;
  } else {
    const double tanHalf = std::tan(fieldOfView_ * 0.5 * Mathf::Deg2Rad);
    // Multiplies by what WorldToViewportPoint divides by: viewport x 0.75 at z = 4, with 90
    // degrees and aspect 1, gives 0.5 * 4 = 2. At z = 0 each perspective point falls on the
    // camera's position.
    x = ndcX * z * tanHalf * aspect();
    y = ndcY * z * tanHalf;
  }
  return FromLocal(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position, MonoOrStereoscopicEye eye) const {
  const Vector3 v(position.x / static_cast<float>(std::max(1, pixelWidth())),
                  position.y / static_cast<float>(std::max(1, pixelHeight())), position.z);
  return ViewportToWorldPoint(v, eye);
}

Ray Camera::ScreenPointToRay(const Vector3& position, MonoOrStereoscopicEye eye) const {
  const Vector3 onNear = ScreenToWorldPoint(Vector3(position.x, position.y, near_), eye);
  if (orthographic_) return Ray(onNear, transform()->forward());
  // A fixed distance of 1 gives a usable direction even when the near plane is 0, where onNear
  // would equal the camera's position.
  const Vector3 atOne = ScreenToWorldPoint(Vector3(position.x, position.y, 1.f), eye);
  return Ray(onNear, atOne - transform()->position());
}

void Camera::Serialize(Archive& a) {
  a("fieldOfView", fieldOfView_);
  a("nearClipPlane", near_);
  a("farClipPlane", far_);
  a("orthographic", orthographic_);
  a("orthographicSize", orthographicSize_);
  a("depth", depth_);
  a("cullingMask", cullingMask_);
  int mode = static_cast<int>(depthTextureMode_);
  a("depthTextureMode", mode);
  if (a.reading()) {
    depthTextureMode_ = static_cast<DepthTextureMode>(mode);
    // The archive has written the field directly, so the setter is run on it to apply the limits:
    // a stored 200 becomes 179.
    set_fieldOfView(fieldOfView_);
  }
}

}  // namespace engine
