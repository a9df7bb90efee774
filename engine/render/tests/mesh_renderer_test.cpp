// Meshes, mesh filters, renderer bounds, skinned blend shape weights and line renderers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

class MeshTest : public ::testing::Test {
 protected:
  // A flat quad centred on the origin, 2 units along x and 4 along z. The unequal sides make a
  // rotation visible in the bounds, and the four vertices set the length that per-vertex data must
  // have.
  static Mesh* Quad() {
    Mesh* m = Mesh::Create();
    m->set_name("Quad");
    // Vertices go in before triangles, because the indices are checked against the vertex count.
    m->set_vertices({{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}});
    m->set_triangles({0, 1, 2, 0, 2, 3});
    return m;
  }
  test::TestWorld world;
};

TEST_F(MeshTest, VertexDataIsCheckedAgainstTheVertexCount) {
  Mesh* m = Quad();
  EXPECT_EQ(m->vertexCount(), 4);
  // No recalculation is asked for: setting the vertices is enough to get x from -1 to 1 and z from
  // -2 to 2.
  EXPECT_EQ(m->bounds(), Bounds(Vector3::zero(), Vector3(2, 0, 4)));
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // Each case breaks one rule on the four-vertex quad: one normal or uv where four are needed,
  // index 7 where 3 is the highest, two indices that make no whole triangle. The channel case
  // passes an empty list so that only the channel number is at fault.
  const std::vector<Case> cases = {
      {"normals", [&] { m->set_normals({{0, 1, 0}}); }, "Mesh.normals is out of bounds"},
      {"uv", [&] { m->set_uv({{0, 0}}); }, "Mesh.uv is out of bounds"},
      {"triangle index", [&] { m->set_triangles({0, 1, 7}); }, "referencing out of bounds vertices"},
      {"triangle count", [&] { m->set_triangles({0, 1}); }, "multiple of 3"},
      {"channel", [&] { m->SetUVs(8, std::vector<Vector2>{}); }, "UV channel 8 is out of range"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
    world.log().Clear();
    c.call();
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.message)) << c.what;
  }
  EXPECT_TRUE(m->normals().empty());
  EXPECT_EQ(m->triangles().size(), 6u) << "refused assignments leave the old data";
  world.log().Clear();
  // Unlike the refused calls above, this one logs an error and still goes through. The triangles
  // are dropped because they use indices 2 and 3, which two vertices no longer cover, and the
  // bounds follow the new points.
  m->set_vertices({{0, 0, 0}, {1, 1, 1}});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Mesh.vertices is too small"));
  EXPECT_TRUE(m->triangles().empty());
  EXPECT_EQ(m->bounds(), Bounds(Vector3(0.5f, 0.5f, 0.5f), Vector3::one()));
}

TEST_F(MeshTest, UVChannelsKeepTheirComponents) {
  Mesh* m = Quad();
  const std::vector<Vector3> smooth = {{0, 1, 0}, {0.5f, 0.5f, 0}, {1, 0, 0}, {0, 0, 1}};
  m->SetUVs(3, smooth);
  EXPECT_EQ(m->GetUVDimension(3), 3);
  std::vector<Vector3> back;
  m->GetUVs(3, back);
  EXPECT_EQ(back, smooth);
  // Writing two-component data replaces the channel together with its component count. Reading it
  // back as Vector3 then gives 0 for z, and the old contents of the output vector are overwritten.
  m->SetUVs(3, std::vector<Vector2>(4, Vector2::zero()));
  EXPECT_EQ(m->GetUVDimension(3), 2);
  m->GetUVs(3, back);
  EXPECT_EQ(back, std::vector<Vector3>(4, Vector3::zero()));
  m->set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(m->uv()[2], Vector2(1, 1));
  // Survives a copy.
  Mesh* copy = Object::Instantiate(m);
  ASSERT_TRUE(copy);
  // Channel 3 is read from the copy as well as channel 0, so a copy that carried only the main uv
  // would fail here.
  copy->GetUVs(3, back);
  EXPECT_EQ(back.size(), 4u);
  EXPECT_EQ(copy->triangles(), m->triangles());
  EXPECT_EQ(copy->uv(), m->uv());
}

