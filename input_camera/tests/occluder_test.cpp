// Occluder fading: walls between the camera and the player fade to half opacity and come back, the
// saved shaders return one by one, the set of occluders follows the ray, and each occluder keeps its own
// material instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/doubles/PlayerControllerDouble.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraOcclusionFader.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/OccluderMaterialFader.h"
#include "input_camera/PlayerOcclusionFader.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::LayerMask;
using engine::LogType;
using engine::Material;
using engine::Ref;
using engine::Shader;
using engine::Vector3;

namespace {

// The numbers themselves do not matter, as long as they differ. SetUp ties them to the layer names
// that the camera fader uses.
constexpr int kWallLayer = 12, kObstacleLayer = 13;
constexpr float kFrame = 1.f / 60.f;

// A global so that the static helpers which move the player can reach it. SetUp fills it and
// TearDown clears it for each test.
GameObject* g_player = nullptr;

// The scene lies on the z axis: camera at -10, player at 0, walls between them at -7, -5 or -3.
// Tests move the player or a wall, let time pass, and read opacity and shaders from each wall's
// fader. A full fade takes 0.5 / 0.4 = 1.25 seconds, and most of the waiting times below follow
// from that.
class OccluderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOccluderTypes();
    // Named before any wall or camera is built, so that they find both layers under the names they
    // expect.
    LayerMask::SetLayerName(kWallLayer, std::string(CameraOcclusionFader::kWallLayer));
    LayerMask::SetLayerName(kObstacleLayer, std::string(CameraOcclusionFader::kObstacleLayer));
    standard = Shader::Find("Standard");
    g_player = world.Spawn("Player");
    g_player->AddComponent<engine::SphereCollider>()->set_radius(0.5f);  // default layer: never an occluder
    g_player->AddComponent<game::doubles::PlayerControllerDouble>();            // the level's player from now on
  }
  void TearDown() override {
    // Layer names are global state. Left in place, they would carry over into the tests that run
    // next.
    LayerMask::ResetLayerNames();
    g_player = nullptr;
  }

  Material* MakeMaterial(const std::string& name, Color color) {
    Material* m = Material::Create(standard);
    m->set_name(name);
    // The colour and texture give the materials something recognisable, so a test can check that
    // they were carried over to the fade shader.
    m->set_color(color);
    m->set_mainTexture(engine::Texture2D::Create(4, 4));
    return m;
  }

  // A wall across the z axis at z, with a renderer of the given materials and (optionally) a fader.
  GameObject* Wall(const std::string& name, float z, std::vector<Material*> materials, bool withFader = true,
                   int layer = kWallLayer) {
    GameObject* go = world.Spawn(name);
    // Built inactive and activated at the end, so the fader starts with its renderer and materials
    // already in place. Added to an active object with no renderer, it logs an error at once.
    go->SetActive(false);
    go->set_layer(layer);
    go->transform()->set_position({0, 0, z});
    // Covers x from -2 to 2, so the view line along x = 0 hits it, and moving a wall to x = 10
    // takes it fully out of the way.
    go->AddComponent<engine::BoxCollider>()->set_size({4, 4, 0.2f});
    go->AddComponent<engine::MeshRenderer>()->set_sharedMaterials(materials);
    if (withFader) go->AddComponent<OccluderMaterialFader>();
    go->SetActive(true);
    return go;
  }
  static OccluderMaterialFader* FaderOf(GameObject* go) { return go->GetComponent<OccluderMaterialFader>(); }

  PlayerOcclusionFader* Camera() {
    GameObject* go = world.Spawn("Camera");
    go->transform()->set_position({0, 0, -10});
    return go->AddComponent<PlayerOcclusionFader>();
  }
  static void PlayerBehindWalls() { g_player->transform()->set_position({0, 0, 0}); }
  // Level with the camera in z and off to the side: the view line then runs along z = -10 and
  // passes none of the walls.
  static void PlayerInTheOpen() { g_player->transform()->set_position({20, 0, -10}); }

  // Reads the fade shader's own opacity property. A material that never had that shader does not
  // have the property.
  static float AlphaOf(const Material* m) { return m->GetFloat(OccluderMaterialFader::kAlphaProperty); }
  static bool OnFadeShader(const Material* m) { return m->shader() == OccluderMaterialFader::FadeShader(); }

  engine::test::TestWorld world;
  Shader* standard = nullptr;
};

