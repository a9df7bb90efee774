// Scenes and assets from broken or hostile files: handles to nothing, reference cycles, links out of assets/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// These tests feed damaged scene and asset JSON through the normal loaders and check that bad
// references become null with a logged error while the world keeps working. Link and Catalog only
// hold references, which makes them the probes: a test writes files or builds a scene around one,
// loads it, then looks at what the reference resolved to and what was logged. The log is cleared
// before a load whose errors are checked, since the checks read everything logged since then.
struct Link : MonoBehaviour {
  Ref<Object> target;
  void Serialize(Archive& a) override { a("target", target); }
};

struct Catalog : ScriptableObject {
  std::vector<Ref<Object>> items;
  void Serialize(Archive& a) override { a("items", items); }
};

// target is inserted as raw JSON, so callers pass a whole reference object such as {"ref": 1}, not
// a bare name.
std::string LinkPrefab(const std::string& target) {
  return R"({"objects": [{"id": 1, "components": [{"type": "BrokenFilesLink", "fields": {"target": )" + target +
         "}}]}]}";
}

std::string HolderScene(const std::string& target) {
  return R"({"objects": [{"id": 1, "name": "Holder", "components": [{"type": "BrokenFilesLink", "fields": {"target": )" +
         target + "}}]}]}";
}

class BrokenFiles : public ::testing::Test {
 protected:
  // Registration comes before any load because the JSON names these types by the strings given
  // here.
  void SetUp() override {
    TypeRegistry::Register<Link>("BrokenFilesLink");
    TypeRegistry::Register<Catalog>("BrokenFilesCatalog");
    world.UseTempAssets();
  }
  // The target of the Link on the object named Holder of the active scene (null without one).
  Object* HolderTarget() {
    GameObject* holder = GameObject::Find("Holder");
    Link* link = holder ? holder->GetComponent<Link>() : nullptr;
    return link ? link->target.get() : nullptr;
  }
  // Roots in the asset scene, compared before and after a failed load to see that no half-built
  // prefab stays there.
  static size_t AssetSceneRoots() {
    SceneData* d = World::FindScene(World::assetScene());
    return d ? d->roots.size() : 0;
  }
  test::TestWorld world;
};

}  // namespace

