// The outline: smoothed normals, the materials it adds and removes, the depth tests of each mode,
// meshes prepared once per process, baked normals, and missing materials.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/OutlineEffect.h"
#include "core/CoreTypes.h"
#include "engine/core/Archive.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::Material;
using engine::Mesh;
using engine::Vector3;

namespace {

// A unit cube with split corners: four vertices per face, each with the face's normal.
Mesh* SplitCube() {
  std::vector<Vector3> vertices, normals;
  const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (const float sign : {1.f, -1.f}) {
      const Vector3 n = axes[axis] * sign;
      // The next two axes in cyclic order span the face, whichever axis is its normal. For axis 0
      // and sign +1, n is right, u is up and v is forward, and a = b = -0.5 gives the corner (0.5,
      // -0.5, -0.5).
      const Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      for (const float a : {-0.5f, 0.5f})
        for (const float b : {-0.5f, 0.5f}) {
          // Three axes, two signs and four corners make 24 vertices. Each of the eight cube
          // corners appears three times, at exactly equal coordinates, which grouping by position
          // depends on.
          vertices.push_back(n * 0.5f + u * a + v * b);
          normals.push_back(n);
        }
    }
  }
  Mesh* mesh = Mesh::Create();
  mesh->set_name("Cube");
  mesh->set_vertices(vertices);
  mesh->set_normals(normals);
  return mesh;
}

// Reads the smoothed normals back as three-component values. Meshes of skinned renderers hold two
// components in the same channel and are read with Vector2 instead.
std::vector<Vector3> Channel3(const Mesh* mesh) {
  std::vector<Vector3> out;
  mesh->GetUVs(OutlineEffect::kSmoothNormalsChannel, out);
  return out;
}

class OutlineTest : public ::testing::Test {
 protected:
  // The temporary asset folder has to be in place before WriteMaterials, which writes into it, and
  // the types have to be registered before any scene or asset is loaded by type name.
  void SetUp() override {
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    WriteMaterials();
  }

  void WriteMaterials() {
    world.WriteAsset("resources/Materials/OutlineMask.asset",
                       R"({"type": "Material", "fields": {"shader": "Custom/Outline Mask"}})");
    world.WriteAsset("resources/Materials/OutlineFill.asset",
                     R"({"type": "Material", "fields": {"shader": "Custom/Outline Fill"}})");
  }

  // An object with a mesh renderer carrying `own` materials, and a child with another renderer.
  struct Outlined {
    GameObject* root;
    engine::MeshRenderer* renderer;
    engine::MeshRenderer* childRenderer;
    OutlineEffect* outline;
  };
  Outlined MakeOutlined(Mesh* mesh, const std::vector<Material*>& own) {
    GameObject* root = world.Spawn("Crate");
    // The object stays inactive while it is put together, so the outline wakes only once the mesh,
    // the materials and the child renderer are all there. Added to an active object, it would wake
    // before the caller had finished with it.
    root->SetActive(false);
    root->AddComponent<engine::MeshFilter>()->set_sharedMesh(mesh);
    auto* renderer = root->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterials(own);
    GameObject* child = world.Spawn("Lid");
    child->transform()->SetParent(root->transform(), false);
    auto* childRenderer = child->AddComponent<engine::MeshRenderer>();
    auto* outline = root->AddComponent<OutlineEffect>();
    root->SetActive(true);
    return {root, renderer, childRenderer, outline};
  }

  static Material* NamedMaterial(const std::string& name) {
    Material* m = Material::Create(engine::Shader::Find("Standard"));
    m->set_name(name);
    return m;
  }

  engine::test::TestWorld world;
};

