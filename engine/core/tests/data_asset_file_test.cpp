// Data asset files (.asset) from hostile text: a clear error and a safe result, never an exception.
#include <gtest/gtest.h>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

struct Gauge : ScriptableObject {
  int level = 3;
  std::string label = "none";
  void Serialize(Archive& a) override {
    a("level", level);
    a("label", label);
  }
};

struct BadAsset {
  const char* what;
  const char* text;
  bool loads;            // an asset comes back
  const char* name;      // its name when it loads
  int level;             // its field when it loads
  LogType logged;        // the kind of message that says why
  const char* message;   // part of it
};

class DataAssetFiles : public ::testing::TestWithParam<BadAsset> {
 protected:
  void SetUp() override { TypeRegistry::Register<Gauge>("Gauge"); }
  test::TestWorld world;
};

}  // namespace

TEST_P(DataAssetFiles, LogWhyAndGiveASafeResult) {
  const BadAsset& c = GetParam();
  world.WriteAsset("data/Gauge_1.asset", c.text);
  auto* gauge = dynamic_cast<Gauge*>(AssetDatabase::Load("data/Gauge_1"));
  EXPECT_EQ(gauge != nullptr, c.loads) << c.what;
  if (gauge) {
    EXPECT_EQ(gauge->name(), c.name) << c.what;
    EXPECT_EQ(gauge->level, c.level) << c.what;
  }
  EXPECT_TRUE(world.log().Contains(c.logged, c.message)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataAssetFiles,
    ::testing::Values(
        BadAsset{"a name that is not text", R"({"type": "Gauge", "name": {"parameters": []}, "fields": {"level": 5}})",
                 true, "Gauge_1", 5, LogType::Error, "\"name\" is not text; the file's name is used"},
        BadAsset{"a field of the wrong type keeps its default", R"({"type": "Gauge", "fields": {"level": "high"}})",
                 true, "Gauge_1", 3, LogType::Warning, "level"},
        BadAsset{"an unknown type", R"({"type": "Nothing", "fields": {}})", false, "", 0, LogType::Error,
                 "unknown data asset type 'Nothing'"},
        BadAsset{"a type that is not text", R"({"type": 4})", false, "", 0, LogType::Error, "is not valid"},
        BadAsset{"truncated text", R"({"type": "Gauge", "fie)", false, "", 0, LogType::Error, "is not valid"}));