TEST_F(BrokenFiles, HandlesThatNameNoLiveObjectResolveToNullWithAnError) {
  EXPECT_EQ(ObjectTable::Get(4000000000u, 1), nullptr);
  EXPECT_EQ(ObjectTable::Get(UINT32_MAX, UINT32_MAX), nullptr);

  // Covers slots and generations too large for 32 bits, negative, fractional-notation and string
  // parts, wrong lengths, and values that are no array at all. Each must end in the same "no live
  // object" error.
  const char* handles[] = {
      "[4000000000, 1]", "[4294967295, 4294967295]", "[99999999999, 1]", "[1e300, 1]", "[1, 1e300]",
      "[-1, 1]",         R"(["7", 1])",              "[1]",              "[1, 2, 3]",  "5",
      "[0, 0]",          "null",
  };
  for (const char* h : handles) {
    world.log().Clear();
    world.LoadScene(HolderScene(std::string(R"({"live": )") + h + "}"));
    // The bad handle may cost only the reference; the object holding it must still be built.
    ASSERT_NE(GameObject::Find("Holder"), nullptr) << h;
    EXPECT_EQ(HolderTarget(), nullptr) << h;
    EXPECT_TRUE(world.log().Contains(LogType::Error, "no live object")) << h;
  }

  // A handle to an object that is there still resolves (clones keep references to objects outside).
  GameObject* kept = world.Spawn("Kept");
  // Keeps the object through the LoadScene below, which would otherwise leave the handle naming
  // something already destroyed.
  Object::DontDestroyOnLoad(kept);
  world.log().Clear();
  world.LoadScene(HolderScene(R"({"live": [)" + std::to_string(kept->slot()) + ", " +
                              std::to_string(kept->generation()) + "]}"));
  EXPECT_EQ(HolderTarget(), kept);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(BrokenFiles, ReferenceCyclesAndRunawayNestingFailTheLoadWithOneError) {
  // The cycles differ in how they close: Self refers to itself, Panels and Dialog refer to each
  // other through fields, Outer nests Inner whose field points back to Outer, and Ping and Pong
  // nest each other.
  world.WriteAsset("prefabs/Self.prefab", LinkPrefab(R"({"asset": "prefabs/Self.prefab"})"));
  world.WriteAsset("ui/Panels.asset",
                   R"({"type": "BrokenFilesCatalog", "fields": {"items": [{"asset": "prefabs/ui/Dialog.prefab"}]}})");
  world.WriteAsset("prefabs/ui/Dialog.prefab", LinkPrefab(R"({"asset": "ui/Panels.asset"})"));
  world.WriteAsset("prefabs/Outer.prefab", R"({"objects": [{"id": 1, "prefab": "prefabs/Inner"}]})");
  world.WriteAsset("prefabs/Inner.prefab", LinkPrefab(R"({"asset": "prefabs/Outer.prefab"})"));
  world.WriteAsset("prefabs/Ping.prefab", R"({"objects": [{"id": 1, "prefab": "prefabs/Pong"}]})");
  world.WriteAsset("prefabs/Pong.prefab", R"({"objects": [{"id": 1, "prefab": "prefabs/Ping"}]})");
  // Builds a chain without a cycle, N0 down to N20. Loading N0 goes through 21 prefabs and must be
  // refused as too deep, while N8 goes through 13 and must load, so the nesting limit has to lie
  // between the two.
  for (int i = 0; i < 20; ++i)
    world.WriteAsset("deep/N" + std::to_string(i) + ".prefab",
                     R"({"objects": [{"id": 1, "prefab": "deep/N)" + std::to_string(i + 1) + R"("}]})");
  world.WriteAsset("deep/N20.prefab", R"({"objects": [{"id": 1, "name": "Bottom"}]})");
  // Shared but acyclic: the same prefab named several times, directly and inside another prefab.
  world.WriteAsset("prefabs/Plain.prefab", R"({"objects": [{"id": 1, "name": "Plain"}]})");
  // Repeated use is not a cycle: Plain appears twice here and twice more in Shared. A check that
  // remembered every prefab seen, instead of those still being loaded, would wrongly refuse both
  // files.
  world.WriteAsset("prefabs/Wrapper.prefab", R"({"objects": [{"id": 1, "prefab": "prefabs/Plain"},
    {"id": 2, "prefab": "prefabs/Plain", "parent": 1}]})");
  world.WriteAsset("ui/Shared.asset", R"({"type": "BrokenFilesCatalog", "fields": {"items": [
    {"asset": "prefabs/Plain.prefab"}, {"asset": "prefabs/Plain.prefab"}, {"asset": "prefabs/Wrapper.prefab"}]}})");

  struct Case {
    const char* path;
    bool uncached;      // the way Addressables loads
    const char* error;  // null: loads
  };
  const Case cases[] = {
      {"prefabs/Self.prefab", false, "cycle"},      {"prefabs/Self.prefab", true, "cycle"},
      {"ui/Panels.asset", false, "cycle"},          {"ui/Panels.asset", true, "cycle"},
      {"prefabs/ui/Dialog.prefab", false, "cycle"}, {"prefabs/Outer.prefab", false, "cycle"},
      {"prefabs/Ping.prefab", false, "cycle"},      {"deep/N0.prefab", false, "deep"},
      {"deep/N8.prefab", false, nullptr},           {"ui/Shared.asset", false, nullptr},
  };
  for (const Case& c : cases) {
    // Twice: a failed chain leaves nothing behind that changes the next load.
    for (int round = 0; round < 2; ++round) {
      const size_t rootsBefore = AssetSceneRoots();
      world.log().Clear();
      Object* got = c.uncached ? AssetDatabase::LoadUncached(c.path) : AssetDatabase::Load(c.path);
      if (c.error) {
        EXPECT_EQ(got, nullptr) << c.path;
        // Exactly one error, although the failure passes back through several nested loads; the
        // outer levels must not report it again.
        EXPECT_EQ(world.log().Count(LogType::Error), 1) << c.path;
        EXPECT_TRUE(world.log().Contains(LogType::Error, c.error)) << c.path;
        EXPECT_EQ(AssetSceneRoots(), rootsBefore) << c.path;
      } else {
        EXPECT_NE(got, nullptr) << c.path;
        EXPECT_EQ(world.log().Count(LogType::Error), 0) << c.path;
      }
    }
  }
  auto* shared = dynamic_cast<Catalog*>(AssetDatabase::Load("ui/Shared.asset"));
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->items.size(), 3u);
  EXPECT_NE(shared->items[0].get(), nullptr);
  // Two references to the same path must give the same object, not two copies.
  EXPECT_EQ(shared->items[0].get(), shared->items[1].get());
  EXPECT_NE(shared->items[2].get(), nullptr);

  // A scene naming a cyclic asset still loads; the reference is null.
  world.log().Clear();
  world.LoadScene(HolderScene(R"({"asset": "ui/Panels.asset"})"));
  EXPECT_NE(GameObject::Find("Holder"), nullptr);
  EXPECT_EQ(HolderTarget(), nullptr);
  // The cycle costs the scene one error and one null field, not the load.
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

