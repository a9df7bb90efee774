/*
 * Runs grid scans, path searches, the request queue, walking agents, patrols and scene loading
 * against small hand-built levels. The scan, search, queue and rescan tests start from WalledGrid,
 * whose constructor has already scanned the wall; a later change to a collider or a setting shows
 * only after another Scan. The stop-mode, halting and patrol tests add no AstarPath, so their
 * agents move without a graph. Agents are driven by stepping the world's frames, except in the
 * queue test, which calls ProcessQueue by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/pathfinding/AIDestinationSetter.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/pathfinding/Patrol.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"

namespace engine::test {

namespace {

// A 20 x 20 grid of unit nodes centred on the origin, and a wall along x = 0 from z = -8 to z = 10
// (open only at the far side, z < -8).
struct WalledGrid {
  explicit WalledGrid(TestWorld& world) {
    astar = world.Add<AstarPath>("A*");
    graph = astar->data().AddGraph("Grid Graph");
    graph->settings.width = graph->settings.depth = 20;
    wall = world.Spawn("Wall");
    wall->transform()->set_position({0.f, 1.f, 1.f});
    // Half of each size about the centre (0, 1, 1) gives x from -0.25 to 0.25, y from 0 to 2 and z
    // from -8 to 10. The scan comes last because it reads both the grid settings and this box.
    wall->AddComponent<BoxCollider>()->set_size({0.5f, 2.f, 18.f});
    astar->Scan();
  }
  AstarPath* astar = nullptr;
  NavGraph* graph = nullptr;
  GameObject* wall = nullptr;
};

// Sums the straight pieces between neighbouring corners; an empty or single-point path has length
// 0.
float PathLength(const std::vector<Vector3>& p) {
  float d = 0.f;
  for (size_t i = 1; i < p.size(); ++i) d += Vector3::Distance(p[i - 1], p[i]);
  return d;
}

}  // namespace

TEST(PathSearchTest, TheScanBlocksSolidStaticCollidersOnly) {
  TestWorld world;
  WalledGrid level(world);
  const int wallNodes = level.graph->blockedCount();
  EXPECT_GT(wallNodes, 0);
  EXPECT_FALSE(level.graph->IsWalkable(level.graph->NodeAt({0.f, 0.f, 0.f})));
  // The wall ends at z = -8, 1.5 units away, which is well beyond the default agentRadius of 0.4.
  EXPECT_TRUE(level.graph->IsWalkable(level.graph->NodeAt({0.f, 0.f, -9.5f})));

  // A floor under the band, a trigger, bodies and a collider on an ignored layer block nothing.
  GameObject* floor = world.Spawn("Floor");
  // Half of the 1-unit height puts the floor's top at y = 0, below the default climbHeight of 0.4.
  floor->transform()->set_position({0.f, -0.5f, 0.f});
  floor->AddComponent<BoxCollider>()->set_size({40.f, 1.f, 40.f});
  GameObject* zone = world.Spawn("Zone");
  // At y = 1 a default unit box spans 0.5 to 1.5, inside the obstacle band. This one and the three
  // boxes after it would raise the blocked count if their trigger flag, body or layer did not
  // exclude them.
  zone->transform()->set_position({5.f, 1.f, 5.f});
  zone->AddComponent<BoxCollider>()->set_isTrigger(true);
  GameObject* crate = world.Spawn("Crate");  // a body, kinematic or not, is no part of the layout
  crate->transform()->set_position({-5.f, 1.f, 5.f});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  GameObject* guard = world.Spawn("Guard");
  guard->transform()->set_position({-5.f, 1.f, -5.f});
  guard->AddComponent<BoxCollider>();
  guard->AddComponent<Rigidbody>()->set_isKinematic(true);
  GameObject* ghost = world.Spawn("Ghost");
  ghost->set_layer(5);
  ghost->transform()->set_position({5.f, 1.f, -5.f});
  ghost->AddComponent<BoxCollider>();
  // Clears bit 5 of an all-ones mask, so layer 5 alone stops being an obstacle and the wall still
  // counts.
  level.graph->settings.obstacleLayers = ~(1 << 5);
  level.astar->Scan();
  EXPECT_EQ(level.graph->blockedCount(), wallNodes);
}

TEST(PathSearchTest, APathGoesAroundTheWallAndAWarmSearchReusesItsBuffers) {
  TestWorld world;
  WalledGrid level(world);
  PathSearch search;
  std::vector<Vector3> path;
  ASSERT_TRUE(search.Find(*level.graph, {-3.f, 0.f, 3.f}, {3.f, 0.f, 3.f}, path));
  // A straight answer would have two points and cross the wall, so at least one corner has to lie
  // between start and end.
  ASSERT_GE(path.size(), 3u);
  EXPECT_NEAR(path.back().x, 3.f, 1e-4f);
  EXPECT_NEAR(path.back().z, 3.f, 1e-4f);
  for (size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(level.graph->LineClear(path[i - 1], path[i])) << i;
  // The direct distance is 6. Going round (0, -8) costs about 11.4 each way, some 22.8 in all, so
  // 20 separates a detour from a path through the wall.
  EXPECT_GT(PathLength(path), 20.f);  // down past z = -8 and back

  // An unreachable goal (walled in) gives the way to the reachable node nearest to it.
  level.wall->transform()->set_position({0.f, 1.f, 0.f});
  // With its centre moved to z = 0 and a length of 20, the wall now runs from z = -10 to 10, the
  // grid's whole depth, and cuts it into two halves.
  level.wall->GetComponent<BoxCollider>()->set_size({0.5f, 2.f, 20.f});
  level.astar->Scan();
  ASSERT_TRUE(search.Find(*level.graph, {-3.f, 0.f, 3.f}, {3.f, 0.f, 3.f}, path));
  EXPECT_LT(path.back().x, 0.f);
}

TEST(PathSearchTest, TheQueueAnswersAFewRequestsPerFrameInOrderAndDropsCancelledOnes) {
  TestWorld world;
  WalledGrid level(world);
  level.astar->pathsPerFrame = 2;
  std::vector<AIPath*> agents;
  for (int i = 0; i < 5; ++i) {
    auto* ai = world.Add<AIPath>("Agent" + std::to_string(i));
    ai->canMove = false;
    ai->autoRepath = AIPath::AutoRepath::Never;
    ai->transform()->set_position({-3.f, 0.f, float(i)});
    ai->destination = {3.f, 0.f, float(i)};
    ai->SearchPath();
    agents.push_back(ai);
  }
  // Cancelling leaves the queued entry in place, which is why the count below is still 5; the
  // entry is dropped only when its turn comes.
  agents[1]->SetPath(nullptr);
  EXPECT_EQ(level.astar->pendingCount(), 5);
  level.astar->ProcessQueue();
  EXPECT_TRUE(agents[0]->hasPath());
  EXPECT_FALSE(agents[1]->hasPath());  // cancelled: skipped, and not counted against the budget
  EXPECT_TRUE(agents[2]->hasPath());
  EXPECT_TRUE(agents[3]->pathPending());
  // The first call answered agents 0 and 2 and passed over 1. This one has 3 and 4 left, exactly
  // its budget of two, and empties the queue.
  level.astar->ProcessQueue();
  EXPECT_TRUE(agents[4]->hasPath());
  EXPECT_FALSE(agents[1]->hasPath());
  EXPECT_EQ(level.astar->pendingCount(), 0);
}

TEST(PathSearchTest, AnAgentWalksAroundTheWallThenTheShorterWayAfterARescan) {
  TestWorld world;
  WalledGrid level(world);
  auto* ai = world.Add<AIPath>("Agent");
  ai->transform()->set_position({-3.f, 0.f, 3.f});
  ai->maxSpeed = 4.f;
  auto* goal = world.Spawn("Goal");
  goal->transform()->set_position({3.f, 0.f, 3.f});
  auto* setter = ai->gameObject()->AddComponent<AIDestinationSetter>();
  setter->target = goal->transform();

  float minZ = 3.f;
  for (int i = 0; i < 600 && !ai->reachedDestination(); ++i) {
    world.Frames(1);
    minZ = std::min(minZ, ai->transform()->position().z);
    // NodeAt gives -1 outside the grid and IsWalkable is false for it, so this also catches an
    // agent that leaves the grid.
    ASSERT_TRUE(level.graph->IsWalkable(level.graph->NodeAt(ai->transform()->position())));
  }
  ASSERT_TRUE(ai->reachedDestination());
  EXPECT_LT(minZ, -8.f);  // it went round the end of the wall

  // Back to the start; the wall goes and the graph is scanned again: the agent takes the straight way.
  ai->Teleport({-3.f, 0.f, 3.f});
  Object::DestroyImmediate(level.wall);
  level.astar->Scan();
  // The first walk left minZ below -8; without a fresh start value the check for the straight way
  // could not pass.
  minZ = 3.f;
  int frames = 0;
  for (; frames < 600 && !ai->reachedDestination(); ++frames) {
    world.Frames(1);
    minZ = std::min(minZ, ai->transform()->position().z);
  }
  ASSERT_TRUE(ai->reachedDestination());
  EXPECT_GT(minZ, 2.f);
  // At full speed the walk takes 6 / 4 = 1.5 seconds; the limit leaves room for slowing down but
  // not for the old detour.
  EXPECT_LT(frames, 150);  // 6 units at 4 per second, with the slowdown
}

TEST(PathSearchTest, StopModeHaltsWithinTheEndDistanceAndContinueModeWalksOn) {
  TestWorld world;
  struct Case {
    AIPath::CloseToDestinationMode mode;
    float expectedGap;
  };
  for (const Case& c : {Case{AIPath::CloseToDestinationMode::Stop, 2.f},
                        Case{AIPath::CloseToDestinationMode::ContinueToExactDestination, 0.f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto* ai = world.Add<AIPath>("Agent");
    ai->endReachedDistance = 2.f;
    ai->slowdownDistance = 0.f;
    ai->whenCloseToDestination = c.mode;
    ai->destination = {10.f, 0.f, 0.f};
    world.Seconds(5.f);
    // The agent starts at x = 0, so Stop should leave it near x = 8 and the other mode near x =
    // 10. Both must report arrival.
    EXPECT_NEAR(10.f - ai->transform()->position().x, c.expectedGap, 0.1f);
    EXPECT_TRUE(ai->reachedDestination());
    EXPECT_LT(ai->velocity().magnitude(), 0.01f);
    Object::DestroyImmediate(ai->gameObject());
  }
}

TEST(PathSearchTest, AStoppedOrDisabledAgentStandsAndForgetsItsPath) {
  TestWorld world;
  auto* ai = world.Add<AIPath>("Agent");
  ai->destination = {10.f, 0.f, 0.f};
  world.Frames(5);
  EXPECT_GT(ai->velocity().magnitude(), 1.f);
  ai->canMove = false;
  world.Frames(1);
  // Compared exactly: clearing canMove has to bring the speed to zero within one frame, not let it
  // fade out.
  EXPECT_EQ(ai->velocity().magnitude(), 0.f);
  const Vector3 held = ai->transform()->position();
  world.Frames(5);
  EXPECT_EQ(ai->transform()->position(), held);
  ai->set_enabled(false);
  EXPECT_FALSE(ai->hasPath());
  EXPECT_FALSE(ai->reachedDestination());
}

TEST(PathSearchTest, PatrolWalksItsTargetsInALoopAndSkipsDestroyedOnes) {
  TestWorld world;
  auto* ai = world.Add<AIPath>("Agent");
  ai->maxSpeed = 10.f;
  ai->slowdownDistance = 0.f;
  auto* patrol = ai->gameObject()->AddComponent<Patrol>();
  std::vector<GameObject*> points;
  for (float x : {5.f, 5.f, 0.f}) {
    GameObject* p = world.Spawn("P");
    // The list is still empty for the first point, so the three land at (5, 0, 0), (5, 0, 5) and
    // the origin. Only the last lies off the line x = 5.
    p->transform()->set_position({x, 0.f, x == 0.f ? 0.f : (points.empty() ? 0.f : 5.f)});
    points.push_back(p);
    patrol->targets.emplace_back(p->transform());
  }
  world.Seconds(1.f);
  EXPECT_GE(patrol->index(), 1);
  // The target list keeps its third entry, now a dead reference, so the patrol has to step from
  // index 1 back to 0.
  Object::DestroyImmediate(points[2]);
  world.Seconds(3.f);
  // Only the two live points are visited: the agent stays on x = 5.
  EXPECT_NEAR(ai->transform()->position().x, 5.f, 0.3f);
  EXPECT_NE(patrol->index(), 2);
}

TEST(PathSearchTest, GridSettingsAreReadFromTheSceneFileAndOldNameListsStillLoad) {
  TestWorld world;
  auto* astar = world.Add<AstarPath>("A*");
  Json in = Json::parse(R"({"grids": [{"name": "Yard", "width": 8, "depth": 4, "nodeSize": 2.0}]})");
  Archive reader(Archive::Mode::Read, in);
  astar->Serialize(reader);
  ASSERT_EQ(astar->data().graphs.size(), 1u);
  EXPECT_EQ(astar->data().graphs[0]->name(), "Yard");
  // The test itself never calls Scan, so loading must have sized the grid: 8 x 4 = 32 nodes.
  EXPECT_EQ(astar->data().graphs[0]->nodeCount(), 32);

  Json old = Json::parse(R"({"graphs": ["Grid Graph"]})");
  Archive oldReader(Archive::Mode::Read, old);
  astar->Serialize(oldReader);
  // Reading into the same component replaces the earlier graph instead of adding to it. An entry
  // that is only a name gets the default 64 x 64 grid.
  ASSERT_EQ(astar->data().graphs.size(), 1u);
  EXPECT_EQ(astar->data().graphs[0]->nodeCount(), 64 * 64);
}

}  // namespace engine::test