TEST(OutlineNormals, ASplitCubeGetsTheNormalisedSumOfItsThreeFaceNormalsAtEveryCorner) {
  engine::test::TestWorld world;
  Mesh* cube = SplitCube();
  const std::vector<Vector3> smooth = OutlineEffect::ComputeSmoothNormals(cube);
  ASSERT_EQ(smooth.size(), 24u);
  for (size_t i = 0; i < smooth.size(); ++i) {
    const Vector3 p = cube->vertices()[i];
    // The three faces that meet in a corner point along the signs of its coordinates. For (0.5,
    // -0.5, 0.5) the normals sum to (1, -1, 1), and dividing by the square root of 3 gives about
    // (0.577, -0.577, 0.577).
    const Vector3 expected = Vector3(std::copysign(1.f, p.x), std::copysign(1.f, p.y), std::copysign(1.f, p.z)) /
                             std::sqrt(3.f);
    EXPECT_NEAR(smooth[i].x, expected.x, 1e-6f) << i;
    EXPECT_NEAR(smooth[i].y, expected.y, 1e-6f) << i;
    EXPECT_NEAR(smooth[i].z, expected.z, 1e-6f) << i;
  }
}

TEST(OutlineNormals, LoneVerticesKeepTheirNormalAndOnlyExactlyEqualPositionsGroup) {
  engine::test::TestWorld world;
  Mesh* mesh = Mesh::Create();
  // 0 and 1 share a position (one through -0); 2 lies a hair away from them; 3 is alone.
  mesh->set_vertices({{0.f, 0.f, 0.f}, {-0.f, 0.f, 0.f}, {1e-7f, 0.f, 0.f}, {5.f, 5.f, 5.f}});
  // The last normal has length 2 on purpose: it shows whether a vertex without partners is
  // normalised or passed through.
  mesh->set_normals({{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 2.f, 0.f}});
  const std::vector<Vector3> smooth = OutlineEffect::ComputeSmoothNormals(mesh);
  ASSERT_EQ(smooth.size(), 4u);
  // The shared position sums (1, 0, 0) and (0, 1, 0) to (1, 1, 0), of length sqrt(2), so both
  // vertices get about 0.707 in x and y. Had -0 been treated as a different position from 0, each
  // would have kept its own axis.
  const float h = 1.f / std::sqrt(2.f);
  EXPECT_NEAR(smooth[0].x, h, 1e-6f);
  EXPECT_NEAR(smooth[0].y, h, 1e-6f);
  EXPECT_NEAR(smooth[1].x, h, 1e-6f);
  EXPECT_NEAR(smooth[1].y, h, 1e-6f);
  // The comparison is exact because a vertex 1e-7 away forms its own group. With any position
  // tolerance it would join the first two and its z would drop to about 0.577.
  EXPECT_EQ(smooth[2].z, 1.f);
  // A single vertex keeps its normal as it is, not normalised.
  EXPECT_EQ(smooth[3].y, 2.f);
}

TEST(OutlineNormals, AMeshWithoutOneNormalPerVertexIsLeftAlone) {
  engine::test::TestWorld world;
  Mesh* mesh = Mesh::Create();
  // Two vertices and no normals: the counts differ, so there is nothing to sum. The result is
  // empty, not padded, and callers have to treat an empty list as no smoothing.
  mesh->set_vertices({{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}});
  EXPECT_TRUE(OutlineEffect::ComputeSmoothNormals(mesh).empty());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "normals"));
  EXPECT_TRUE(OutlineEffect::ComputeSmoothNormals(nullptr).empty());
}