TEST_F(MeshTest, FilterMeshIsCopiedOnFirstRead) {
  Mesh* shared = Quad();
  GameObject* a = world.Spawn("A");
  GameObject* b = world.Spawn("B");
  auto* fa = a->AddComponent<MeshFilter>();
  auto* fb = b->AddComponent<MeshFilter>();
  fa->set_sharedMesh(shared);
  fb->set_sharedMesh(shared);
  // The first mesh() read copies the shared mesh and makes the copy the filter's mesh; the next
  // read finds it there and copies nothing.
  Mesh* own = fa->mesh();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Quad Instance");
  EXPECT_EQ(fa->sharedMesh(), own);
  EXPECT_EQ(fa->mesh(), own);
  // The copy is collapsed to a point. The shared mesh keeping its 2 by 4 bounds shows that the
  // vertex data was copied and not just the object around it.
  own->set_vertices({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(shared->bounds().size(), Vector3(2, 0, 4));
  fb->set_mesh(shared);
  EXPECT_EQ(fb->mesh(), shared) << "a mesh given through set_mesh is used as it is";
  fb->set_mesh(nullptr);
  EXPECT_EQ(fb->sharedMesh(), nullptr);
}

TEST_F(MeshTest, RendererBoundsFollowMeshAndTransform) {
  GameObject* go = world.Spawn("Wall");
  go->AddComponent<MeshFilter>()->set_sharedMesh(Quad());
  auto* r = go->AddComponent<MeshRenderer>();
  go->transform()->set_position({10, 0, 0});
  go->transform()->set_localScale({2, 2, 2});
  // A quarter turn keeps the box's sides along the axes, so the expected size is exact. The 2
  // units of width end up on z as 4.
  go->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  const Bounds b = r->bounds();
  EXPECT_EQ(b.center(), Vector3(10, 0, 0));
  EXPECT_EQ(b.size(), Vector3(8, 0, 4)) << "the quad's 4 units of depth turn onto x, scaled by 2";
  auto* bare = world.Add<MeshRenderer>("Bare");
  bare->transform()->set_position({0, 3, 0});
  EXPECT_EQ(bare->bounds(), Bounds(Vector3(0, 3, 0), Vector3::one())) << "no mesh: a unit box";
}

TEST_F(MeshTest, BlendShapeWeightsFollowTheMeshCount) {
  Mesh* face = Quad();
  face->AddBlendShapeFrame("Smile", 100.f, std::vector<Vector3>(4, Vector3::up()));
  face->AddBlendShapeFrame("Blink", 100.f, {});
  // A known name adds a frame to that shape instead of making a new one. Weight 50 does not exceed
  // the 100 already there, so the frame is refused and the count stays at two shapes.
  face->AddBlendShapeFrame("Smile", 50.f, {});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "frame weights must increase"));
  EXPECT_EQ(face->blendShapeCount(), 2);
  EXPECT_EQ(face->GetBlendShapeIndex("Blink"), 1);
  EXPECT_EQ(face->GetBlendShapeName(0), "Smile");
  auto* skin = world.Add<SkinnedMeshRenderer>("Face");
  skin->set_sharedMesh(face);
  struct Case {
    int index;
    float set;
    float expected;
    bool error;
  };
  // Weights above 100 are stored without clamping. Indices 2 and -1 lie just outside the valid 0
  // to 1 on either side; they read as 0 and log an error.
  for (const Case& c : {Case{0, 25.f, 25.f, false}, Case{1, 100.f, 100.f, false}, Case{1, 150.f, 150.f, false},
                        Case{2, 10.f, 0.f, true}, Case{-1, 10.f, 0.f, true}}) {
    world.log().Clear();
    skin->SetBlendShapeWeight(c.index, c.set);
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(c.index), c.expected) << c.index;
    EXPECT_EQ(world.log().Contains(LogType::Error, "out of bounds"), c.error) << c.index;
  }
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 25.f) << "other weights are untouched";
  // The new mesh has no blend shapes, so even index 0, which held 25 a moment ago, is now out of
  // range.
  skin->set_sharedMesh(Quad());
  world.log().Clear();
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 0.f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "out of bounds (count 0)"));
}

