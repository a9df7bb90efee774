#pragma once
// A line through a list of points, headless: the points, widths and colours are kept for readers.
// Points are world positions with useWorldSpace (the default), else local to the transform.
// Scene fields: {"positions": [[0,0,0], [0,1,0]], "useWorldSpace": true, "loop": false, "startWidth": 1,
//   "endWidth": 1, "widthMultiplier": 1, "startColor": {...}, "endColor": {...}, "materials": [...]}.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class Archive;

class LineRenderer final : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Growing adds points at the origin; negative counts are refused (logged).
  void set_positionCount(int count);
  // A bad index is logged; the getter then gives zero and the setter changes nothing.
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  // Sets the first positionCount points from the list (the count does not change; extra points are
  // ignored, missing ones keep their value). Returns how many were set.
  int SetPositions(const std::vector<Vector3>& positions);
  // Fills `out` with the points; returns their count.
  int GetPositions(std::vector<Vector3>& out) const;

  bool useWorldSpace() const { return useWorldSpace_; }
  void set_useWorldSpace(bool v) { useWorldSpace_ = v; }
  bool loop() const { return loop_; }
  void set_loop(bool v) { loop_ = v; }
  float startWidth() const { return startWidth_; }
  void set_startWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void set_endWidth(float w) { endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void set_widthMultiplier(float m) { widthMultiplier_ = m; }
  Color startColor() const { return startColor_; }
  void set_startColor(const Color& c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void set_endColor(const Color& c) { endColor_ = c; }

  // The points' box (in world space; around the transform when there are none).
  Bounds bounds() const override;
  Bounds localBounds() const override;
  void Serialize(Archive& a) override;

 private:
  bool InRange(int index, const char* what) const;
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1.f, endWidth_ = 1.f, widthMultiplier_ = 1.f;
  Color startColor_ = Color::white(), endColor_ = Color::white();
};

}  // namespace engine