TEST_F(OutlineTest, EnablingAppendsMaskThenFillToEveryRendererAndDisablingRemovesExactlyThose) {
  Material* body = NamedMaterial("Body");
  Material* trim = NamedMaterial("Trim");
  Outlined o = MakeOutlined(SplitCube(), {body, trim});
  Material* mask = o.outline->maskMaterial();
  Material* fill = o.outline->fillMaterial();
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(mask->name(), OutlineEffect::kMaskCloneName);
  EXPECT_EQ(fill->name(), OutlineEffect::kFillCloneName);
  EXPECT_NE(mask, engine::Resources::Load<Material>(OutlineEffect::kMaskMaterialPath));  // a private clone
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body, trim, mask, fill}));
  // The child started without materials and has no mesh filter, yet it gets the same two clones as
  // the root. One pair serves all renderers of an outline.
  EXPECT_EQ(o.childRenderer->sharedMaterials(), (std::vector<Material*>{mask, fill}));

  // Someone else adds a material after ours meanwhile; disabling takes out ours only.
  Material* decal = NamedMaterial("Decal");
  // The list is a copy, so the added material reaches the renderer only through
  // set_sharedMaterials.
  std::vector<Material*> list = o.renderer->sharedMaterials();
  list.push_back(decal);
  o.renderer->set_sharedMaterials(list);
  o.outline->set_enabled(false);
  // The removal has to go by identity. Cutting the last two entries from {body, trim, mask, fill,
  // decal} would take fill and decal and leave the mask behind.
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body, trim, decal}));
  EXPECT_TRUE(o.childRenderer->sharedMaterials().empty());

  o.outline->set_enabled(true);
  // The same two clones come back at the end of the list, now after the decal, so disabling keeps
  // them alive and enabling does not load or copy the materials again.
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body, trim, decal, mask, fill}));

  // Destruction removes them and frees the clones.
  const engine::Ref<Material> maskRef(mask), fillRef(fill);
  // The Ref values are taken beforehand because they turn false once their object is destroyed,
  // whereas the raw mask and fill pointers would simply dangle.
  engine::Object::Destroy(o.outline);
  world.Frames(1);
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body, trim, decal}));
  EXPECT_FALSE(maskRef);
  EXPECT_FALSE(fillRef);
}

TEST_F(OutlineTest, EachModeSetsTheDepthTestsAndWidthOnTheNextFrame) {
  struct Case {
    int mode;
    float maskTest, fillTest, width;
  };
  // Mode 4 expects a width of 0 although 3.5 was set, so in that mode the width property is
  // ignored. The other four pass it on to the fill material.
  const Case cases[] = {
      {0, 8, 8, 3.5f}, {1, 8, 4, 3.5f}, {2, 8, 5, 3.5f}, {3, 4, 8, 3.5f}, {4, 4, 5, 0.f},
  };
  Outlined o = MakeOutlined(SplitCube(), {});
  Material* mask = o.outline->maskMaterial();
  Material* fill = o.outline->fillMaterial();
  o.outline->set_outlineWidth(3.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Modes 0, 1 and 2 share the same mask value, so a mode that wrote nothing could pass on what
    // the one before it left. Setting -1 first forces a real write, and also shows that the setter
    // alone does not touch the material.
    mask->SetFloat(OutlineEffect::kZTestProperty, -1.f);
    o.outline->set_mode(static_cast<OutlineMode>(c.mode));
    EXPECT_EQ(mask->GetFloat(OutlineEffect::kZTestProperty), -1.f);  // not before the frame
    world.Frames(1);
    EXPECT_FALSE(o.outline->needsUpdate());
    EXPECT_EQ(mask->GetFloat(OutlineEffect::kZTestProperty), c.maskTest);
    EXPECT_EQ(fill->GetFloat(OutlineEffect::kZTestProperty), c.fillTest);
    EXPECT_EQ(fill->GetFloat(OutlineEffect::kWidthProperty), c.width);
  }
}

TEST_F(OutlineTest, AnUnknownModeChangesOnlyTheColour) {
  Outlined o = MakeOutlined(SplitCube(), {});
  // This frame applies mode 0 with the default width, which gives the 8 and the 2 that must still
  // be there at the end.
  world.Frames(1);
  Material* mask = o.outline->maskMaterial();
  Material* fill = o.outline->fillMaterial();
  o.outline->set_mode(static_cast<OutlineMode>(7));
  o.outline->set_outlineColor(Color(0.f, 1.f, 0.f, 0.5f));
  o.outline->set_outlineWidth(9.f);
  world.Frames(1);
  EXPECT_EQ(fill->GetColor(OutlineEffect::kColorProperty), Color(0.f, 1.f, 0.f, 0.5f));
  EXPECT_EQ(mask->GetFloat(OutlineEffect::kZTestProperty), 8.f);  // as mode 0 left them
  // The width of 9 never reaches the material, because the width is written as part of a known
  // mode's settings while the colour is written regardless of the mode.
  EXPECT_EQ(fill->GetFloat(OutlineEffect::kWidthProperty), 2.f);
}

