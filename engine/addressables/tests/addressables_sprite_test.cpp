// Typed sprite references: serialized as asset references, loaded as sprites.
#include <gtest/gtest.h>

#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Takes a sprite reference from a scene's JSON field through the catalog to a loaded asset, and
// checks the failure when the key names something else. The fixture's catalog has one sprite and
// one text file, so both outcomes go through the same keys and calls. Both tests finish their load
// with WaitForCompletion, so neither runs a frame.
class SpriteHolder : public Component {
 public:
  AssetReferenceSprite icon;
  void Serialize(Archive& a) override { a("icon", icon); }
};

class SpriteReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<SpriteHolder>("AddrSpriteHolder");
    world.UseTempAssets();
    world.WriteAsset("ui/Icon.asset", R"({"type": "Sprite", "fields": {"rect": [0, 0, 16, 8]}})");
    world.WriteAsset("data/notes.txt", "not a sprite");
    world.WriteAsset("addressables.json", R"({"entries": {"icon-guid": "ui/Icon.asset", "notes": "data/notes.txt"}})");
  }
  test::TestWorld world;
};

TEST_F(SpriteReferenceTest, ASceneFieldLoadsItsSprite) {
  Scene scene = world.LoadScene(R"({"objects": [{"id": 1, "name": "Holder", "components": [
      {"id": 2, "type": "AddrSpriteHolder", "fields": {"icon": {"m_AssetGUID": "icon-guid"}}}]}]})");
  ASSERT_EQ(scene.GetRootGameObjects().size(), 1u);
  auto* holder = scene.GetRootGameObjects()[0]->GetComponent<SpriteHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->icon.AssetGUID(), "icon-guid");

  AsyncOperationHandle<Sprite> h = holder->icon.LoadAssetAsync();
  Sprite* sprite = h.WaitForCompletion();
  ASSERT_NE(sprite, nullptr);
  // The third number of the rect written in SetUp, 16, comes back as z, so the fields were read
  // from the file.
  EXPECT_FLOAT_EQ(sprite->rect().z, 16.f);
  EXPECT_EQ(holder->icon.Asset(), sprite);
  holder->icon.ReleaseAsset();
  // The reference keeps a handle to the same operation as h, so releasing through the reference
  // invalidates h too.
  EXPECT_FALSE(h.IsValid());
}

TEST_F(SpriteReferenceTest, AnAssetThatIsNoSpriteFails) {
  AssetReferenceSprite notes("notes");
  // The key resolves and the file exists, so the type check is what fails here.
  AsyncOperationHandle<Sprite> h = notes.LoadAssetAsync();
  EXPECT_EQ(h.WaitForCompletion(), nullptr);
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not the type asked for"));
  // A failed load is still kept by the reference, and must be given back like a successful one.
  notes.ReleaseAsset();
}

}  // namespace
