/*
 * Builds grids of walkable nodes from the level's static colliders and answers agents' path
 * requests on them. Update scans once if nobody has, then ProcessQueue takes requests in the order
 * they came, up to pathsPerFrame answers a frame. PathSearch::Find runs A* on the first graph,
 * cuts the result down to its corners with LineClear, and the points go back through OnPathFound
 * with the scan count, by which agents notice a later rescan. The node arrays are sized from the
 * settings, so changed settings need Resize or Scan before the grid is used again.
 */
#include "engine/pathfinding/AstarPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/pathfinding/AIDestinationSetter.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/Patrol.h"
#include "engine/physics/Physics.h"

namespace engine {

void GridGraphSettings::Serialize(Archive& a) {
  a("name", name);
  a("center", center);
  a("width", width);
  a("depth", depth);
  a("nodeSize", nodeSize);
  a("obstacleLayers", obstacleLayers);
  a("climbHeight", climbHeight);
  a("agentHeight", agentHeight);
  a("agentRadius", agentRadius);
}

// ---- the grid

void NavGraph::Resize() {
  GridGraphSettings& s = settings;
  // Written as !(nodeSize > 0) so NaN is refused too. The settings themselves are overwritten
  // below, since the index arithmetic elsewhere reads them.
  if (s.width < 1 || s.depth < 1 || s.width > 4096 || s.depth > 4096 || !(s.nodeSize > 0.f)) {
    Debug::LogError("NavGraph '" + s.name + "': a grid of " + std::to_string(s.width) + " x " +
                    std::to_string(s.depth) + " nodes of size " + std::to_string(s.nodeSize) +
                    " cannot be built; it is 1 x 1 of size 1");
    s.width = s.depth = 1;
    s.nodeSize = 1.f;
  }
  walkable_.assign(static_cast<size_t>(s.width) * s.depth, 1);
}

int NavGraph::NodeAt(const Vector3& p) const {
  const GridGraphSettings& s = settings;
  if (walkable_.empty()) return -1;
  // Position in nodes from the grid's low corner: with width 10, size 1 and centre 0, x = -4.3
  // gives 0.7, so column 0.
  const float fx = (p.x - s.center.x) / s.nodeSize + s.width * 0.5f;
  const float fz = (p.z - s.center.z) / s.nodeSize + s.depth * 0.5f;
  // Tested before the cast, which cuts towards zero and would turn -0.3 into column 0. NaN fails
  // here too.
  if (!(fx >= 0.f && fz >= 0.f)) return -1;
  const int x = static_cast<int>(fx), z = static_cast<int>(fz);
  if (x >= s.width || z >= s.depth) return -1;
  return z * s.width + x;
}

Vector3 NavGraph::NodePosition(int node) const {
  const GridGraphSettings& s = settings;
  const int x = node % s.width, z = node / s.width;
  return {s.center.x + (x + 0.5f - s.width * 0.5f) * s.nodeSize, s.center.y,
          s.center.z + (z + 0.5f - s.depth * 0.5f) * s.nodeSize};
}

int NavGraph::blockedCount() const {
  return static_cast<int>(std::count(walkable_.begin(), walkable_.end(), uint8_t{0}));
}

bool NavGraph::LineClear(const Vector3& a, const Vector3& b) const {
  // Every cell the segment passes through, in order (a grid walk, no sampling gaps).
  const GridGraphSettings& s = settings;
  const float ox = s.center.x - s.width * 0.5f * s.nodeSize, oz = s.center.z - s.depth * 0.5f * s.nodeSize;
  const float ax = (a.x - ox) / s.nodeSize, az = (a.z - oz) / s.nodeSize;
  const float bx = (b.x - ox) / s.nodeSize, bz = (b.z - oz) / s.nodeSize;
  int x = static_cast<int>(std::floor(ax)), z = static_cast<int>(std::floor(az));
  const int x1 = static_cast<int>(std::floor(bx)), z1 = static_cast<int>(std::floor(bz));
  // Off the grid counts as blocked, so a line that leaves it is not clear.
  const auto free = [&](int cx, int cz) {
    return cx >= 0 && cz >= 0 && cx < s.width && cz < s.depth && walkable_[static_cast<size_t>(cz) * s.width + cx];
  };
  if (!free(x, z)) return false;
  const float dx = bx - ax, dz = bz - az;
  const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  const float inf = std::numeric_limits<float>::infinity();
  const float deltaX = dx != 0.f ? std::fabs(1.f / dx) : inf, deltaZ = dz != 0.f ? std::fabs(1.f / dz) : inf;
  // Fractions of the segment at which the next column and row borders are crossed. From x 0.5 to
  // 2.5, deltaX is 0.5 and tMaxX 0.25, so borders come at 0.25 and 0.75. A line along one axis has
  // infinity for the other and takes no step that way.
  float tMaxX = dx != 0.f ? ((stepX > 0 ? (x + 1 - ax) : (ax - x)) * deltaX) : inf;
  float tMaxZ = dz != 0.f ? ((stepZ > 0 ? (z + 1 - az) : (az - z)) * deltaZ) : inf;
  for (int guard = 0; (x != x1 || z != z1) && guard < s.width + s.depth + 2; ++guard) {
    if (std::fabs(tMaxX - tMaxZ) < 1e-6f) {
      // Through a corner: both side cells must be free too (no squeezing past a diagonal gap).
      if (!free(x + stepX, z) || !free(x, z + stepZ)) return false;
      x += stepX;
      z += stepZ;
      tMaxX += deltaX;
      tMaxZ += deltaZ;
    } else if (tMaxX < tMaxZ) {
      x += stepX;
      tMaxX += deltaX;
    } else {
      z += stepZ;
      tMaxZ += deltaZ;
    }
    if (!free(x, z)) return false;
  }
  return true;
}

void NavGraph::Scan() {
  ++scans_;
  // Clears the old marks and may replace the settings, so the sizes below are read after it.
  Resize();
  const GridGraphSettings& s = settings;
  const float halfW = s.width * s.nodeSize * 0.5f, halfD = s.depth * s.nodeSize * 0.5f;
  // Colliders must reach into this band to block: tops at or below climbHeight are stepped over,
  // bottoms at or above agentHeight passed under.
  const float low = s.center.y + s.climbHeight, high = s.center.y + s.agentHeight;
  if (!(high > low)) return;
  const Vector3 middle{s.center.x, (low + high) * 0.5f, s.center.z};
  // Wider by agentRadius so a collider just outside the grid still blocks nodes near the edge.
  const Vector3 half{halfW + s.agentRadius, (high - low) * 0.5f, halfD + s.agentRadius};
  for (Collider* c : Physics::OverlapBox(middle, half, Quaternion::identity(), s.obstacleLayers,
                                         QueryTriggerInteraction::Ignore)) {
    // Colliders on bodies (characters, crates, projectiles) move: only static ones make the layout.
    if (c->FindAttachedRigidbody()) continue;
    const Bounds b = c->bounds();
    if (b.max().y <= low || b.min().y >= high) continue;
    const Vector3 mn = b.min(), mx = b.max();
    // Nodes whose centre lies within agentRadius of the box.
    const auto first = [&](float v, float origin, float halfSize) {
      // With 10 columns of size 1 centred on 0, a box from 0 to 1 and radius 0.7, first gives
      // column 4 (centre -0.5) and last gives 6 (centre 1.5).
      return static_cast<int>(std::floor((v - s.agentRadius - origin + halfSize) / s.nodeSize - 0.5f)) + 1;
    };
    const auto last = [&](float v, float origin, float halfSize) {
      return static_cast<int>(std::floor((v + s.agentRadius - origin + halfSize) / s.nodeSize - 0.5f));
    };
    // A box wholly off the grid leaves the clamped range empty, and the loops do nothing.
    const int x0 = std::max(0, first(mn.x, s.center.x, halfW)), x1 = std::min(s.width - 1, last(mx.x, s.center.x, halfW));
    const int z0 = std::max(0, first(mn.z, s.center.z, halfD)), z1 = std::min(s.depth - 1, last(mx.z, s.center.z, halfD));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) walkable_[static_cast<size_t>(z) * s.width + x] = 0;
  }
}