TEST_F(OccluderTest, AWallBetweenCameraAndPlayerFadesToHalfAndComesBackThenGetsItsShadersBackOneEvery2s) {
  Material* brick = MakeMaterial("Brick", Color(0.8f, 0.2f, 0.1f, 1.f));
  Material* trim = MakeMaterial("Trim", Color(0.1f, 0.1f, 0.9f, 1.f));
  GameObject* wall = Wall("Wall", -5, {brick, trim});
  OccluderMaterialFader* fader = FaderOf(wall);
  Camera();
  PlayerBehindWalls();

  world.Seconds(0.5f);
  EXPECT_TRUE(fader->faded());
  // 0.4 per second for 0.5 seconds takes off 0.2, so the opacity should be near 0.8, give or take
  // 0.02.
  EXPECT_NEAR(fader->alpha(), 1.f - 0.4f * 0.5f, 0.4f * 3 * kFrame);
  ASSERT_EQ(fader->materials().size(), 2u);
  for (const Ref<Material>& m : fader->materials()) {
    EXPECT_TRUE(OnFadeShader(m.get()));
    EXPECT_FLOAT_EQ(AlphaOf(m.get()), fader->alpha());
  }
  const Material* brickInstance = fader->materials()[0].get();
  // The fader works on instances. If it wrote to the asset, each object using the same material
  // would fade with this wall.
  EXPECT_NE(brickInstance, brick);
  // The fade shader has its own property names, so colour and texture have to be copied across, or
  // the wall would change its look the moment it starts to fade.
  EXPECT_EQ(brickInstance->GetColor(OccluderMaterialFader::kColorProperty), brick->color());
  EXPECT_EQ(brickInstance->GetTexture(OccluderMaterialFader::kTextureProperty), brick->mainTexture());
  EXPECT_EQ(brick->shader(), standard);  // the shared asset is never written
  EXPECT_FALSE(brick->HasProperty(OccluderMaterialFader::kAlphaProperty));

  world.Seconds(0.8f);  // 1.3 s: reached and held
  EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
  world.Seconds(1.f);
  EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);

  PlayerInTheOpen();
  // 1.2 seconds bring back 0.48, from 0.5 to about 0.98, so this is just short of full. The fade
  // shader must stay on until the ramp is done, or the last step would be a visible jump.
  world.Seconds(1.2f);
  EXPECT_FALSE(fader->faded());
  EXPECT_GT(fader->alpha(), 0.9f);
  EXPECT_LT(fader->alpha(), 1.f);
  EXPECT_TRUE(OnFadeShader(fader->materials()[0].get()));
  world.Seconds(0.1f);  // 1.3 s: full opacity, the first shader is back
  EXPECT_FLOAT_EQ(fader->alpha(), 1.f);
  EXPECT_EQ(fader->materials()[0]->shader(), standard);
  EXPECT_TRUE(OnFadeShader(fader->materials()[1].get()));
  // Full opacity came about 1.25 seconds after the view cleared, so the second shader is due near
  // 3.25. This check is at about 3.1 seconds and the next one at about 3.4, one on each side of
  // it.
  world.Seconds(1.8f);
  EXPECT_TRUE(OnFadeShader(fader->materials()[1].get()));
  world.Seconds(0.3f);
  EXPECT_EQ(fader->materials()[1]->shader(), standard);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(OccluderTest, TwoOccludersThenOneTheRemainingOneIsLeftAloneAndTheReleasedOneReturns) {
  GameObject* near = Wall("Near", -7, {MakeMaterial("A", Color::white())});
  GameObject* far = Wall("Far", -3, {MakeMaterial("B", Color::white())}, true, kObstacleLayer);
  PlayerOcclusionFader* camera = Camera();
  PlayerBehindWalls();
  world.Seconds(0.5f);
  ASSERT_EQ(camera->currentOccluders().size(), 2u);
  EXPECT_TRUE(FaderOf(near)->faded());
  EXPECT_TRUE(FaderOf(far)->faded());

  near->transform()->set_position({10, 0, -7});  // out of the way
  const float farAlpha = FaderOf(far)->alpha();
  // A single frame is enough, because the set of occluders is worked out again on each pass.
  world.Frames(1);
  ASSERT_EQ(camera->currentOccluders().size(), 1u);
  EXPECT_EQ(camera->currentOccluders()[0].get(), FaderOf(far));
  EXPECT_FALSE(FaderOf(near)->faded());
  EXPECT_TRUE(FaderOf(far)->faded());
  // Had the pass called the fader anew for a wall that was already in the set, a restarted ramp
  // could have jumped back up here.
  EXPECT_LT(FaderOf(far)->alpha(), farAlpha);  // its ramp goes on, not restarted
  // Far has now had about 2 seconds, more than the 1.25 it needs. Near comes back from about 0.8,
  // which takes about half a second.
  world.Seconds(1.5f);
  EXPECT_FLOAT_EQ(FaderOf(far)->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(FaderOf(near)->alpha(), 1.f);
}

TEST_F(OccluderTest, TheViewClearingMidFadeOutReturnsFromTheCurrentAlpha) {
  OccluderMaterialFader* fader = FaderOf(Wall("Wall", -5, {MakeMaterial("A", Color::white())}));
  Camera();
  PlayerBehindWalls();
  world.Seconds(0.5f);
  const float reached = fader->alpha();
  // Makes sure the fade was caught halfway, near 0.8. At 0.5 or 1 the test would say nothing about
  // turning round in the middle.
  ASSERT_GT(reached, 0.75f);
  ASSERT_LT(reached, 0.85f);
  PlayerInTheOpen();
  world.Frames(1);
  EXPECT_GT(fader->alpha(), reached);
  EXPECT_LT(fader->alpha(), reached + 0.4f * 3 * kFrame);
  // Back to full in (1 - reached) / 0.4 seconds, not 1.25.
  world.Seconds((1.f - reached) / 0.4f + 3 * kFrame);
  EXPECT_FLOAT_EQ(fader->alpha(), 1.f);
}

TEST_F(OccluderTest, AHitWithoutAFaderIsKeptAsAnEmptyEntryAndTheUnchangedViewChangesNothing) {
  Wall("Plain", -7, {MakeMaterial("A", Color::white())}, false);
  OccluderMaterialFader* fader = FaderOf(Wall("Wall", -3, {MakeMaterial("B", Color::white())}));
  PlayerOcclusionFader* camera = Camera();
  PlayerBehindWalls();
  world.Frames(1);
  // Both walls are counted, so the wall without a fader does not block the ray; the one behind it
  // is found and fades.
  ASSERT_EQ(camera->currentOccluders().size(), 2u);
  EXPECT_FALSE(camera->currentOccluders()[0]);
  EXPECT_EQ(camera->currentOccluders()[1].get(), fader);
  EXPECT_TRUE(fader->faded());
  const std::vector<Ref<OccluderMaterialFader>> before = camera->currentOccluders();
  // Two seconds of passes with the same view. The list must stay equal, empty entry included, and
  // the fade must run to its end undisturbed.
  world.Seconds(2.f);
  EXPECT_EQ(camera->currentOccluders(), before);
  EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
}

TEST_F(OccluderTest, EachOccluderKeepsItsOwnMaterialsEvenWhenTheyShareAnAsset) {
  // Used by three walls at once. Fading two of them must change neither the asset nor the third
  // wall.
  Material* shared = MakeMaterial("Shared", Color(0.3f, 0.6f, 0.2f, 1.f));
  Material* red = MakeMaterial("Red", Color(1, 0, 0, 1));
  GameObject* a = Wall("A", -7, {shared, red});
  GameObject* b = Wall("B", -3, {shared, MakeMaterial("Blue", Color(0, 0, 1, 1))});
  GameObject* off = Wall("Off", 5, {shared});  // behind the player: never faded
  Camera();
  PlayerBehindWalls();
  world.Seconds(1.5f);

  const Material* a1 = FaderOf(a)->materials()[1].get();
  const Material* b1 = FaderOf(b)->materials()[1].get();
  // The second slot differs between the walls. If instances were kept in one common place, B's
  // blue could end up on A.
  EXPECT_NE(a1, b1);
  EXPECT_EQ(a1->GetColor(OccluderMaterialFader::kColorProperty), Color(1, 0, 0, 1));
  EXPECT_EQ(b1->GetColor(OccluderMaterialFader::kColorProperty), Color(0, 0, 1, 1));
  EXPECT_NE(FaderOf(a)->materials()[0].get(), FaderOf(b)->materials()[0].get());
  EXPECT_EQ(shared->shader(), standard);
  EXPECT_FALSE(shared->HasProperty(OccluderMaterialFader::kAlphaProperty));
  EXPECT_EQ(FaderOf(off)->materials()[0]->shader(), standard);
  EXPECT_FLOAT_EQ(FaderOf(off)->alpha(), 1.f);

  b->transform()->set_position({10, 0, -3});  // only B returns
  // Enough for the return at 1.25 seconds and the second shader 2 seconds later, about 3.25 in
  // all. A stays hidden behind nothing new and so must remain at half opacity on the fade shader.
  world.Seconds(4.f);
  EXPECT_EQ(FaderOf(b)->materials()[0]->shader(), standard);
  EXPECT_EQ(FaderOf(b)->materials()[1]->shader(), standard);
  EXPECT_TRUE(OnFadeShader(FaderOf(a)->materials()[0].get()));
  EXPECT_FLOAT_EQ(AlphaOf(FaderOf(a)->materials()[1].get()), 0.5f);
}

TEST_F(OccluderTest, FadingAgainDuringTheShaderRestorePutsTheFadeShaderBackOnEveryMaterial) {
  OccluderMaterialFader* fader =
      FaderOf(Wall("Wall", -5, {MakeMaterial("A", Color::white()), MakeMaterial("B", Color::white())}));
  Camera();
  PlayerBehindWalls();
  world.Seconds(1.5f);
  PlayerInTheOpen();
  // Full opacity came at about 1.25 seconds, so the second shader would be due near 3.25, some
  // 1.75 seconds from now.
  world.Seconds(1.5f);  // full opacity, first shader restored, second waiting
  ASSERT_EQ(fader->materials()[0]->shader(), standard);
  ASSERT_TRUE(OnFadeShader(fader->materials()[1].get()));
  PlayerBehindWalls();
  world.Frames(1);
  // The first material had already returned to its own shader. A new fade has to go over all
  // materials again and not trust that they still carry the fade shader.
  EXPECT_TRUE(OnFadeShader(fader->materials()[0].get()));
  EXPECT_TRUE(OnFadeShader(fader->materials()[1].get()));
  // Waits well past the moment when the old restore would have struck, so a timer that was not
  // stopped would show.
  world.Seconds(3.f);  // the stopped restore never runs
  EXPECT_TRUE(OnFadeShader(fader->materials()[1].get()));
  EXPECT_FLOAT_EQ(fader->alpha(), 0.5f);
}

TEST_F(OccluderTest, DisablingTheCameraFaderRestoresAndDestroyedOccludersAreSkipped) {
  GameObject* kept = Wall("Kept", -7, {MakeMaterial("A", Color::white())});
  GameObject* doomed = Wall("Doomed", -3, {MakeMaterial("B", Color::white())});
  PlayerOcclusionFader* camera = Camera();
  PlayerBehindWalls();
  world.Seconds(0.5f);
  engine::Object::Destroy(doomed);
  // Destroy takes effect with the frame, so by the time the camera fader is disabled the object is
  // really gone and must not be called.
  world.Frames(1);
  camera->set_enabled(false);
  EXPECT_TRUE(camera->currentOccluders().empty());
  EXPECT_FALSE(FaderOf(kept)->faded());
  // The wall's own fader runs the way back, so it finishes even though the camera fader is now
  // off.
  world.Seconds(1.5f);
  EXPECT_FLOAT_EQ(FaderOf(kept)->alpha(), 1.f);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(OccluderTest, WithoutAPlayerThePassIsSkippedQuietlyUntilOneComes) {
  OccluderMaterialFader* fader = FaderOf(Wall("Wall", -5, {MakeMaterial("A", Color::white())}));
  Camera();
  PlayerBehindWalls();
  engine::Object::DestroyImmediate(g_player);  // no player in the level (yet)
  g_player = nullptr;
  world.Frames(30);
  EXPECT_FALSE(fader->faded());
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  GameObject* player = world.Spawn("Player");  // the player arrives, behind the wall
  player->AddComponent<game::doubles::PlayerControllerDouble>();
  // The player is looked up again on later passes, so one that arrives late is picked up without
  // any call to the camera fader.
  world.Frames(2);
  EXPECT_TRUE(fader->faded());
  engine::Object::Destroy(player);  // and goes: the pass stops again, with nothing logged
  world.Seconds(1.f);
  // With no player the pass is skipped as a whole, releases included, so the wall stays as the
  // last pass left it.
  EXPECT_TRUE(fader->faded());
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(OccluderTest, MissingTargetOrRendererAreLoggedAndChangeNothing) {
  OccluderMaterialFader* fader = FaderOf(Wall("Wall", -5, {MakeMaterial("A", Color::white())}));
  PlayerOcclusionFader* camera = Camera();

  camera->UpdateOccluders(nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no target"));
  EXPECT_TRUE(camera->RaycastOccluders(nullptr).empty());

  // The wall has a single material, so index 3 is out of range. It is logged and nothing is
  // written.
  fader->RestoreShader(3);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no material at index 3"));

  GameObject* bare = world.Spawn("Bare");
  // The object is already active, so the fader starts inside AddComponent and the error can be
  // checked right away.
  auto* lonely = bare->AddComponent<OccluderMaterialFader>();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no Renderer"));
  lonely->SetFaded(true);
  world.Seconds(1.5f);
  EXPECT_FLOAT_EQ(lonely->alpha(), 0.5f);  // ramps with nothing to write
}

}  // namespace
