#pragma once
// The physics area's state (physics internals): enabled colliders in a uniform grid, the
// registered bodies, the current contact pairs, the fixed-step simulation and its messages.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/physics/Geometry.h"

namespace engine {
class Collider;
class Component;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace engine::physics_detail {

struct Proxy {
  Collider* collider = nullptr;  // null: a free slot
  Shape shape;
  Vector3 min, max;      // world AABB of the shape
  int cell0[3] = {0, 0, 0};
  int cell1[3] = {-1, -1, -1};
  enum class Place : uint8_t { None, Grid, Large } place = Place::None;
  bool queued = false;     // on the list of proxies to re-read at the next sync
  bool bodyStale = false;  // the hierarchy changed: `body` is looked up again
  bool trigger = false;    // the collider's trigger flag as last read
  int layer = 0;           // its object's layer as last read
  int layerSlot = -1;      // place in its layer's list while placed
  Rigidbody* body = nullptr;
  uint32_t mark = 0;
  int id = 0;  // the collider's instance id
  int nextOnTransform = -1;  // the next proxy on the same transform
  Transform* transform = nullptr;
};

class PhysicsWorld {
 public:
  // The one world of the process; installs the fixed-step hook and the reset handler once.
  static PhysicsWorld& Get();

  // Settings.
  Vector3 gravity;
  bool queriesHitTriggers = true;
  float bounceThreshold = 2.f;
  uint32_t ignoreLayers[32] = {};
  static constexpr float kContactOffset = 0.01f;
  static constexpr float kCellSize = 4.f;

  void AddCollider(Collider* c);
  // Ends the collider's pairs (OnTriggerExit / OnCollisionExit) and drops it.
  void RemoveCollider(Collider* c, bool sendExits);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  // Re-reads the proxies whose transform, shape or body changed since the last sync; nothing
  // else is visited.
  void Sync();
  // The body the collider moves with, as of its proxy (looked up when the hierarchy changed).
  Rigidbody* BodyOf(const Collider* c);
  const Proxy& proxy(int i) const { return proxies_[i]; }

  // Calls f(Proxy&) once for each proxy whose AABB meets [mn, mx] (after Sync).
  template <class F>
  // Cells holding none of `layers` are skipped (f still filters what it gets).
  void ForEachInBox(const Vector3& mn, const Vector3& mx, F&& f, uint32_t layers = ~0u);
  // Calls f(Proxy&) for proxies near the ray in order of distance, cell by cell, until the
  // traversal passes `best` (which f may lower) or maxDistance.
  template <class F>
  void ForEachOnRay(const Vector3& origin, const Vector3& dir, float maxDistance, const float& best, F&& f,
                    uint32_t layers = ~0u);
  // A finite length that takes a query from `origin` past every collider.
  float ReachFrom(const Vector3& origin) const;

  void Step();
  void Reset();

 private:
  PhysicsWorld();

  enum class Kind : uint8_t { Trigger, Collision };
  enum class Msg : uint8_t { Enter, Stay, Exit };
  struct Pair {
    uint64_t key = 0;
    Ref<Collider> a, b;  // a has the lower instance id
    Kind kind = Kind::Trigger;
    enum class State : uint8_t { Free, Live, Ending, Leaving } state = State::Free;
    bool enteredA = false, enteredB = false;
    uint64_t seen = 0;
    uint32_t gen = 0;
    // The latest contact, seen from a: normal from b to a, relative velocity vB - vA.
    Vector3 point, normal, relVel;
    float separation = 0.f;
  };
  struct PairRef {
    int index;
    uint32_t gen;
  };
  struct Found {
    int pa, pb;  // proxies
    Kind kind;
    Contact contact;  // collisions: normal from pb to pa
    Vector3 relVel;   // velocity of pb's body minus pa's
  };