// The graph stays owned by graphs; the returned pointer holds while its entry exists, even when
// the vector grows.
NavGraph* AstarData::AddGraph(std::string name) {
  graphs.push_back(std::make_unique<NavGraph>(std::move(name)));
  graphs.back()->Resize();
  return graphs.back().get();
}

// ---- the search

void PathSearch::Prepare(int nodes) {
  const size_t n = static_cast<size_t>(nodes);
  // A stamp equal to search_ marks a node's data as the present search's, so raising search_
  // discards the last search without clearing the arrays. They are rebuilt when the node count
  // changes.
  if (g_.size() != n) {
    g_.assign(n, 0.f);
    parent_.assign(n, -1);
    stamp_.assign(n, 0);
    closed_.assign(n, 0);
    open_.reserve(n);
    chain_.reserve(n);
    search_ = 0;
  }
  if (++search_ == 0) {  // wrapped: every old stamp could match again
    std::fill(stamp_.begin(), stamp_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    search_ = 1;
  }
}

// Goes outwards in square rings, up to 8 nodes, and takes the closest node of the first ring that
// has one. A corner of ring 3, 4.24 nodes off, thus wins over a node 4 off in ring 4.
int PathSearch::NearestWalkable(const NavGraph& graph, int node) const {
  if (graph.IsWalkable(node)) return node;
  if (node < 0) return -1;
  const int w = graph.settings.width, d = graph.settings.depth;
  const int cx = node % w, cz = node / w;
  for (int r = 1; r <= 8; ++r) {
    int best = -1;
    float bestD = 1e30f;
    for (int z = cz - r; z <= cz + r; ++z)
      for (int x = cx - r; x <= cx + r; ++x) {
        if (std::max(std::abs(x - cx), std::abs(z - cz)) != r || x < 0 || z < 0 || x >= w || z >= d) continue;
        const int n = z * w + x;
        const float dd = float((x - cx) * (x - cx) + (z - cz) * (z - cz));
        if (graph.IsWalkable(n) && dd < bestD) best = n, bestD = dd;
      }
    if (best >= 0) return best;
  }
  return -1;
}

bool PathSearch::Find(const NavGraph& graph, const Vector3& start, const Vector3& end, std::vector<Vector3>& out) {
  out.clear();
  expanded_ = 0;
  const int startNode = NearestWalkable(graph, graph.NodeAt(start));
  // No node to start from: the path is the straight line, and false tells the caller so.
  if (startNode < 0) {
    out.push_back(start);
    out.push_back(end);
    return false;
  }
  const int wantedNode = graph.NodeAt(end);
  const int goalNode = NearestWalkable(graph, wantedNode);
  Prepare(graph.nodeCount());

  const GridGraphSettings& s = graph.settings;
  const int w = s.width, d = s.depth;
  // With no walkable node near the destination the start stands in as goal. Its heuristic is 0,
  // nothing beats that, and the path ends at the start node.
  const int goal = goalNode >= 0 ? goalNode : startNode;
  const int gx = goal % w, gz = goal / w;
  const float ns = s.nodeSize;
  // Octile distance in whole nodes, from a node's column and row.
  const auto heuristicAt = [&](int x, int z) {
    const int dx = std::abs(x - gx), dz = std::abs(z - gz);
    // 5 columns and 2 rows away costs 5.83 nodes: 3 straight steps and 2 diagonal ones.
    return ns * (static_cast<float>(std::max(dx, dz)) + 0.41421356f * static_cast<float>(std::min(dx, dz)));
  };
  const auto heuristic = [&](int n) { return heuristicAt(n % w, n / w); };
  // Among paths of equal length, prefer nodes nearer the goal: far fewer nodes are opened on open ground.
  const float kTieBreak = 1.f + 1.f / static_cast<float>(w + d);
  // Standard heaps put the largest first; this reversed order brings up the lowest estimate.
  const auto later = [](const std::pair<float, int32_t>& a, const std::pair<float, int32_t>& b) {
    return a.first > b.first;
  };

  open_.clear();
  g_[startNode] = 0.f;
  parent_[startNode] = -1;
  stamp_[startNode] = search_;
  open_.push_back({heuristic(startNode), startNode});
  // The closed node nearest the goal by heuristic, so a goal that is cut off still gets a path
  // towards it.
  int reached = startNode;
  float reachedH = heuristic(startNode);
  // Entries 0 to 3 are straight steps and 4 to 7 diagonal; the k >= 4 tests below rely on this
  // order.
  static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const int n = open_.back().second;
    open_.pop_back();
    // A node is pushed again when a cheaper way to it is found, so its costlier copies turn up
    // after it was closed.
    if (closed_[n] == search_) continue;
    closed_[n] = search_;
    ++expanded_;
    const int x = n % w, z = n / w;
    const float h = heuristicAt(x, z);
    if (h < reachedH) reached = n, reachedH = h;
    if (n == goalNode) break;
    const float here = g_[n];
    const uint8_t* walkable = graph.walkable_.data();
    const bool inside = x > 0 && z > 0 && x < w - 1 && z < d - 1;  // every neighbour on the grid
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kDx[k], nz = z + kDz[k];
      if (!inside && (nx < 0 || nz < 0 || nx >= w || nz >= d)) continue;
      const int m = nz * w + nx;
      if (!walkable[m] || closed_[m] == search_) continue;
      // No cutting corners: a diagonal step needs both sides free.
      if (k >= 4 && (!walkable[z * w + nx] || !walkable[nz * w + x])) continue;
      const float cost = here + (k >= 4 ? 1.41421356f : 1.f) * ns;
      // g_ counts under the present stamp; otherwise it is left from an earlier search.
      if (stamp_[m] == search_ && g_[m] <= cost) continue;
      stamp_[m] = search_;
      g_[m] = cost;
      parent_[m] = n;
      // On a 64 x 64 grid the factor is 1.0078. The estimate can then exceed the true cost, so a
      // path may be slightly longer than the shortest.
      open_.push_back({cost + heuristicAt(nx, nz) * kTieBreak, m});
      std::push_heap(open_.begin(), open_.end(), later);
    }
  }

  chain_.clear();
  for (int n = reached; n >= 0; n = parent_[n]) chain_.push_back(n);
  std::reverse(chain_.begin(), chain_.end());
  // The exact destination closes the path when it lies on the node that was reached.
  const Vector3 last = (reached == wantedNode) ? Vector3{end.x, s.center.y, end.z} : graph.NodePosition(reached);
  // Corners only: from each kept point, the farthest node still in a straight free line.
  Vector3 anchor{start.x, s.center.y, start.z};
  out.push_back(start);
  size_t i = 1;
  while (i < chain_.size()) {
    // Taken without a line test, so each round advances by at least one node.
    size_t j = i;
    // The last node in a straight free line ends the path at once (the usual case on open ground).
    if (graph.LineClear(anchor, graph.NodePosition(chain_.back()))) j = chain_.size() - 1;
    while (j + 1 < chain_.size() && graph.LineClear(anchor, graph.NodePosition(chain_[j + 1]))) ++j;
    // The chain is used up; last is added after the loop in place of its node's centre.
    if (j + 1 == chain_.size()) break;
    // If nodes 1 to 4 lie in a clear line from the anchor and 5 does not, 4 is kept and the next
    // round starts at 5.
    anchor = graph.NodePosition(chain_[j]);
    out.push_back(anchor);
    i = j + 1;
  }
  out.push_back(last);
  return true;
}

