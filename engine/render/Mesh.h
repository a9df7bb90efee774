#pragma once
// Meshes, headless: vertex data kept for code that reads or edits it, bounds, blend shapes.
// Data asset: {"type": "Mesh", "fields": {"vertices": [[0,0,0], [1,0,0], [0,1,0]], "normals": [...],
//   "triangles": [0, 1, 2], "uv": [[0,0], [1,0], [0,1]],
//   "uvChannels": [{"channel": 3, "dimension": 3, "values": [[0,0,1], ...]}],
//   "blendShapes": [{"name": "Smile", "frames": [{"weight": 100}]}]}}; bounds follow the vertices.
// Sizes are checked as the engine checks them: per-vertex arrays must match the vertex count and
// triangle indices must lie within it; a mismatch is logged and the assignment refused.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"

namespace engine {

class Archive;

class Mesh : public ScriptableObject {
 public:
  static constexpr int kUVChannels = 8;

  // The engine's new Mesh(): a runtime mesh owned by the engine.
  static Mesh* Create();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  // Bounds are recalculated. A count that no longer fits the triangles clears them (logged).
  void set_vertices(std::vector<Vector3> v);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vector3>& normals() const { return normals_; }
  void set_normals(std::vector<Vector3> n);
  const std::vector<int>& triangles() const { return triangles_; }
  void set_triangles(std::vector<int> t);
  std::vector<Vector2> uv() const;
  void set_uv(const std::vector<Vector2>& uv) { SetUVs(0, uv); }

  // Texture coordinate channels 0..7 with 2, 3 or 4 components; an empty list clears the channel.
  void SetUVs(int channel, const std::vector<Vector2>& uvs);
  void SetUVs(int channel, const std::vector<Vector3>& uvs);
  void SetUVs(int channel, const std::vector<Vector4>& uvs);
  // Fills `out` (replacing its contents); missing components read 0.
  void GetUVs(int channel, std::vector<Vector2>& out) const;
  void GetUVs(int channel, std::vector<Vector3>& out) const;
  void GetUVs(int channel, std::vector<Vector4>& out) const;
  // Components stored in a channel: 0 when empty.
  int GetUVDimension(int channel) const;

  Bounds bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();

  int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  // Empty (logged) for a bad index.
  std::string GetBlendShapeName(int index) const;
  int GetBlendShapeIndex(std::string_view name) const;
  int GetBlendShapeFrameCount(int index) const;
  // Delta arrays must be empty or one per vertex; frame weights must grow within a shape.
  void AddBlendShapeFrame(std::string_view name, float weight, const std::vector<Vector3>& deltaVertices,
                          const std::vector<Vector3>& deltaNormals = {},
                          const std::vector<Vector3>& deltaTangents = {});
  void ClearBlendShapes() { blendShapes_.clear(); }

  // Drops all vertex data and blend shapes.
  void Clear();

  void Serialize(Archive& a) override;

 private:
  struct Frame {
    float weight = 100.f;
    std::vector<Vector3> deltaVertices, deltaNormals, deltaTangents;
    void Serialize(Archive& a);
  };
  struct BlendShape {
    std::string name;
    std::vector<Frame> frames;
    void Serialize(Archive& a);
  };
  struct Channel {
    int dimension = 0;
    std::vector<Vector4> values;
  };
  bool CheckChannel(int channel, size_t count, int dimension);
  bool FitsVertices(size_t count, const char* what) const;

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<int> triangles_;
  Channel uvs_[kUVChannels];
  Bounds bounds_;
  std::vector<BlendShape> blendShapes_;
};

}  // namespace engine