TEST_F(BrokenFiles, LinksThatLeaveTheAssetsFolderAreRefused) {
  const fs::path outside = world.dataFolder() / "outside";
  fs::create_directories(outside / "dir");
  std::ofstream(outside / "secret.txt") << "secret";
  std::ofstream(outside / "dir" / "secret.txt") << "secret";
  world.WriteAsset("resources/notes.txt", "inside");
  world.WriteAsset("resources/sub/more.txt", "more");
  const fs::path res = world.assetsFolder() / "resources";
  fs::create_symlink(outside / "secret.txt", res / "leak.txt");
  // A relative link is resolved from the folder that holds it, so "../../" climbs from resources
  // to assets and then to the parent of assets, where the computed path to the outside file
  // begins.
  fs::create_symlink("../../" + fs::relative(outside / "secret.txt", world.assetsFolder().parent_path()).string(),
                     res / "relative_leak.txt");
  fs::create_directory_symlink(outside / "dir", res / "linked");
  // The controls: links whose targets stay inside the assets folder must keep working, so refusing
  // all links would fail the test.
  fs::create_symlink("notes.txt", res / "alias.txt");
  fs::create_directory_symlink("sub", res / "inner");

  struct Case {
    const char* path;   // under resources/
    const char* text;   // null: refused
  };
  const Case cases[] = {
      {"leak", nullptr},   {"relative_leak", nullptr}, {"linked/secret", nullptr},
      {"notes", "inside"}, {"alias", "inside"},        {"inner/more", "more"},
  };
  for (const Case& c : cases) {
    world.log().Clear();
    TextAsset* t = Resources::Load<TextAsset>(c.path);
    // The same file is asked for by a second route, raw text with full path and extension, because
    // both routes must refuse the link.
    std::optional<std::string> raw = AssetDatabase::ReadText(std::string("resources/") + c.path + ".txt");
    if (c.text) {
      ASSERT_NE(t, nullptr) << c.path;
      EXPECT_EQ(t->text(), c.text) << c.path;
      EXPECT_EQ(raw, c.text) << c.path;
    } else {
      EXPECT_EQ(t, nullptr) << c.path;
      EXPECT_EQ(raw, std::nullopt) << c.path;
      EXPECT_TRUE(world.log().Contains(LogType::Error, "out of the assets folder")) << c.path;
    }
  }
  // Listing a folder is checked apart from loading by name: the linked outside folder must yield
  // nothing, the inner one its single file.
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("linked").empty());
  EXPECT_EQ(Resources::LoadAll<TextAsset>("inner").size(), 1u);
}

