// Every layer the game names, in its code and in its authored assets, is a layer of the project's
// table: a name missing from it would silently resolve to no layer and a mask of 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio_fx/ElectricityEffect.h"
#include "audio_fx/TimedLayerSwitch.h"
#include "characters/combat/MinePlanter.h"
#include "characters/player/KillableCharacter.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "engine/core/Application.h"
#include "engine/core/LayerMask.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/CameraOcclusionFader.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Layer names held by a JSON value: "layer" as text, and text under any key naming layers.
void CollectLayerNames(const nlohmann::json& value, const std::string& file, std::set<std::pair<std::string, std::string>>& out,
                       bool layerKey = false) {
  if (value.is_string()) {
    // Text counts only under a key that names layers; a "layer" given as a number is passed over.
    if (layerKey) out.insert({value.get<std::string>(), file});
  } else if (value.is_array()) {
    // Elements inherit the flag of their array, so "damageLayerNames": ["A", "B"] yields both
    // names.
    for (const auto& v : value) CollectLayerNames(v, file, out, layerKey);
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& key = it.key();
      const bool names = key == "layer" || key.find("layerName") != std::string::npos ||
                         key.find("LayerName") != std::string::npos;
      // The flag is worked out afresh for each key, so text deeper inside an object counts by its
      // own key and not by that of the object around it.
      CollectLayerNames(it.value(), file, out, names);
    }
  }
}

TEST(LayerNames, EveryLayerNamedInCodeOrAssetsIsInTheProjectsTable) {
  engine::test::TestWorld world;
  ASSERT_TRUE(world.UseProjectLayers());

  // Keeping the place beside the name means that a bad name used in two files is reported for
  // both, while repeats within one file collapse into one entry.
  std::set<std::pair<std::string, std::string>> names;  // name, where
  names.insert({std::string(TimedLayerSwitch::kDefaultLayerName), "TimedLayerSwitch"});
  names.insert({std::string(TimedLayerSwitch::kSwitchedLayerName), "TimedLayerSwitch"});
  names.insert({std::string(CameraOcclusionFader::kWallLayer), "CameraOcclusionFader"});
  names.insert({std::string(CameraOcclusionFader::kObstacleLayer), "CameraOcclusionFader"});
  // The components are created in the world so that the names come from their actual default
  // fields rather than from a copy in the test.
  for (const std::string& n : world.Add<ElectricityEffect>("Electricity")->layerNames())
    names.insert({n, "ElectricityEffect"});
  names.insert({world.Add<KillableCharacter>("Character")->deadLayerName, "KillableCharacter"});
  for (std::string_view n : GrenadeExplosive::kCoverLayers) names.insert({std::string(n), "GrenadeExplosive cover"});
  for (const std::string& n : world.Add<GrenadeExplosive>("Grenade")->damageLayerNames)
    names.insert({n, "GrenadeExplosive damage"});
  names.insert({MinePlanter::kPlantLayer, "MinePlanter"});

  const fs::path assets = engine::Application::assetsPath();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file() || entry.path().filename() == "layers.json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off by the last argument, unparsable content comes back as a
    // discarded value instead of ending the test with a throw.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) continue;  // not a JSON asset
    ++files;
    CollectLayerNames(doc, fs::relative(entry.path(), assets).generic_string(), names);
  }
  // Without a minimum, an empty or wrong assets folder would let the test pass with hardly
  // anything examined.
  EXPECT_GT(files, 5);
  ASSERT_FALSE(names.empty());
  // Layer 0 is a valid result; a negative one means that the table lacks the name.
  for (const auto& [name, where] : names)
    EXPECT_GE(engine::LayerMask::NameToLayer(name), 0) << "layer '" << name << "' named by " << where;
}

}  // namespace
}  // namespace game