  void Place(Proxy& p);
  void Unplace(Proxy& p, int index);
  void Refresh(Proxy& p, int index);
  void RefreshPlace(Proxy& p, int index);
  void Queue(int index);
  // Queues every proxy at or below t; clears the flag of subtrees found without one.
  bool QueueBelow(Transform* t, bool bodyStale);
  // Looks the body up again for every proxy at or below t.
  void RebindBelow(Transform* t);
  static void TransformMoved(Transform* t, bool reparented);
  static uint64_t CellKey(int x, int y, int z);
  void CellRange(const Vector3& mn, const Vector3& mx, int c0[3], int c1[3]) const;
  bool LayersCollide(int l1, int l2) const { return !((ignoreLayers[l1] >> l2) & 1u); }

  void Integrate(float dt);
  void RefreshBodyProxies();
  // The end of a continuous body's motion: short of the first collider its round colliders would
  // meet on the way, else `to`.
  Vector3 SweepMotion(const Rigidbody* rb, const Vector3& from, const Vector3& to);
  void Detect(std::vector<Found>& found);
  void Resolve(const std::vector<Found>& found);
  void UpdatePairs(const std::vector<Found>& found);
  int NewPair(uint64_t key, Collider* a, Collider* b, Kind kind);
  void FreePair(int index);
  void Dispatch(PairRef ref, Msg msg, Pair::State expected);
  void SendExitNow(int index);
  void FlushLeaving();
  template <class Call>
  void Deliver(Collider* self, Call&& call);
  Collision MakeCollision(const Pair& p, bool sideB, Msg msg);

  std::vector<Proxy> proxies_;
  std::vector<int> freeProxies_;
  std::vector<int> large_;
  int liveProxies_ = 0;
  // Each cell is a list of fixed-size chunks from one shared pool (the head chunk, the only one
  // that may be part full; -1: empty): crowds moving between cells reuse freed chunks instead of
  // growing per-cell arrays.
  struct CellChunk {
    static constexpr int kSize = 14;
    int count;
    int next;
    int proxies[kSize];
  };
  struct Cell {
    int head = -1;
    uint32_t layers = 0;  // the layers of the proxies in it, one bit each
  };
  // Open addressing over a power-of-two table: the grid is looked up many times a step. Cells are
  // never removed; the table grows (doubling) only when new ground is first used.
  class CellMap {
   public:
    Cell* Find(uint64_t key) {
      if (slots_.empty()) return nullptr;
      for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return &slots_[i].cell;
        if (slots_[i].key == kEmpty) return nullptr;
      }
    }
    Cell& operator[](uint64_t key) {
      if ((count_ + 1) * 2 > slots_.size()) Grow();
      for (size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return slots_[i].cell;
        if (slots_[i].key == kEmpty) {
          slots_[i].key = key;
          ++count_;
          return slots_[i].cell;
        }
      }
    }
    void clear() {
      slots_.clear();
      count_ = 0;
      shift_ = 63;
    }

   private:
    static constexpr uint64_t kEmpty = ~0ull;  // no cell key has every bit set
    struct Slot {
      uint64_t key = kEmpty;
      Cell cell;
    };
    // The top bits of the product: every part of the key (x, y and z) reaches them, where the low
    // bits of the table's size would drop the x part and pile whole rows onto one slot.
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Grow() {
      std::vector<Slot> old;
      old.swap(slots_);
      slots_.resize(old.empty() ? 256 : old.size() * 2);
      shift_ = 64 - __builtin_ctzll(slots_.size());
      count_ = 0;
      for (const Slot& s : old)
        if (s.key != kEmpty) (*this)[s.key] = s.cell;
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 63;
  };
  CellMap cells_;
  // The live pairs by key: open addressing with backward-shift deletion, so pairs that come and go
  // every step allocate nothing once the table has grown to the level's most pairs at once.
  class PairIndex {
   public:
    // The pair index of a key, or -1.
    int Find(uint64_t key) const {
      if (slots_.empty()) return -1;
      for (size_t i = Home(key);; i = Next(i)) {
        const Slot& s = slots_[i];
        if (s.value < 0) return -1;
        if (s.key == key) return s.value;
      }
    }
    void Set(uint64_t key, int value) {
      if ((count_ + 1) * 2 > slots_.size()) Grow();
      for (size_t i = Home(key);; i = Next(i)) {
        Slot& s = slots_[i];
        if (s.value < 0) {
          s = {key, value};
          ++count_;
          return;
        }
        if (s.key == key) {
          s.value = value;
          return;
        }
      }
    }
    void Erase(uint64_t key) {
      if (slots_.empty()) return;
      size_t i = Home(key);
      for (;; i = Next(i)) {
        if (slots_[i].value < 0) return;
        if (slots_[i].key == key) break;
      }
      // Pull later entries of the run back into the hole, unless they sit at or after their home.
      for (size_t j = Next(i);; j = Next(j)) {
        if (slots_[j].value < 0) break;
        const size_t home = Home(slots_[j].key);
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
      }
      slots_[i].value = -1;
      --count_;
    }
    bool empty() const { return count_ == 0; }
    void clear() {
      for (Slot& s : slots_) s.value = -1;
      count_ = 0;
    }

