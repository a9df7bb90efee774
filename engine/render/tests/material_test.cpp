// Shaders, property ids, materials and the per-renderer material instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so the world and its log start afresh and no test
// depends on the order they run in.
class MaterialTest : public ::testing::Test {
 protected:
  test::TestWorld world;
};

TEST_F(MaterialTest, PropertyIdsAndShadersAreStableByName) {
  const std::vector<std::string> names = {"_Color", "_MainTex", "_Dissolve", "_color", "_OutlineWidth"};
  std::vector<int> ids;
  // All ids are collected before any is looked up again, so the second lookup happens after other
  // names have been registered and must still give the first answer.
  for (auto& n : names) ids.push_back(Shader::PropertyToID(n));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Shader::PropertyToID(names[i]), ids[i]) << names[i];
    EXPECT_EQ(Shader::IdToProperty(ids[i]), names[i]);
    // Checking against the earlier names only covers each pair once. "_Color" and "_color" are
    // both in the list to show that case matters.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << names[i] << " vs " << names[j];
  }
  Shader* fade = Shader::Find("Custom/Fade");
  ASSERT_TRUE(fade);
  EXPECT_EQ(Shader::Find("Custom/Fade"), fade);
  EXPECT_EQ(fade->name(), "Custom/Fade");
  EXPECT_NE(Shader::Find("Standard"), fade);
  EXPECT_EQ(Shader::Find(""), nullptr);
}

TEST_F(MaterialTest, PropertiesReadBackByNameAndById) {
  Material* m = Material::Create(Shader::Find("Standard"));
  const int dissolve = Shader::PropertyToID("_Dissolve");
  // Written by id and read by name here, then the other way round for "_ZTest": both forms must
  // reach the same slot.
  m->SetFloat(dissolve, 0.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Dissolve"), 0.5f);
  m->SetInt("_ZTest", 4);
  EXPECT_EQ(m->GetInt(Shader::PropertyToID("_ZTest")), 4);
  EXPECT_FLOAT_EQ(m->GetFloat("_ZTest"), 4.f) << "integers are floats underneath";
  m->SetColor("_Tint", Color(1, 0, 0, 0.5f));
  EXPECT_EQ(m->GetColor(Shader::PropertyToID("_Tint")), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(m->GetVector("_Tint"), Vector4(1, 0, 0, 0.5f)) << "colours and vectors share storage";
  m->set_color(Color::green());
  EXPECT_EQ(m->GetColor("_Color"), Color::green());
  Texture2D* tex = Texture2D::Create(64, 32);
  m->set_mainTexture(tex);
  EXPECT_EQ(m->GetTexture("_MainTex"), tex);
  EXPECT_EQ(tex->width(), 64);
  // Never set: zero, white, null.
  EXPECT_FALSE(m->HasProperty("_Nothing"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Nothing"), 0.f);
  EXPECT_EQ(m->GetColor("_Nothing"), Color::white());
  EXPECT_EQ(m->GetTexture("_Nothing"), nullptr);
  EXPECT_TRUE(m->HasProperty(dissolve));
  m->EnableKeyword("_EMISSION");
  // Enabled twice on purpose. The list must hold the keyword once, so that a single disable is
  // enough to turn it off.
  m->EnableKeyword("_EMISSION");
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m->shaderKeywords().size(), 1u);
  m->DisableKeyword("_EMISSION");
  EXPECT_FALSE(m->IsKeywordEnabled("_EMISSION"));
  // The queue is read before anything sets it, so 2000 is what this material has without an
  // override.
  EXPECT_EQ(m->renderQueue(), 2000);
  m->set_renderQueue(3000);
  EXPECT_EQ(m->renderQueue(), 3000);
}

TEST_F(MaterialTest, CopiesAreIndependent) {
  Material* a = Material::Create(Shader::Find("Custom/Outline"));
  a->set_name("Outline");
  a->SetFloat("_Width", 2.f);
  a->EnableKeyword("K");
  a->set_renderQueue(3100);
  Material* viaNew = Material::Create(a);
  Material* viaInstantiate = Object::Instantiate(a);
  ASSERT_TRUE(viaInstantiate);
  for (Material* copy : {viaNew, viaInstantiate}) {
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->shader(), a->shader());
    EXPECT_FLOAT_EQ(copy->GetFloat("_Width"), 2.f);
    EXPECT_TRUE(copy->IsKeywordEnabled("K"));
    EXPECT_EQ(copy->renderQueue(), 3100);
    // The write comes last in the loop body. The first copy already holds 9 when the second is
    // checked for 2, so the copies are shown to be independent of each other as well as of the
    // source.
    copy->SetFloat("_Width", 9.f);
  }
  EXPECT_FLOAT_EQ(a->GetFloat("_Width"), 2.f);
  // The two ways of copying differ in the name: Create keeps it as it is, Instantiate adds
  // "(Clone)".
  EXPECT_EQ(viaNew->name(), "Outline");
  EXPECT_EQ(viaInstantiate->name(), "Outline(Clone)");
  world.log().Clear();
  // The cast picks the Shader overload, since a bare nullptr would fit the Material one as well. A
  // null shader still gives a usable material, with the error shader in place.
  Material* broken = Material::Create(static_cast<Shader*>(nullptr));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "the shader is null"));
  EXPECT_EQ(broken->shader()->name(), "Hidden/InternalErrorShader");
}

