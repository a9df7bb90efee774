/*
 * Holds a mesh's vertices, normals, triangles, eight UV channels and blend shapes, and checks
 * incoming arrays before taking them. The vertices must be set first, because the other arrays are
 * measured against the current vertex count. A refused array is logged and the old data stays.
 * Serialize reads into local copies, clears the mesh and then rebuilds it in that order, using the
 * same checks as code that fills a mesh by hand.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

Mesh* Mesh::Create() { return ScriptableObject::CreateInstance<Mesh>(); }

bool Mesh::FitsVertices(size_t count, const char* what) const {
  // An empty array passes at any vertex count; that is how a caller removes normals or UVs.
  if (count == 0 || count == vertices_.size()) return true;
  Debug::LogError("Mesh '" + name() + "': Mesh." + what + " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
  return false;
}

void Mesh::set_vertices(std::vector<Vector3> v) {
  // Measured before v is moved from. Only the upper end needs testing, as set_triangles has
  // already refused negative indices. With triangles using index 3, a new list of three vertices
  // is still taken, but the triangles are dropped.
  const bool trianglesFit =
      std::all_of(triangles_.begin(), triangles_.end(), [&](int i) { return i < static_cast<int>(v.size()); });
  vertices_ = std::move(v);
  if (!trianglesFit) {
    Debug::LogError("Mesh '" + name() + "': Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
    triangles_.clear();
  }
  RecalculateBounds();
}

void Mesh::set_normals(std::vector<Vector3> n) {
  if (FitsVertices(n.size(), "normals")) normals_ = std::move(n);
}

void Mesh::set_triangles(std::vector<int> t) {
  if (t.size() % 3 != 0) {
    Debug::LogError("Mesh '" + name() + "': Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
    return;
  }
  // The whole list is checked before anything is assigned, so one bad index leaves the old
  // triangles untouched. With 4 vertices the highest valid index is 3. An empty list passes and
  // removes the triangles.
  for (int i : t)
    if (i < 0 || i >= vertexCount()) {
      Debug::LogError("Mesh '" + name() + "': Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: " +
                      std::to_string(t.size()) + ", VertexCount: " + std::to_string(vertexCount()));
      return;
    }
  triangles_ = std::move(t);
}

std::vector<Vector2> Mesh::uv() const {
  std::vector<Vector2> out;
  GetUVs(0, out);
  return out;
}

// Does more than check: on success it empties the channel and records its dimension, so the caller
// must fill in the values next. On failure the channel is unchanged.
bool Mesh::CheckChannel(int channel, size_t count, int dimension) {
  if (channel < 0 || channel >= kUVChannels) {
    Debug::LogError("Mesh '" + name() + "': UV channel " + std::to_string(channel) + " is out of range [0, 7]");
    return false;
  }
  if (!FitsVertices(count, "uv")) return false;
  // Dimension 0 marks an unused channel, which Serialize skips.
  uvs_[channel].dimension = count == 0 ? 0 : dimension;
  uvs_[channel].values.clear();
  return true;
}

void Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
  if (!CheckChannel(channel, uvs.size(), 2)) return;
  // Each channel stores four components whatever its dimension, with the missing ones set to 0;
  // the dimension tells how many are real.
  for (auto& v : uvs) uvs_[channel].values.emplace_back(v.x, v.y, 0.f, 0.f);
}

void Mesh::SetUVs(int channel, const std::vector<Vector3>& uvs) {
  if (!CheckChannel(channel, uvs.size(), 3)) return;
  for (auto& v : uvs) uvs_[channel].values.emplace_back(v.x, v.y, v.z, 0.f);
}

void Mesh::SetUVs(int channel, const std::vector<Vector4>& uvs) {
  if (!CheckChannel(channel, uvs.size(), 4)) return;
  uvs_[channel].values = uvs;
}

void Mesh::GetUVs(int channel, std::vector<Vector2>& out) const {
  // Emptied before the range check, so a bad channel gives an empty list and not the caller's old
  // contents.
  out.clear();
  if (channel < 0 || channel >= kUVChannels) return;
  // Any dimension can be read as any other: extra components are dropped here, and the wider
  // overloads return the stored zeros.
  for (auto& v : uvs_[channel].values) out.emplace_back(v.x, v.y);
}

void Mesh::GetUVs(int channel, std::vector<Vector3>& out) const {
  out.clear();
  if (channel < 0 || channel >= kUVChannels) return;
  for (auto& v : uvs_[channel].values) out.emplace_back(v.x, v.y, v.z);
}

void Mesh::GetUVs(int channel, std::vector<Vector4>& out) const {
  out.clear();
  if (channel < 0 || channel >= kUVChannels) return;
  out = uvs_[channel].values;
}

int Mesh::GetUVDimension(int channel) const {
  return channel >= 0 && channel < kUVChannels ? uvs_[channel].dimension : 0;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Seeded with the first vertex, so the origin is inside the box only if the vertices reach it.
  Bounds b(vertices_[0], Vector3::zero());
  for (auto& v : vertices_) b.Encapsulate(v);
  bounds_ = b;
}

std::string Mesh::GetBlendShapeName(int index) const {
  if (index < 0 || index >= blendShapeCount()) {
    Debug::LogError("Mesh '" + name() + "': blend shape index " + std::to_string(index) + " out of range");
    return {};
  }
  return blendShapes_[index].name;
}

// Returns the first shape with exactly this name, or -1, which AddBlendShapeFrame takes as the cue
// to create one.
int Mesh::GetBlendShapeIndex(std::string_view n) const {
  for (size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == n) return static_cast<int>(i);
  return -1;
}

int Mesh::GetBlendShapeFrameCount(int index) const {
  return index >= 0 && index < blendShapeCount() ? static_cast<int>(blendShapes_[index].frames.size()) : 0;
}

void Mesh::AddBlendShapeFrame(std::string_view shapeName, float weight, const std::vector<Vector3>& deltaVertices,
                              const std::vector<Vector3>& deltaNormals, const std::vector<Vector3>& deltaTangents) {
  // Stops at the first array that does not fit, before any shape is created. Normals and tangents
  // may be left empty.
  if (!FitsVertices(deltaVertices.size(), "AddBlendShapeFrame deltaVertices") ||
      !FitsVertices(deltaNormals.size(), "AddBlendShapeFrame deltaNormals") ||
      !FitsVertices(deltaTangents.size(), "AddBlendShapeFrame deltaTangents"))
    return;
  int index = GetBlendShapeIndex(shapeName);
  if (index < 0) {
    blendShapes_.push_back({std::string(shapeName), {}});
    index = blendShapeCount() - 1;
  }
  auto& frames = blendShapes_[index].frames;
  // Weights must strictly rise within a shape: after 50, another 50 is refused and 100 is
  // accepted. A shape created just above has no frames, so it cannot fail here and be left empty.
  if (!frames.empty() && weight <= frames.back().weight) {
    Debug::LogError("Mesh '" + name() + "': blend shape '" + std::string(shapeName) + "' frame weights must increase");
    return;
  }
  frames.push_back({weight, deltaVertices, deltaNormals, deltaTangents});
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  triangles_.clear();
  for (auto& c : uvs_) c = Channel{};
  blendShapes_.clear();
  bounds_ = Bounds();
}

void Mesh::Frame::Serialize(Archive& a) {
  a("weight", weight);
  a("deltaVertices", deltaVertices);
  a("deltaNormals", deltaNormals);
  a("deltaTangents", deltaTangents);
}

void Mesh::BlendShape::Serialize(Archive& a) {
  a("name", name);
  a("frames", frames);
}

void Mesh::Serialize(Archive& a) {
  std::vector<Vector3> vertices = vertices_, normals = normals_;
  std::vector<int> triangles = triangles_;
  std::vector<Vector2> uv0;
  // Only a two-component channel 0 goes under "uv"; with three or four components it is written to
  // "uvChannels" like the others.
  if (uvs_[0].dimension == 2) GetUVs(0, uv0);
  a("vertices", vertices);
  a("normals", normals);
  a("triangles", triangles);
  a("uv", uv0);
  Json& node = a.node();
  if (a.writing()) {
    Json channels = Json::array();
    for (int c = 0; c < kUVChannels; ++c) {
      if (uvs_[c].dimension == 0 || (c == 0 && uvs_[c].dimension == 2)) continue;
      Json values = Json::array();
      for (auto& v : uvs_[c].values) {
        Json item = Json::array();
        // Writes just the components in use, so a channel of dimension 3 stores three numbers for
        // each vertex.
        for (int k = 0; k < uvs_[c].dimension; ++k) item.push_back(ShortestFloat(v[k]));
        values.push_back(std::move(item));
      }
      channels.push_back(Json{{"channel", c}, {"dimension", uvs_[c].dimension}, {"values", std::move(values)}});
    }
    node["uvChannels"] = std::move(channels);
  }
  // A copy is needed because Clear empties blendShapes_ before the shapes are added back.
  std::vector<BlendShape> shapes = blendShapes_;
  a("blendShapes", shapes);
  if (!a.reading()) return;
  Clear();
  // Assigned directly, as Clear has left no triangles to check. It has to come before the setters
  // below, which compare against this count.
  vertices_ = std::move(vertices);
  RecalculateBounds();
  set_normals(std::move(normals));
  set_triangles(std::move(triangles));
  if (!uv0.empty()) SetUVs(0, uv0);
  if (auto it = node.find("uvChannels"); it != node.end() && it->is_array()) {
    for (auto& ch : *it) {
      // An entry with no channel number gets -1, which CheckChannel then refuses and logs.
      const int c = ch.value("channel", -1);
      const int dim = ch.value("dimension", 2);
      std::vector<Vector4> values;
      if (auto v = ch.find("values"); v != ch.end() && v->is_array())
        for (auto& item : *v) {
          Vector4 p;
          if (item.is_array())
            for (size_t k = 0; k < item.size() && k < 4; ++k)
              if (item[k].is_number()) p[static_cast<int>(k)] = item[k].get<float>();
          // Added even when the item is not an array or holds non-numbers, so later values stay
          // lined up with their vertices. Numbers past the fourth are ignored.
          values.push_back(p);
        }
      // Tested before CheckChannel, which would already have emptied the channel, including a
      // channel 0 just filled from "uv".
      if (dim < 2 || dim > 4) {
        a.Error("uv channel " + std::to_string(c) + " has dimension " + std::to_string(dim));
        continue;
      }
      if (!CheckChannel(c, values.size(), dim)) continue;
      uvs_[c].values = std::move(values);
    }
  }
  // Frames are added one at a time, so loaded deltas and weights meet the same size and order
  // rules as those added by code.
  for (auto& s : shapes)
    for (auto& f : s.frames) AddBlendShapeFrame(s.name, f.weight, f.deltaVertices, f.deltaNormals, f.deltaTangents);
  // A shape authored with no frames still counts.
  for (auto& s : shapes)
    if (s.frames.empty() && GetBlendShapeIndex(s.name) < 0) blendShapes_.push_back({s.name, {}});
}

}  // namespace engine
