/*
 * Checks that waking and destroying the component sets and clears the active instance, and how the
 * graphs and the component count their scans.
 */
#include <gtest/gtest.h>

#include "engine/pathfinding/AstarPath.h"
#include "engine/testing/TestWorld.h"

namespace engine::test {

TEST(AstarPathTest, ActiveInstanceAndScans) {
  TestWorld world;
  EXPECT_EQ(AstarPath::active(), nullptr);
  auto* path = world.Add<AstarPath>("A*");
  ASSERT_EQ(AstarPath::active(), path);
  NavGraph* grid = path->data().AddGraph("Grid Graph");
  NavGraph* other = path->data().AddGraph("Recast Graph");
  path->Scan(grid);
  // A scan of every graph adds one to the component's own counter, not one per graph: grid ends at
  // 2, other at 1, the component at 2.
  path->Scan();
  EXPECT_EQ(grid->scanCount(), 2);
  EXPECT_EQ(other->scanCount(), 1);
  EXPECT_EQ(path->scanCount(), 2);

  NavGraph stranger;
  path->Scan(&stranger);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not one of this instance's graphs"));
  EXPECT_EQ(path->scanCount(), 2);

  Object::DestroyImmediate(path->gameObject());
  EXPECT_EQ(AstarPath::active(), nullptr);
}

}  // namespace engine::test