   private:
    struct Slot {
      uint64_t key = 0;
      int value = -1;  // -1: empty
    };
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void Grow() {
      std::vector<Slot> old;
      old.swap(slots_);
      slots_.resize(old.empty() ? 64 : old.size() * 2);
      shift_ = 64 - __builtin_ctzll(slots_.size());
      count_ = 0;
      for (const Slot& s : old)
        if (s.value >= 0) Set(s.key, s.value);
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
    int shift_ = 63;
  };
  // The placed proxies of each layer: a query for a few rare layers (the player's) visits those
  // instead of every cell of its box.
  std::vector<int> layerProxies_[32];
  std::vector<CellChunk> cellChunks_;
  int freeCellChunk_ = -1;
  Vector3 gridMin_, gridMax_;
  bool gridEmpty_ = true;
  uint32_t mark_ = 0;
  std::vector<int> queued_;

  std::vector<Rigidbody*> bodies_;

  std::vector<Pair> pairs_;
  std::vector<int> freePairs_;
  PairIndex pairIndex_;
  std::vector<int> leaving_;
  int dispatchDepth_ = 0;
  uint64_t stepId_ = 0;

  // Per-step scratch.
  std::vector<Found> found_;
  std::vector<Vector3> stepVelocity_;
  std::vector<Vector3> correction_;
  // (body index, proxy) of every placed proxy with a body, sorted; rebuilt only after a change.
  std::vector<std::pair<int, int>> bodyProxies_;
  // Placed triggers without a body: the only colliders a kinematic body's solid shape can report.
  std::vector<int> staticTriggers_;
  bool bodyProxiesStale_ = true;
  std::vector<PairRef> exits_, enters_, stays_;
  std::vector<PairRef> exitsRun_, entersRun_, staysRun_;
};

template <class F>
void PhysicsWorld::ForEachInBox(const Vector3& mn, const Vector3& mx, F&& f, uint32_t layers) {
  ++mark_;
  auto meets = [&](const Proxy& p) {
    return p.min.x <= mx.x && p.max.x >= mn.x && p.min.y <= mx.y && p.max.y >= mn.y && p.min.z <= mx.z &&
           p.max.z >= mn.z;
  };
  const Vector3 lo = Vector3::Max(mn, gridMin_), hi = Vector3::Min(mx, gridMax_);
  const bool inGrid = !gridEmpty_ && lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
  int c0[3] = {0, 0, 0}, c1[3] = {-1, -1, -1};
  if (inGrid) CellRange(lo, hi, c0, c1);
  const double cellCount =
      inGrid ? double(c1[0] - c0[0] + 1) * double(c1[1] - c0[1] + 1) * double(c1[2] - c0[2] + 1) : 0.0;
  if (layers != ~0u) {
    size_t asked = 0;
    for (uint32_t m = layers; m; m &= m - 1) asked += layerProxies_[__builtin_ctz(m)].size();
    if (double(asked) < cellCount) {
      for (uint32_t m = layers; m; m &= m - 1)
        for (int i : layerProxies_[__builtin_ctz(m)])
          if (meets(proxies_[i])) f(proxies_[i]);
      return;
    }
  }
  for (int i : large_)
    if (meets(proxies_[i])) f(proxies_[i]);
  if (!inGrid) return;
  if (cellCount > double(liveProxies_)) {
    for (Proxy& p : proxies_)
      if (p.collider && p.place == Proxy::Place::Grid && meets(p)) f(p);
    return;
  }
  for (int x = c0[0]; x <= c1[0]; ++x)
    for (int y = c0[1]; y <= c1[1]; ++y)
      for (int z = c0[2]; z <= c1[2]; ++z) {
        const Cell* cell = cells_.Find(CellKey(x, y, z));
        if (!cell || !(cell->layers & layers)) continue;
        for (int c = cell->head; c >= 0; c = cellChunks_[c].next)
          for (int k = 0; k < cellChunks_[c].count; ++k) {
            Proxy& p = proxies_[cellChunks_[c].proxies[k]];
            if (p.mark == mark_) continue;
            p.mark = mark_;
            if (meets(p)) f(p);
          }
      }
}

template <class F>
void PhysicsWorld::ForEachOnRay(const Vector3& origin, const Vector3& dir, float maxDistance, const float& best,
                                F&& f, uint32_t layers) {
  ++mark_;
  for (int i : large_) f(proxies_[i]);
  if (gridEmpty_) return;
  // Clip the ray to the grid's bounds.
  float t0 = 0.f, t1 = maxDistance;
  for (int a = 0; a < 3; ++a) {
    const float o = a == 0 ? origin.x : (a == 1 ? origin.y : origin.z);
    const float d = a == 0 ? dir.x : (a == 1 ? dir.y : dir.z);
    const float lo = a == 0 ? gridMin_.x : (a == 1 ? gridMin_.y : gridMin_.z);
    const float hi = a == 0 ? gridMax_.x : (a == 1 ? gridMax_.y : gridMax_.z);
    if (d == 0.f) {
      if (o < lo || o > hi) return;
      continue;
    }
    float ta = (lo - o) / d, tb = (hi - o) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return;
  }
  const Vector3 start = origin + dir * t0;
  int cell[3], step[3];
  float tMax[3], tDelta[3];
  int c0[3], c1[3];
  CellRange(start, start, c0, c1);
  int g0[3], g1[3];
  CellRange(gridMin_, gridMax_, g0, g1);
  for (int a = 0; a < 3; ++a) {
    cell[a] = std::clamp(c0[a], g0[a], g1[a]);
    const float d = a == 0 ? dir.x : (a == 1 ? dir.y : dir.z);
    const float o = a == 0 ? origin.x : (a == 1 ? origin.y : origin.z);
    if (d > 0.f) {
      step[a] = 1;
      tMax[a] = ((static_cast<float>(cell[a]) + 1.f) * kCellSize - o) / d;
      tDelta[a] = kCellSize / d;
    } else if (d < 0.f) {
      step[a] = -1;
      tMax[a] = (static_cast<float>(cell[a]) * kCellSize - o) / d;
      tDelta[a] = -kCellSize / d;
    } else {
      step[a] = 0;
      tMax[a] = std::numeric_limits<float>::infinity();
      tDelta[a] = std::numeric_limits<float>::infinity();
    }
  }
  for (int guard = 0; guard < (1 << 22); ++guard) {
    const Cell* here = cells_.Find(CellKey(cell[0], cell[1], cell[2]));
    if (here && (here->layers & layers)) {
      for (int c = here->head; c >= 0; c = cellChunks_[c].next)
        for (int k = 0; k < cellChunks_[c].count; ++k) {
          Proxy& p = proxies_[cellChunks_[c].proxies[k]];
          if (p.mark == mark_) continue;
          p.mark = mark_;
          f(p);
        }
    }
    const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
    const float exitT = tMax[a];
    if (exitT >= best || exitT > t1) return;
    cell[a] += step[a];
    if (cell[a] < g0[a] || cell[a] > g1[a]) return;
    tMax[a] += tDelta[a];
  }
}

}  // namespace engine::physics_detail
