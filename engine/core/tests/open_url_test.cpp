// Opening web addresses headless: only http and https addresses are taken, logged and recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"

namespace engine {
namespace {

TEST(OpenUrl, TakesOnlyPlainWebAddresses) {
  test::TestWorld world;
  // The list of opened addresses is static and outlives a test, so it is emptied here and again at
  // the end.
  Application::ClearOpenedURLs();
  struct Case { std::string url; bool taken; };
  const std::vector<Case> cases = {
      {"https://example.org/page?x=1", true},
      {"HTTP://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n; rm -rf x", false},
      {"example.org", false},
      {"", false},
      {"https://example.org/{0}{", true},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(Application::OpenURL(c.url), c.taken) << c.url;
    if (c.taken) expected.push_back(c.url);
  }
  EXPECT_EQ(Application::openedURLs(), expected);
  // Seven of the ten cases are refused, and the total shows one error for each; the three accepted
  // ones add none.
  EXPECT_EQ(world.log().Count(LogType::Error), 7);
  EXPECT_TRUE(world.log().Contains("Application.OpenURL: https://example.org/page?x=1"));
  Application::ClearOpenedURLs();
}

TEST(OpenUrl, StreamingAssetsSitUnderTheAssetsFolder) {
  test::TestWorld world;
  // Must come before the path is read, since the expected value is built from this temporary
  // assets folder.
  world.UseTempAssets();
  EXPECT_EQ(Application::streamingAssetsPath(), (world.assetsFolder() / "StreamingAssets").string());
}

}  // namespace
}  // namespace engine