TEST_F(OutlineTest, AMeshSharedByTwoOutlinesIsPreparedOnce) {
  Mesh* cube = SplitCube();
  MakeOutlined(cube, {});
  ASSERT_TRUE(OutlineEffect::IsPrepared(cube));
  std::vector<Vector3> channel = Channel3(cube);
  ASSERT_EQ(channel.size(), 24u);
  EXPECT_NEAR(channel[0].magnitude(), 1.f, 1e-6f);

  // Marked by hand: a second outline on the same mesh must leave it alone.
  cube->SetUVs(OutlineEffect::kSmoothNormalsChannel, std::vector<Vector3>(24, Vector3(7.f, 7.f, 7.f)));
  MakeOutlined(cube, {});
  // The mark of 7 survives, so preparation is recorded per mesh and not per outline. Whoever
  // changes a mesh's vertices after its first outline cannot count on a second outline to smooth
  // it again.
  EXPECT_EQ(Channel3(cube)[0].x, 7.f);
}

TEST_F(OutlineTest, SkinnedMeshesGetAZeroedTwoComponentChannel) {
  Mesh* body = SplitCube();
  GameObject* go = world.Spawn("Character");
  go->SetActive(false);
  go->AddComponent<engine::SkinnedMeshRenderer>()->set_sharedMesh(body);
  go->AddComponent<OutlineEffect>();
  go->SetActive(true);
  // The dimension is checked before the values, because a channel of zeros with three components
  // would read the same through the Vector2 overload.
  EXPECT_EQ(body->GetUVDimension(OutlineEffect::kSmoothNormalsChannel), 2);
  std::vector<engine::Vector2> channel;
  body->GetUVs(OutlineEffect::kSmoothNormalsChannel, channel);
  ASSERT_EQ(channel.size(), 24u);
  EXPECT_EQ(channel[5].x, 0.f);
  EXPECT_EQ(channel[5].y, 0.f);
}

TEST_F(OutlineTest, PrecomputeBakesOnValidationOnceForAMeshUsedTwice) {
  Mesh* cube = SplitCube();
  GameObject* go = world.Spawn("Crate");
  go->AddComponent<engine::MeshFilter>()->set_sharedMesh(cube);
  GameObject* twin = world.Spawn("Twin");
  twin->transform()->SetParent(go->transform(), false);
  twin->AddComponent<engine::MeshFilter>()->set_sharedMesh(cube);
  auto* outline = go->AddComponent<OutlineEffect>();
  outline->set_precomputeOutline(true);
  // Called by hand, as no editor runs here to trigger it. Changing the flag alone does not bake or
  // clear anything; validation does both.
  outline->OnValidate();
  // Both filters share one mesh, so it is baked once. Keys and values are parallel lists: the
  // entry at an index holds the normals of the mesh at the same index, and the two must always
  // have equal length.
  ASSERT_EQ(outline->bakeKeys().size(), 1u);
  ASSERT_EQ(outline->bakeValues().size(), 1u);
  EXPECT_EQ(outline->bakeKeys()[0].get(), cube);
  EXPECT_EQ(outline->bakeValues()[0].data.size(), 24u);
  outline->set_precomputeOutline(false);
  outline->OnValidate();
  EXPECT_TRUE(outline->bakeKeys().empty());
  EXPECT_TRUE(outline->bakeValues().empty());
}

