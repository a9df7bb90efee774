#pragma once
// The path-finding kit's scene component, headless: it holds the navigation graphs, scans them
// from the scene's static colliders and answers the agents' path requests, a few per frame, in
// the order they came. The last one to wake is the active instance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class AIPath;
class Archive;

// A grid of square nodes on the horizontal plane at center.y. A node is blocked when a static (no
// Rigidbody), solid collider on the obstacle layers reaches into the band from climbHeight to agentHeight above
// the plane within agentRadius of the node; lower colliders (floors, steps) are walked over.
struct GridGraphSettings {
  std::string name = "Grid Graph";
  Vector3 center{};
  int width = 64;  // nodes along x
  int depth = 64;  // nodes along z
  float nodeSize = 1.f;
  int obstacleLayers = ~0;
  float climbHeight = 0.4f;
  float agentHeight = 2.f;
  float agentRadius = 0.4f;

  void Serialize(Archive& a);
};

class NavGraph {
 public:
  explicit NavGraph(std::string name = "Grid Graph") { settings.name = std::move(name); }
  const std::string& name() const { return settings.name; }
  int scanCount() const { return scans_; }

  GridGraphSettings settings;

  // The grid as of the last scan (all walkable before the first).
  int nodeCount() const { return static_cast<int>(walkable_.size()); }
  // The node under a point, or -1 outside the grid.
  int NodeAt(const Vector3& p) const;
  // The centre of a node, on the graph's plane.
  Vector3 NodePosition(int node) const;
  bool IsWalkable(int node) const { return node >= 0 && node < nodeCount() && walkable_[node]; }
  int blockedCount() const;
  // Every node on the straight line between two points is walkable.
  bool LineClear(const Vector3& a, const Vector3& b) const;

 private:
  friend class AstarPath;
  friend class PathSearch;
  friend struct AstarData;
  void Scan();
  void Resize();
  std::vector<uint8_t> walkable_;
  int scans_ = 0;
};

struct AstarData {
  std::vector<std::unique_ptr<NavGraph>> graphs;
  NavGraph* AddGraph(std::string name);
};

// Grid A* with buffers sized once per graph size: a warm search allocates nothing.
class PathSearch {
 public:
  // Writes the corner points from start to end into `out` (cleared first). The goal's node when it
  // is reachable, else the reachable node nearest to it; false when the start has no walkable node
  // near it (out then holds the straight segment).
  bool Find(const NavGraph& graph, const Vector3& start, const Vector3& end, std::vector<Vector3>& out);
  int expanded() const { return expanded_; }

 private:
  void Prepare(int nodes);
  int NearestWalkable(const NavGraph& graph, int node) const;
  std::vector<float> g_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> stamp_;   // g_ and parent_ are valid for this search when equal to search_
  std::vector<uint32_t> closed_;  // closed in this search when equal to search_
  std::vector<std::pair<float, int32_t>> open_;
  std::vector<int32_t> chain_;
  uint32_t search_ = 0;
  int expanded_ = 0;
};

class AstarPath : public MonoBehaviour {
 public:
  // Null when no instance is alive.
  static AstarPath* active() { return active_.get(); }

  AstarData& data() { return data_; }
  // Scans one graph (must be one of this instance's), or every graph when none is given.
  void Scan(NavGraph* graph = nullptr);
  int scanCount() const { return scans_; }

  // Searches answered per frame; the rest wait in order for the next frames.
  int pathsPerFrame = 32;

  // Queues a search for the agent; its earlier pending one (if any) is dropped.
  void QueueRequest(AIPath* agent, uint32_t ticket);
  int pendingCount() const { return queued_; }
  // Answers up to pathsPerFrame requests now (the frame's Update does the same).
  void ProcessQueue();

  void Serialize(Archive& a) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Request {
    Ref<AIPath> agent;
    uint32_t ticket = 0;
  };
  AstarData data_;
  int scans_ = 0;
  bool scannedOnce_ = false;
  PathSearch search_;
  std::vector<Request> ring_;  // a ring of queued requests, grown when full
  size_t head_ = 0;
  int queued_ = 0;
  static inline Ref<AstarPath> active_;
};

}  // namespace engine
