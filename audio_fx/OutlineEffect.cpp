/*
 * Draws an outline by adding a mask and a fill material to the renderers found at Awake, and
 * prepares the mesh data their shaders read. Awake clones the materials and fills the UV channel,
 * using baked normals where they fit and computing them otherwise. OnEnable and OnDisable then add
 * and remove the clones, so both depend on Awake having run. Setters only raise needsUpdate_, and
 * the next Update writes colour, depth tests and width into the clones. A process-wide set of mesh
 * keys, shared by all instances, prevents preparing a mesh twice.
 */
#include "audio_fx/OutlineEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

namespace {

// A vertex position compared exactly; -0 and +0 are the same position.
struct PositionKey {
  float x, y, z;
  friend bool operator==(const PositionKey& a, const PositionKey& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Keys that compare equal must hash equally, or the map would split one position into two groups.
// Hashing the raw bits alone would break this for -0 and +0, whose bits differ.
struct PositionKeyHash {
  static uint32_t Bits(float f) {
    if (f == 0.f) f = 0.f;  // one hash for both zeros
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
  size_t operator()(const PositionKey& k) const {
    size_t h = Bits(k.x);
    // Multiplying before each xor makes the order of the coordinates count, so (1, 2, 3) and (3,
    // 2, 1) normally get different hashes.
    h = h * 0x9E3779B1u ^ Bits(k.y);
    h = h * 0x9E3779B1u ^ Bits(k.z);
    return h;
  }
};

uint64_t MeshKey(const engine::Mesh* mesh) {
  // The slot fills the high 32 bits and the generation the low 32: slot 3, generation 2 gives
  // 0x0000000300000002. A later mesh in the same slot with another generation therefore has a
  // different key.
  return (static_cast<uint64_t>(mesh->slot()) << 32) | mesh->generation();
}

engine::Material* CloneMaterial(const char* path, const char* cloneName, const std::string& owner) {
  engine::Material* source = engine::Resources::Load<engine::Material>(path);
  if (!source) {
    engine::Debug::LogError("OutlineEffect on '" + owner + "': no material at resources path '" + path + "'");
    return nullptr;
  }
  // Properties are written to the clone, so one outline's colour or width does not change the
  // loaded material or other outlines.
  engine::Material* clone = engine::Object::Instantiate(source);
  clone->set_name(cloneName);
  return clone;
}

}  // namespace

void SmoothNormalsList::Serialize(engine::Archive& a) { a("data", data); }

std::unordered_set<uint64_t>& OutlineEffect::PreparedMeshes() {
  static std::unordered_set<uint64_t> prepared;
  // Meshes die with the world; their keys never match again, so the set is only emptied to stay small.
  static const bool hooked = [] {
    engine::World::OnReset([] { prepared.clear(); });
    return true;
  }();
  (void)hooked;
  return prepared;
}

bool OutlineEffect::MarkPrepared(const engine::Mesh* mesh) { return PreparedMeshes().insert(MeshKey(mesh)).second; }

bool OutlineEffect::IsPrepared(const engine::Mesh* mesh) {
  // The alive test must come first, because MeshKey reads through the pointer.
  return engine::IsAlive(mesh) && PreparedMeshes().contains(MeshKey(mesh));
}

void OutlineEffect::set_mode(OutlineMode m) {
  mode_ = m;
  needsUpdate_ = true;
}

void OutlineEffect::set_outlineColor(const engine::Color& c) {
  outlineColor_ = c;
  needsUpdate_ = true;
}

void OutlineEffect::set_outlineWidth(float w) {
  outlineWidth_ = w;
  needsUpdate_ = true;
}

void OutlineEffect::Awake() {
  renderers_.clear();
  // The renderers are collected here once; children added later get no outline materials.
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>()) renderers_.emplace_back(r);
  maskMaterial_ = CloneMaterial(kMaskMaterialPath, kMaskCloneName, name());
  fillMaterial_ = CloneMaterial(kFillMaterialPath, kFillCloneName, name());
  LoadSmoothNormals();
  needsUpdate_ = true;
}

void OutlineEffect::OnEnable() {
  engine::Material* mask = maskMaterial_.get();
  engine::Material* fill = fillMaterial_.get();
  if (!mask || !fill) return;  // reported in Awake
  for (const engine::Ref<engine::Renderer>& ref : renderers_) {
    engine::Renderer* r = ref.get();
    if (!r) {
      engine::Debug::LogError("OutlineEffect.OnEnable on '" + name() + "': a renderer no longer exists");
      continue;
    }
    std::vector<engine::Material*> list = r->sharedMaterials();
    list.push_back(mask);
    list.push_back(fill);
    r->set_materials(list);
  }
}

void OutlineEffect::OnDisable() {
  engine::Material* mask = maskMaterial_.get();
  engine::Material* fill = fillMaterial_.get();
  for (const engine::Ref<engine::Renderer>& ref : renderers_) {
    engine::Renderer* r = ref.get();
    if (!r) {
      engine::Debug::LogError("OutlineEffect.OnDisable on '" + name() + "': a renderer no longer exists");
      continue;
    }
    std::vector<engine::Material*> list = r->sharedMaterials();
    for (engine::Material* m : {mask, fill}) {
      if (!m) continue;
      // Searching by pointer and erasing one match leaves the other materials in their order, even
      // if the list was changed while the outline was on.
      auto it = std::find(list.begin(), list.end(), m);
      if (it != list.end()) list.erase(it);
    }
    r->set_materials(list);
  }
}

void OutlineEffect::OnDestroy() {
  if (engine::Material* m = maskMaterial_.get()) engine::Object::Destroy(m);
  if (engine::Material* m = fillMaterial_.get()) engine::Object::Destroy(m);
  maskMaterial_.Reset();
  fillMaterial_.Reset();
}

void OutlineEffect::OnValidate() {
  needsUpdate_ = true;
  // Keys and values are parallel lists, so unequal lengths make the whole bake unusable. With
  // precomputing on, 3 keys and 2 values are both cleared and then baked again; a bake of matching
  // lengths is kept as it is.
  if ((!precompute_ && !bakeKeys_.empty()) || bakeValues_.size() != bakeKeys_.size()) {
    bakeKeys_.clear();
    bakeValues_.clear();
  }
  if (precompute_ && bakeKeys_.empty()) Bake();
}

void OutlineEffect::Update() {
  if (!needsUpdate_) return;
  needsUpdate_ = false;
  UpdateMaterialProperties();
}

// Appends to the lists without clearing them, so they must be empty beforehand, as OnValidate
// ensures. A mesh shared by several filters is baked once.
void OutlineEffect::Bake() {
  std::unordered_set<const engine::Mesh*> handled;
  for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>()) {
    engine::Mesh* mesh = filter->sharedMesh();
    if (!mesh || !handled.insert(mesh).second) continue;
    bakeKeys_.emplace_back(mesh);
    bakeValues_.push_back(SmoothNormalsList{ComputeSmoothNormals(mesh)});
  }
}

void OutlineEffect::LoadSmoothNormals() {
  for (engine::MeshFilter* filter : GetComponentsInChildren<engine::MeshFilter>()) {
    engine::Mesh* mesh = filter->sharedMesh();
    // Marking happens before the work, so a mesh used by several filters or outlines is processed
    // only for the first one.
    if (!mesh || !MarkPrepared(mesh)) continue;
    const std::vector<engine::Vector3>* baked = nullptr;
    for (size_t i = 0; i < bakeKeys_.size() && i < bakeValues_.size(); ++i)
      if (bakeKeys_[i].get() == mesh) {
        baked = &bakeValues_[i].data;
        break;
      }
    const size_t count = static_cast<size_t>(mesh->vertexCount());
    // A bake can be older than its mesh. Checking the count keeps normals from being assigned to a
    // mesh with a different number of vertices.
    if (baked && baked->size() != count) {
      engine::Debug::LogWarning("OutlineEffect on '" + name() + "': the baked normals of mesh '" + mesh->name() +
                                "' do not fit its vertices; they are computed again");
      baked = nullptr;
    }
    const std::vector<engine::Vector3> normals = baked ? *baked : ComputeSmoothNormals(mesh);
    if (normals.size() != count) continue;  // no normal per vertex (reported by the smoothing)
    mesh->SetUVs(kSmoothNormalsChannel, normals);
  }
  for (engine::SkinnedMeshRenderer* skinned : GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
    engine::Mesh* mesh = skinned->sharedMesh();
    // A mesh also used by a filter was marked in the loop above, so it keeps its smoothed normals
    // and is not zeroed here.
    if (!mesh || !MarkPrepared(mesh)) continue;
    mesh->SetUVs(kSmoothNormalsChannel,
                 std::vector<engine::Vector2>(static_cast<size_t>(mesh->vertexCount()), engine::Vector2()));
  }
}

std::vector<engine::Vector3> OutlineEffect::ComputeSmoothNormals(const engine::Mesh* mesh) {
  if (!engine::IsAlive(mesh)) return {};
  const std::vector<engine::Vector3>& vertices = mesh->vertices();
  const std::vector<engine::Vector3>& normals = mesh->normals();
  // Starting from a copy lets vertices that share no position keep their normals without further
  // work.
  std::vector<engine::Vector3> result = normals;
  if (normals.size() != vertices.size()) {
    engine::Debug::LogWarning("OutlineEffect: mesh '" + mesh->name() + "' has " + std::to_string(normals.size()) +
                              " normals for " + std::to_string(vertices.size()) + " vertices; nothing to smooth");
    return result;
  }
  std::unordered_map<PositionKey, std::vector<int>, PositionKeyHash> groups;
  groups.reserve(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const engine::Vector3& v = vertices[i];
    if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) continue;  // equal to nothing: keeps its normal
    groups[PositionKey{v.x, v.y, v.z}].push_back(static_cast<int>(i));
  }
  for (const auto& [position, indices] : groups) {
    if (indices.size() < 2) continue;
    // At a cube corner, three vertices with normals (1,0,0), (0,1,0) and (0,0,1) sum to (1,1,1),
    // and each gets about (0.577, 0.577, 0.577). One common direction keeps the outline closed
    // where hard edges split the vertices.
    engine::Vector3 sum;
    for (int i : indices) sum += normals[static_cast<size_t>(i)];
    const engine::Vector3 smooth = sum.normalized();
    for (int i : indices) result[static_cast<size_t>(i)] = smooth;
  }
  return result;
}