TEST_F(OutlineTest, BakedNormalsFromTheSceneFileAreWhatTheMeshGetsWhilePrecomputeIsOn) {
  // Two vertices at one place; the baked values differ from what smoothing would give.
  struct Case {
    const char* precompute;
    const char* values;
    float expectedZ;
  };
  // The z value alone tells the source. Baked normals are (0, 0, -1), while smoothing (1, 0, 0)
  // and (0, 1, 0) gives (0.707, 0.707, 0), so -1 means baked and 0 means computed.
  const Case cases[] = {
      {"true", "[[0, 0, -1], [0, 0, -1]]", -1.f},
      {"false", "[[0, 0, -1], [0, 0, -1]]", 0.f},  // cleared on load: computed instead
      {"true", "[[0, 0, -1]]", 0.f},              // one short of the vertices: computed again
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // Each case needs a mesh of its own. Preparation happens once per mesh and process, so reusing
    // one path would leave the later cases with the normals of the first.
    const std::string path = "meshes/Pair" + std::to_string(n++) + ".asset";
    world.WriteAsset(path, R"({"type": "Mesh", "fields": {"vertices": [[1, 1, 1], [1, 1, 1]],
                                "normals": [[1, 0, 0], [0, 1, 0]]}})");
    // The scene names the same asset in the mesh filter and in the bake keys, so both have to
    // resolve to one mesh object for the baked entry to be found.
    world.LoadScene(std::string(R"({"objects": [{"id": 1, "name": "Crate", "components": [
        {"id": 2, "type": "MeshFilter", "fields": {"mesh": {"asset": ")") + path + R"("}}},
        {"id": 3, "type": "OutlineEffect", "fields": {"precomputeOutline": )" + c.precompute +
                    R"(, "bakeKeys": [{"asset": ")" + path + R"("}], "bakeValues": [{"data": )" + c.values +
                    "}]}}]}]}");
    auto* mesh = dynamic_cast<Mesh*>(engine::AssetDatabase::Load(path));
    ASSERT_NE(mesh, nullptr);
    const std::vector<Vector3> channel = Channel3(mesh);
    ASSERT_EQ(channel.size(), 2u);
    // Vertex 1 is the one to look at: in the last case it has no baked value, and a partial copy
    // would have gone unnoticed at vertex 0.
    EXPECT_EQ(channel[1].z, c.expectedZ);
  }
}

TEST_F(OutlineTest, MissingOutlineMaterialsAreLoggedAndTheRenderersAreLeftAlone) {
  // The file goes before the outline exists, since the outline loads its materials when it wakes.
  // The fill material is still there, but it must not be added on its own.
  std::filesystem::remove(world.assetsFolder() / "resources/Materials/OutlineMask.asset");
  Material* body = NamedMaterial("Body");
  Outlined o = MakeOutlined(SplitCube(), {body});
  EXPECT_TRUE(world.log().Contains(LogType::Error, OutlineEffect::kMaskMaterialPath));
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body}));
  // The mode change, the frame that would apply it and the disabling all run without clones, so
  // each of these paths has to cope with the materials being null.
  o.outline->set_mode(OutlineMode::ShowWhenHidden);
  world.Frames(1);
  o.outline->set_enabled(false);
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body}));
}

TEST_F(OutlineTest, ARendererDestroyedMeanwhileIsReportedAndTheOthersStillLoseTheirOutline) {
  Material* body = NamedMaterial("Body");
  Outlined o = MakeOutlined(SplitCube(), {body});
  // An ordinary Destroy would leave the renderer alive until the end of the frame, and the
  // disabling below would still find it. The outline keeps its own list of renderers, so it meets
  // the dead entry there.
  engine::Object::DestroyImmediate(o.childRenderer);
  o.outline->set_enabled(false);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "renderer no longer exists"));
  EXPECT_EQ(o.renderer->sharedMaterials(), (std::vector<Material*>{body}));
}

}  // namespace