TEST_F(MeshTest, SkinnedMeshFromSceneAndAsset) {
  // Shape "B" has no frames and "A" has one without deltas, yet both count, so the scene's two
  // weights have somewhere to go.
  world.WriteAsset("meshes/Face.asset", R"({"type": "Mesh", "fields": {"vertices": [[0,0,0], [1,0,0], [0,1,0]],
      "triangles": [0, 1, 2], "blendShapes": [{"name": "A", "frames": [{"weight": 100}]}, {"name": "B"}]}})");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Face", "components": [
      {"id": 2, "type": "SkinnedMeshRenderer", "fields": {"mesh": {"asset": "meshes/Face.asset"},
       "blendShapeWeights": [40, 60]}}]}]})");
  auto* skin = GameObject::Find("Face")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin && skin->sharedMesh());
  EXPECT_EQ(skin->sharedMesh()->blendShapeCount(), 2);
  EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(1), 60.f);
  EXPECT_EQ(skin->localBounds(), Bounds(Vector3(0.5f, 0.5f, 0), Vector3(1, 1, 0)));
}

TEST_F(MeshTest, LineRendererKeepsItsPoints) {
  auto* line = world.Add<LineRenderer>("Trajectory");
  EXPECT_EQ(line->positionCount(), 0);
  line->set_positionCount(3);
  EXPECT_EQ(line->GetPosition(2), Vector3::zero());
  line->SetPosition(1, {0, 2, 0});
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 2, 0));
  struct Case {
    std::vector<Vector3> given;
    int set;
    Vector3 last;
  };
  // Both cases run on the same line, so their order matters. Four points into three positions
  // store 3 and drop the last; a single point then replaces only position 0, which leaves (3, 0,
  // 0) at the end.
  for (const Case& c : {Case{{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 3, {3, 0, 0}},
                        Case{{{9, 9, 9}}, 1, {3, 0, 0}}}) {
    EXPECT_EQ(line->SetPositions(c.given), c.set);
    EXPECT_EQ(line->positionCount(), 3) << "SetPositions keeps the count";
    EXPECT_EQ(line->GetPosition(2), c.last);
  }
  std::vector<Vector3> out;
  EXPECT_EQ(line->GetPositions(out), 3);
  EXPECT_EQ(out[0], Vector3(9, 9, 9));
  world.log().Clear();
  line->SetPosition(3, Vector3::one());
  EXPECT_EQ(line->GetPosition(-1), Vector3::zero());
  // One error comes from writing index 3 and one from reading index -1.
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
  line->set_positionCount(-2);
  EXPECT_EQ(line->positionCount(), 3);
  // The points are now (9, 9, 9), (2, 0, 0) and (3, 0, 0), so x runs from 2 to 9 and y and z from
  // 0 to 9. The refused count of -2 has changed none of them.
  EXPECT_EQ(line->bounds(), Bounds(Vector3(5.5f, 4.5f, 4.5f), Vector3(7, 9, 9)));
  line->set_useWorldSpace(false);
  line->transform()->set_position({100, 0, 0});
  // With world space off the points count as local to the transform, so the centre moves from 5.5
  // to 105.5 on x.
  EXPECT_EQ(line->bounds().center(), Vector3(105.5f, 4.5f, 4.5f));
  line->set_enabled(false);
  EXPECT_FALSE(line->enabled());
  line->set_startWidth(0.1f);
  line->set_endColor(Color::red());
  EXPECT_FLOAT_EQ(line->startWidth(), 0.1f);
  EXPECT_EQ(line->endColor(), Color::red());
}

}  // namespace