TEST_F(BrokenFiles, EveryValueOfASceneReplacedByHostileOnesLoadsOrFailsSafely) {
  world.WriteAsset("prefabs/Wheel.prefab", LinkPrefab(R"({"ref": 1})"));
  world.WriteAsset("ui/Catalog.asset", R"({"type": "BrokenFilesCatalog", "fields": {"items": []}})");
  // The base scene uses parents, references by id, an asset reference, a nested prefab and
  // overrides, so that replacing one value at a time reaches each of those readers.
  const Json base = Json::parse(R"({"objects": [
    {"id": 1, "name": "Root", "tag": "Untagged", "layer": 0, "active": true,
     "transform": {"localPosition": [1, 2, 3], "localScale": [1, 1, 1]},
     "components": [{"id": 2, "type": "BrokenFilesLink", "enabled": true, "fields": {"target": {"ref": 3}}}]},
    {"id": 3, "name": "Child", "parent": 1, "components": [
      {"id": 4, "type": "BrokenFilesLink", "fields": {"target": {"asset": "ui/Catalog.asset"}}}]},
    {"id": 5, "prefab": "prefabs/Wheel", "parent": 3,
     "overrides": [{"type": "BrokenFilesLink", "enabled": false, "fields": {"target": {"ref": 1}}}]}]})");
  // Wrong types and out-of-range numbers come first, then well-formed references that are
  // dangling, misplaced or able to form loops, such as {"ref": 1} put where another kind of value
  // belongs.
  const Json hostile[] = {
      nullptr, true, -1, 4000000000u, 1.5, "text", Json::array(), Json::object(),
      Json::array({4000000000u, 1}), Json{{"ref", 99}}, Json{{"ref", 1}}, Json{{"live", Json::array({4000000000u, 1})}},
      Json{{"asset", "../../outside"}}, Json{{"asset", "prefabs/Wheel.prefab"}}, Json{{"prefab", "prefabs/Wheel"}},
      Json{{"instanceID", 4000000000u}},
  };
  std::vector<std::string> places;
  // Kept in a named variable because items() only refers to the flattened object; looping over a
  // temporary's items would leave it dangling.
  const Json flat = base.flatten();
  // Each leaf key is a JSON pointer that is walked up to the root:
  // /objects/0/transform/localPosition/0 also adds localPosition, transform, /objects/0 and
  // /objects. The empty pointer ends the walk, so the whole document is never replaced.
  for (const auto& leaf : flat.items())  // leaves and every container above them
    for (Json::json_pointer p(leaf.key()); !p.empty(); p = p.parent_pointer()) places.push_back(p.to_string());
  // Leaves share their containers, so the same pointer is added many times; std::unique removes
  // only neighbours and needs the sort first.
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  // Stops the test if the walk found too little, since the loops below would then pass while
  // trying almost nothing.
  ASSERT_GT(places.size(), 40u);

  int loaded = 0;
  for (const std::string& place : places) {
    for (const Json& value : hostile) {
      // Starts from a new copy each time, so a scene carries exactly one change.
      Json doc = base;
      doc[Json::json_pointer(place)] = value;
      loaded += world.LoadScene(doc.dump(), "Mutated").IsValid();
      // Steps a frame even after a failed load, so whatever the change left behind goes through
      // the frame loop too.
      world.Frames(1);
    }
  }
  // Most single changes still leave a scene; none brings the world down.
  EXPECT_GT(loaded, 0);
  // After all the mutated loads the unchanged scene must load without an error, which shows that
  // none of them left lasting damage in the world.
  world.log().Clear();
  world.LoadScene(base.dump(), "Intact");
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Intact");
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}
