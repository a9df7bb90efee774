/*
 * Stores a line's points and works out the boxes around them. Points are read and written by index
 * within the current count, which set_positionCount or loading decides.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void LineRenderer::set_positionCount(int count) {
  if (count < 0) {
    Debug::LogError("'" + name() + "' LineRenderer.positionCount: " + std::to_string(count) + " is negative");
    return;
  }
  positions_.resize(static_cast<size_t>(count), Vector3::zero());
}

bool LineRenderer::InRange(int index, const char* what) const {
  if (index >= 0 && index < positionCount()) return true;
  Debug::LogError("'" + name() + "' LineRenderer." + what + " index " + std::to_string(index) +
                  " out of bounds (positionCount " + std::to_string(positionCount()) + ")");
  return false;
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (InRange(index, "SetPosition")) positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return InRange(index, "GetPosition") ? positions_[index] : Vector3::zero();
}

int LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
  // The smaller size bounds the copy: five points given to a line of three set three.
  const size_t n = std::min(positions.size(), positions_.size());
  std::copy_n(positions.begin(), n, positions_.begin());
  return static_cast<int>(n);
}

int LineRenderer::GetPositions(std::vector<Vector3>& out) const {
  out = positions_;
  return positionCount();
}

Bounds LineRenderer::localBounds() const {
  if (positions_.empty()) return Bounds();
  // Starting at the first point keeps the origin out of the box: points at x = 5 and x = 7 span 5
  // to 7.
  Bounds b(positions_[0], Vector3::zero());
  for (auto& p : positions_) b.Encapsulate(p);
  return b;
}

Bounds LineRenderer::bounds() const {
  if (positions_.empty()) return Bounds(transform() ? transform()->position() : Vector3::zero(), Vector3::zero());
  // With useWorldSpace the points are already in world space, so applying the transform would move
  // them a second time; localBounds is then a world box too.
  return useWorldSpace_ ? localBounds() : ToWorld(localBounds());
}

void LineRenderer::Serialize(Archive& a) {
  Renderer::Serialize(a);
  a("positions", positions_);
  a("useWorldSpace", useWorldSpace_);
  a("loop", loop_);
  a("startWidth", startWidth_);
  a("endWidth", endWidth_);
  a("widthMultiplier", widthMultiplier_);
  a("startColor", startColor_);
  a("endColor", endColor_);
}

}  // namespace engine