TEST_F(MaterialTest, LoadsFromAssetFile) {
  // Both files are written before Load, because the material refers to the texture by path. That
  // reference carries the ".asset" ending, while the path given to Load does not.
  world.WriteAsset("textures/Wall.asset", R"({"type": "Texture2D", "fields": {"width": 128, "height": 256}})");
  world.WriteAsset("materials/Wall.asset", R"({"type": "Material", "fields": {"shader": "Custom/Wall",
      "renderQueue": 2450, "floats": {"_Glossiness": 0.25}, "colors": {"_Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
      "vectors": {"_Tiling": [2, 2, 0, 0]}, "textures": {"_MainTex": {"asset": "textures/Wall.asset"}},
      "keywords": ["B", "A"]}})");
  auto* m = dynamic_cast<Material*>(AssetDatabase::Load("materials/Wall"));
  ASSERT_TRUE(m);
  // The JSON has no name field; the name is that of the file without its ending.
  EXPECT_EQ(m->name(), "Wall");
  EXPECT_EQ(m->shader(), Shader::Find("Custom/Wall"));
  EXPECT_EQ(m->renderQueue(), 2450);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(m->GetVector("_Tiling"), Vector4(2, 2, 0, 0));
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTexture()->height(), 256);
  // The file lists "B" before "A", and the keywords come back sorted.
  EXPECT_EQ(m->shaderKeywords(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(MaterialTest, RendererMaterialIsAPerRendererInstance) {
  Material* shared = Material::Create(Shader::Find("Standard"));
  shared->set_name("Rock");
  shared->set_color(Color::red());
  auto* first = world.Add<MeshRenderer>("First");
  auto* second = world.Add<MeshRenderer>("Second");
  first->set_sharedMaterial(shared);
  second->set_sharedMaterial(shared);

  // The first read of material() makes the copy and puts it in the renderer's slot. Code that only
  // wants to look at the material can use sharedMaterial(), which makes no copy.
  Material* own = first->material();
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Rock (Instance)");
  EXPECT_EQ(own->color(), Color::red()) << "the instance starts as a copy";
  own->set_color(Color::blue());
  EXPECT_EQ(first->material(), own) << "later reads give the same instance";
  EXPECT_EQ(first->sharedMaterial(), own) << "the instance replaced the shared material";
  EXPECT_EQ(second->sharedMaterial(), shared);
  EXPECT_EQ(shared->color(), Color::red());
  // This read gives the second renderer its own copy, taken from the shared material that is still
  // red, so the blue set on the first one does not show here.
  EXPECT_EQ(second->material()->color(), Color::red());

  // Setting `material` assigns as it is; `materials` copies every slot once.
  Material* outline = Material::Create(Shader::Find("Custom/Outline"));
  // This puts the shared material back in slot 0, where the previous read had left an instance.
  // Slot 1 has to be checked before materials() is called, because that call swaps in the copies.
  second->set_materials({shared, outline});
  EXPECT_EQ(second->sharedMaterials()[1], outline);
  std::vector<Material*> copies = second->materials();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[1], outline);
  // The vectors hold pointers, so equality means the second read returned the same instances and
  // not fresh copies.
  EXPECT_EQ(second->materials(), copies);

  // The Ref is taken while the instance is alive, because a raw pointer could not be asked about
  // it after the destruction.
  Ref<Material> ownRef(own);
  Object::Destroy(first->gameObject());
  world.Frames(1);
  EXPECT_FALSE(ownRef) << "instances go with their renderer";
  EXPECT_TRUE(IsAlive(shared));
}

TEST_F(MaterialTest, RendererWithoutMaterialMakesADefaultOne) {
  auto* r = world.Add<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  // Neither sharedMaterial() nor materials() creates anything on an empty renderer. They are
  // checked first because material() fills the slot.
  EXPECT_TRUE(r->materials().empty());
  Material* m = r->material();
  ASSERT_TRUE(m);
  EXPECT_EQ(r->sharedMaterial(), m);
  m->SetFloat("_Dissolve", 1.f);
  EXPECT_FLOAT_EQ(r->material()->GetFloat("_Dissolve"), 1.f);
}

}  // namespace