// ---- the component

void AstarPath::Scan(NavGraph* graph) {
  if (graph) {
    const bool ours = std::any_of(data_.graphs.begin(), data_.graphs.end(),
                                  [graph](const auto& g) { return g.get() == graph; });
    if (!ours) {
      Debug::LogError("AstarPath.Scan: the graph is not one of this instance's graphs");
      return;
    }
    graph->Scan();
  } else {
    for (auto& g : data_.graphs) g->Scan();
  }
  // Agents compare this count with the one their path came with. A refused graph returns earlier
  // and so causes no new searches.
  ++scans_;
  scannedOnce_ = true;
}

void AstarPath::QueueRequest(AIPath* agent, uint32_t ticket) {
  if (static_cast<size_t>(queued_) == ring_.size()) {
    // Full: unroll into a larger ring.
    std::vector<Request> grown(std::max<size_t>(16, ring_.size() * 2));
    // Copied in queue order: with head_ 5 of 16, slots 5 to 15 come first, then 0 to 4.
    for (int k = 0; k < queued_; ++k) grown[k] = ring_[(head_ + k) % ring_.size()];
    ring_ = std::move(grown);
    head_ = 0;
  }
  ring_[(head_ + queued_) % ring_.size()] = Request{agent, ticket};
  ++queued_;
}