void OutlineEffect::UpdateMaterialProperties() {
  engine::Material* mask = maskMaterial_.get();
  engine::Material* fill = fillMaterial_.get();
  if (!mask || !fill) return;  // reported in Awake
  fill->SetColor(colorId_, outlineColor_);
  // The width is a local copy, so FillHiddenOnly can write 0 to the material while outlineWidth_
  // keeps its value for the next mode change. In ShowWhenVisible the mask gets 8 and passes
  // everywhere, while the fill gets 4 and passes only where nothing nearer has been drawn.
  float maskTest = 0.f, fillTest = 0.f, width = outlineWidth_;
  switch (mode_) {
    case OutlineMode::ShowAlways:
      maskTest = kCompareAlways;
      fillTest = kCompareAlways;
      break;
    case OutlineMode::ShowWhenVisible:
      maskTest = kCompareAlways;
      fillTest = kCompareLessEqual;
      break;
    case OutlineMode::ShowWhenHidden:
      maskTest = kCompareAlways;
      fillTest = kCompareGreater;
      break;
    case OutlineMode::ShowAlwaysFillHidden:
      maskTest = kCompareLessEqual;
      fillTest = kCompareAlways;
      break;
    case OutlineMode::FillHiddenOnly:
      maskTest = kCompareLessEqual;
      fillTest = kCompareGreater;
      width = 0.f;
      break;
    default:
      return;  // an unknown mode sets the colour only
  }
  mask->SetFloat(zTestId_, maskTest);
  fill->SetFloat(zTestId_, fillTest);
  fill->SetFloat(widthId_, width);
}

void OutlineEffect::Serialize(engine::Archive& a) {
  a("mode", mode_);
  a("outlineColor", outlineColor_);
  a("outlineWidth", outlineWidth_);
  a("precomputeOutline", precompute_);
  // The two lists are stored separately and matched by index, so their order must be preserved.
  a("bakeKeys", bakeKeys_);
  a("bakeValues", bakeValues_);
}

}  // namespace game
