#pragma once
// A coloured outline around an object and every renderer below it, shown while the component is
// enabled. Enabling appends two private material clones (mask, then fill) to each renderer's list;
// disabling removes exactly those two again. The outline shaders read smoothed normals (the
// normalised sum of the normals of all vertices sharing a position) from UV channel 3 of each mesh;
// every mesh is prepared once per process (skinned meshes get a zeroed channel instead).
//
// Scene fields: "mode" (int, OutlineMode), "outlineColor", "outlineWidth" (0 to 10), "precomputeOutline",
// "bakeKeys" (meshes) and "bakeValues" ([{"data": [[x, y, z], ...]}], one per bake key).
// The materials come from resources/Materials/OutlineMask and resources/Materials/OutlineFill.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
class Material;
class Mesh;
class Renderer;
}  // namespace engine

namespace game {

enum class OutlineMode : int {
  ShowAlways = 0,
  ShowWhenVisible = 1,
  ShowWhenHidden = 2,
  ShowAlwaysFillHidden = 3,
  FillHiddenOnly = 4,
};

// The smoothed normals of one mesh, one per vertex.
struct SmoothNormalsList {
  std::vector<engine::Vector3> data;
  void Serialize(engine::Archive& a);
};

class OutlineEffect : public engine::MonoBehaviour {
 public:
  static constexpr const char* kMaskMaterialPath = "Materials/OutlineMask";
  static constexpr const char* kFillMaterialPath = "Materials/OutlineFill";
  static constexpr const char* kMaskCloneName = "OutlineMask (Instance)";
  static constexpr const char* kFillCloneName = "OutlineFill (Instance)";
  static constexpr const char* kColorProperty = "_OutlineColor";
  static constexpr const char* kZTestProperty = "_ZTest";
  static constexpr const char* kWidthProperty = "_OutlineWidth";
  static constexpr int kSmoothNormalsChannel = 3;
  // The engine's CompareFunction values written into the depth-test property.
  static constexpr float kCompareLessEqual = 4.f;
  static constexpr float kCompareGreater = 5.f;
  static constexpr float kCompareAlways = 8.f;

  OutlineMode mode() const { return mode_; }
  void set_mode(OutlineMode m);
  engine::Color outlineColor() const { return outlineColor_; }
  void set_outlineColor(const engine::Color& c);
  float outlineWidth() const { return outlineWidth_; }
  void set_outlineWidth(float w);
  bool precomputeOutline() const { return precompute_; }
  void set_precomputeOutline(bool v) { precompute_ = v; }

  void Awake() override;
  void OnEnable() override;
  // Editor validation; here it also runs after the fields are loaded.
  void OnValidate() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Stores the smoothed normals of every mesh below the object with the object.
  void Bake();
  // Writes the smoothed normals into UV channel 3 of each mesh not prepared yet.
  void LoadSmoothNormals();
  // At every position shared by several vertices, the normalised sum of their normals; a vertex alone
  // at its position keeps its own. A mesh whose normal count differs from its vertex count gives its
  // normals unchanged (logged).
  static std::vector<engine::Vector3> ComputeSmoothNormals(const engine::Mesh* mesh);
  void UpdateMaterialProperties();

  // Meshes already carrying their prepared channel (shared by every outline, kept for the process).
  static bool IsPrepared(const engine::Mesh* mesh);

  engine::Material* maskMaterial() const { return maskMaterial_.get(); }
  engine::Material* fillMaterial() const { return fillMaterial_.get(); }
  const std::vector<engine::Ref<engine::Mesh>>& bakeKeys() const { return bakeKeys_; }
  const std::vector<SmoothNormalsList>& bakeValues() const { return bakeValues_; }
  bool needsUpdate() const { return needsUpdate_; }

  void Serialize(engine::Archive& a) override;

 private:
  // True when the mesh was not in the shared set (and is now).
  static bool MarkPrepared(const engine::Mesh* mesh);
  static std::unordered_set<uint64_t>& PreparedMeshes();

  OutlineMode mode_ = OutlineMode::ShowAlways;
  engine::Color outlineColor_ = engine::Color::white();
  float outlineWidth_ = 2.f;
  bool precompute_ = false;
  std::vector<engine::Ref<engine::Mesh>> bakeKeys_;
  std::vector<SmoothNormalsList> bakeValues_;
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  engine::Ref<engine::Material> maskMaterial_;
  engine::Ref<engine::Material> fillMaterial_;
  bool needsUpdate_ = false;
  int colorId_ = engine::Shader::PropertyToID(kColorProperty);
  int zTestId_ = engine::Shader::PropertyToID(kZTestProperty);
  int widthId_ = engine::Shader::PropertyToID(kWidthProperty);
};

}  // namespace game