void AstarPath::ProcessQueue() {
  static thread_local std::vector<Vector3> points;
  NavGraph* graph = data_.graphs.empty() ? nullptr : data_.graphs.front().get();
  int answered = 0;
  while (queued_ > 0 && answered < pathsPerFrame) {
    Request r = ring_[head_];
    ring_[head_] = Request{};
    head_ = (head_ + 1) % ring_.size();
    --queued_;
    AIPath* agent = r.agent.get();
    if (!agent || !agent->pathPending()) continue;  // gone, or its request was cancelled
    // Position and destination are read now, not when the request was made.
    const Vector3 from = agent->transform()->position();
    if (graph) {
      search_.Find(*graph, from, agent->destination, points);
    } else {
      points.clear();
      points.push_back(from);
      points.push_back(agent->destination);
    }
    agent->OnPathFound(r.ticket, points, scans_);
    ++answered;
  }
}

void AstarPath::Serialize(Archive& a) {
  // Graphs by name ({"graphs": ["Grid Graph"]}) and the grid settings of each ({"grids": [{...}]}).
  std::vector<std::string> names;
  std::vector<GridGraphSettings> grids;
  for (const auto& g : data_.graphs) {
    names.push_back(g->name());
    grids.push_back(g->settings);
  }
  a("graphs", names);
  a("grids", grids);
  a("pathsPerFrame", pathsPerFrame);
  if (a.reading()) {
    // Pointers to the previous graphs become invalid here.
    data_.graphs.clear();
    if (a.Has("grids")) {
      for (auto& s : grids) {
        NavGraph* g = data_.AddGraph(s.name);
        g->settings = std::move(s);
        // AddGraph sized the nodes before these settings were in place, so they are sized again.
        g->Resize();
      }
    } else {
      for (auto& n : names) data_.AddGraph(std::move(n));
    }
  }
}

void AstarPath::Awake() { active_ = this; }

void AstarPath::Update() {
  // The level's layout is read once it stands, unless someone scanned already.
  if (!scannedOnce_) Scan();
  // Follows the scan so that first-frame requests meet a grid with its obstacles.
  ProcessQueue();
}

void AstarPath::OnDestroy() {
  // A newer instance may have taken over and must stay active.
  if (active_.get() == this) active_ = nullptr;
}

void RegisterPathfindingTypes() {
  TypeRegistry::Register<AstarPath>("AstarPath");
  TypeRegistry::Register<AIPath>("AIPath");
  TypeRegistry::Register<AIDestinationSetter>("AIDestinationSetter");
  TypeRegistry::Register<Patrol>("Patrol");
}

}  // namespace engine
