/*
 * Keeps collider bounds in a uniform grid and runs the fixed-step simulation over it. A registered
 * collider has a proxy caching its world shape, layer and body; a move only queues the proxy, and
 * Sync refreshes what is queued. A step moves the bodies, syncs again, collects touching shapes,
 * separates the solid ones, then compares the touches with the pairs of the step before to send
 * exit, enter and stay messages, in that order. Handlers may remove colliders while messages run,
 * so pairs are addressed by index and generation, and some exits wait for the running message.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

// A collider covering up to this many cells is listed in each of them; a bigger one goes to
// large_. 4x4x4 cells (64) still fit, 5x4x4 (80) do not.
constexpr int kMaxCellsPerProxy = 64;
// Cell coordinates run from -2^20 to 2^20 - 1, exactly the 2^21 values that CellKey's 21 bits per
// axis can hold.
constexpr int kCellLimit = 1 << 20;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsZero(const Vector3& v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The lower id fills the upper 32 bits, so ids 3 and 7 give 0x0000000300000007. Callers must order
// the ids, or the same two colliders would get two keys.
uint64_t PairKey(int lowId, int highId) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(lowId)) << 32) | static_cast<uint32_t>(highId);
}

Vector3 MaskPosition(const Rigidbody* rb, Vector3 v) {
  if (rb->FrozenPosition(0)) v.x = 0.f;
  if (rb->FrozenPosition(1)) v.y = 0.f;
  if (rb->FrozenPosition(2)) v.z = 0.f;
  return v;
}

Vector3 MaskRotation(const Rigidbody* rb, Vector3 v) {
  if (rb->FrozenRotation(0)) v.x = 0.f;
  if (rb->FrozenRotation(1)) v.y = 0.f;
  if (rb->FrozenRotation(2)) v.z = 0.f;
  return v;
}

Vector3 Divide(const Vector3& v, const Vector3& d) { return {v.x / d.x, v.y / d.y, v.z / d.z}; }

// No body means static and standing still. A kinematic body reports the velocity derived from its
// move target, so contacts feel a moving platform.
Vector3 BodyVelocity(const Rigidbody* rb) {
  if (!rb) return Vector3::zero();
  return rb->isKinematic_ ? rb->kinematicVelocity_ : rb->velocity_;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: the frame loop's hook may outlive static destruction order.
  static PhysicsWorld* const world = [] {
    auto* w = new PhysicsWorld();
    Transform::onCollidersMoved_ = &PhysicsWorld::TransformMoved;
    World::AddHook(World::Phase::FixedStep, [w] { w->Step(); });
    World::OnReset([w] { w->Reset(); });
    return w;
  }();
  return *world;
}

PhysicsWorld::PhysicsWorld() { Reset(); }

// Restores the initial state, settings included. Back references are reset before the lists are
// cleared, since AddCollider and AddBody return early for anything whose index is still 0 or more.
void PhysicsWorld::Reset() {
  // Objects are gone by now; whatever is still registered is dropped without messages.
  for (Proxy& p : proxies_) {
    if (p.collider) p.collider->proxy_ = -1;
    if (p.transform) p.transform->colliderHead_ = -1;
  }
  for (Rigidbody* rb : bodies_) rb->bodyIndex_ = -1;
  proxies_.clear();
  freeProxies_.clear();
  large_.clear();
  cells_.clear();
  for (std::vector<int>& layerList : layerProxies_) layerList.clear();
  cellChunks_.clear();
  freeCellChunk_ = -1;
  liveProxies_ = 0;
  gridEmpty_ = true;
  bodies_.clear();
  pairs_.clear();
  freePairs_.clear();
  pairIndex_.clear();
  leaving_.clear();
  dispatchDepth_ = 0;
  queued_.clear();
  bodyProxies_.clear();
  bodyProxiesStale_ = true;
  gravity = Vector3(0.f, -9.81f, 0.f);
  queriesHitTriggers = true;
  bounceThreshold = 2.f;
  std::fill(std::begin(ignoreLayers), std::end(ignoreLayers), 0u);
}

// --- proxies and the grid ----------------------------------------------------

uint64_t PhysicsWorld::CellKey(int x, int y, int z) {
  // Shifts the range to start at 0 so that it packs into 21 bits: -1048576 becomes 0, -1 becomes
  // 1048575, 0 becomes 1048576.
  auto part = [](int v) { return static_cast<uint64_t>(v + kCellLimit) & 0x1FFFFFull; };
  return (part(x) << 42) | (part(y) << 21) | part(z);
}

void PhysicsWorld::CellRange(const Vector3& mn, const Vector3& mx, int c0[3], int c1[3]) const {
  // The cell size is a power of two: multiplying by its inverse is exact. Clamped first, the value
  // is a float of at most 2^20, where truncation and one correction give the floor.
  static_assert((static_cast<int>(kCellSize) & (static_cast<int>(kCellSize) - 1)) == 0);
  // Truncation goes toward zero, so negative fractions need one less: f = -0.5 gives i = 0, and as
  // -0.5 < 0 the cell is -1. Positions beyond the limit share the outermost cell.
  auto cell = [](float v) {
    const float f = std::clamp(v * (1.f / kCellSize), static_cast<float>(-kCellLimit), static_cast<float>(kCellLimit - 1));
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
  };
  c0[0] = cell(mn.x); c0[1] = cell(mn.y); c0[2] = cell(mn.z);
  c1[0] = cell(mx.x); c1[1] = cell(mx.y); c1[2] = cell(mx.z);
}

// The proxy must be unplaced here, or its old entries would stay behind, and its layer and finite
// bounds must already be set.
void PhysicsWorld::Place(Proxy& p) {
  const int index = static_cast<int>(&p - proxies_.data());
  int c0[3], c1[3];
  CellRange(p.min, p.max, c0, c1);
  // Sides of up to 2^21 cells: the product of three needs 63 bits, unsigned.
  auto side = [&](int a) { return c1[a] >= c0[a] ? static_cast<uint64_t>(c1[a] - c0[a]) + 1 : uint64_t{1}; };
  const uint64_t count = side(0) * side(1) * side(2);
  std::vector<int>& layerList = layerProxies_[p.layer];
  p.layerSlot = static_cast<int>(layerList.size());
  layerList.push_back(index);
  if (count > static_cast<uint64_t>(kMaxCellsPerProxy)) {
    p.place = Proxy::Place::Large;
    large_.push_back(index);
    return;
  }
  p.place = Proxy::Place::Grid;
  std::copy(c0, c0 + 3, p.cell0);
  std::copy(c1, c1 + 3, p.cell1);
  for (int x = c0[0]; x <= c1[0]; ++x)
    for (int y = c0[1]; y <= c1[1]; ++y)
      for (int z = c0[2]; z <= c1[2]; ++z) {
        const uint64_t key = CellKey(x, y, z);
        Cell& cell = cells_[key];
        cell.layers |= 1u << p.layer;
        int head = cell.head;
        // Only the head chunk may be partly filled: a full head, or none, gets a chunk put in
        // front, from the free list first. Unplace relies on this when it fills gaps from the
        // head.
        if (head < 0 || cellChunks_[head].count == CellChunk::kSize) {
          int chunk = freeCellChunk_;
          if (chunk >= 0) {
            freeCellChunk_ = cellChunks_[chunk].next;
          } else {
            chunk = static_cast<int>(cellChunks_.size());
            cellChunks_.emplace_back();
          }
          cellChunks_[chunk].count = 0;
          cellChunks_[chunk].next = head;
          head = chunk;
          cell.head = head;
        }
        CellChunk& h = cellChunks_[head];
        h.proxies[h.count++] = index;
      }
  // These bounds only grow here and are not shrunk by Unplace: ReachFrom needs them to contain
  // every grid proxy, not to fit tightly.
  if (gridEmpty_) {
    gridMin_ = p.min;
    gridMax_ = p.max;
    gridEmpty_ = false;
  } else {
    gridMin_ = Vector3::Min(gridMin_, p.min);
    gridMax_ = Vector3::Max(gridMax_, p.max);
  }
}

// Undoes Place, and does nothing for a proxy that is in no list. It walks the stored cells, not
// the current bounds, and p.layer must still be the layer used for placing, since the cell bits
// and the layer list are found through it.
void PhysicsWorld::Unplace(Proxy& p, int index) {
  if (p.place == Proxy::Place::Large) {
    std::erase(large_, index);
  } else if (p.place == Proxy::Place::Grid) {
    for (int x = p.cell0[0]; x <= p.cell1[0]; ++x)
      for (int y = p.cell0[1]; y <= p.cell1[1]; ++y)
        for (int z = p.cell0[2]; z <= p.cell1[2]; ++z) {
          Cell* cell = cells_.Find(CellKey(x, y, z));
          if (!cell) continue;
          // The head chunk's last entry fills the gap; an emptied head chunk goes back to the pool.
          int& head = cell->head;
          bool removed = false;
          for (int c = head; c >= 0 && !removed; c = cellChunks_[c].next) {
            CellChunk& chunk = cellChunks_[c];
            for (int k = 0; k < chunk.count; ++k) {
              if (chunk.proxies[k] != index) continue;
              CellChunk& h = cellChunks_[head];
              chunk.proxies[k] = h.proxies[--h.count];
              if (h.count == 0) {
                const int freed = head;
                head = h.next;
                cellChunks_[freed].next = freeCellChunk_;
                freeCellChunk_ = freed;
              }
              removed = true;
              break;
            }
          }
          // The other layers' bits stand; this layer's goes when no other proxy of it is left.
          bool layerLeft = false;
          for (int c = head; c >= 0 && !layerLeft; c = cellChunks_[c].next)
            for (int k = 0; k < cellChunks_[c].count; ++k)
              if (proxies_[cellChunks_[c].proxies[k]].layer == p.layer) {
                layerLeft = true;
                break;
              }
          if (!layerLeft) cell->layers &= ~(1u << p.layer);
          // An emptied cell stays in the map: bodies walking back and forth over the same ground
          // then move between cells without allocating.
        }
  }
  if (p.layerSlot >= 0) {
    std::vector<int>& layerList = layerProxies_[p.layer];
    // The last entry fills the slot: taking slot 0 out of [4, 7, 9] leaves [9, 7], and proxy 9
    // records slot 0. If the proxy is itself last, resetting its own slot afterwards still gives
    // -1.
    const int moved = layerList.back();
    layerList[static_cast<size_t>(p.layerSlot)] = moved;
    proxies_[static_cast<size_t>(moved)].layerSlot = p.layerSlot;
    layerList.pop_back();
    p.layerSlot = -1;
  }
  p.place = Proxy::Place::None;
}

// Recomputes the cached data and places the proxy again where needed. A change of body, trigger
// flag or placement marks the lists built by RefreshBodyProxies as stale, because it can change
// who belongs in them.
void PhysicsWorld::Refresh(Proxy& p, int index) {
  p.shape = p.collider->WorldShape();
  const int layer = p.collider->gameObject()->layer();
  if (layer != p.layer) {
    // The cells' layer sets follow: placed again below.
    Unplace(p, index);
    p.layer = layer;
  }
  const Bounds b = p.shape.Aabb();
  p.min = b.min();
  p.max = b.max();
  if (p.bodyStale) {
    Rigidbody* body = p.collider->FindAttachedRigidbody();
    if (body != p.body) bodyProxiesStale_ = true;
    p.body = body;
    p.bodyStale = false;
  }
  if (p.collider->isTrigger_ != p.trigger) {
    p.trigger = p.collider->isTrigger_;
    bodyProxiesStale_ = true;
  }
  p.queued = false;
  const Proxy::Place wasPlaced = p.place;
  RefreshPlace(p, index);
  if ((p.body || p.trigger) && p.place != wasPlaced) bodyProxiesStale_ = true;
}

// Bounds that still cover the same cells keep their entries, so small moves leave the grid alone.
// After a layer change the place is None, which forces a full Place.
void PhysicsWorld::RefreshPlace(Proxy& p, int index) {
  if (!Finite(p.min) || !Finite(p.max)) {  // a broken transform: out of every query
    Unplace(p, index);
    return;
  }
  if (p.place == Proxy::Place::Grid) {
    int c0[3], c1[3];
    CellRange(p.min, p.max, c0, c1);
    if (std::equal(c0, c0 + 3, p.cell0) && std::equal(c1, c1 + 3, p.cell1)) {
      gridMin_ = Vector3::Min(gridMin_, p.min);
      gridMax_ = Vector3::Max(gridMax_, p.max);
      return;
    }
  }
  Unplace(p, index);
  Place(p);
}

// Refreshes the new proxy at once instead of queueing it, so shape, body and cells are ready on
// return. Adding a registered collider again does nothing.
void PhysicsWorld::AddCollider(Collider* c) {
  if (c->proxy_ >= 0) return;
  int index;
  if (!freeProxies_.empty()) {
    index = freeProxies_.back();
    freeProxies_.pop_back();
  } else {
    index = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
  }
  Proxy& p = proxies_[index];
  // Also clears the queued flag of the slot's former owner, so an old entry for this index in
  // queued_ is skipped by Sync.
  p = Proxy{};
  p.collider = c;
  p.id = c->GetInstanceID();
  p.transform = c->transform();
  p.nextOnTransform = p.transform->colliderHead_;
  p.transform->colliderHead_ = index;
  p.transform->FlagCollidersUp();
  p.bodyStale = true;
  c->proxy_ = index;
  ++liveProxies_;
  bodyProxiesStale_ = true;
  Refresh(p, index);
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (c->proxy_ >= 0) Queue(c->proxy_);
}

void PhysicsWorld::Queue(int index) {
  Proxy& p = proxies_[index];
  if (p.queued) return;
  p.queued = true;
  queued_.push_back(index);
}

// Returns whether t or anything below it has a proxy. A subtree without one gets its flag cleared,
// so later moves skip it; RemoveCollider leaves the flag set and relies on this walk to drop it.
bool PhysicsWorld::QueueBelow(Transform* t, bool bodyStale) {
  bool any = false;
  for (int i = t->colliderHead_; i >= 0; i = proxies_[i].nextOnTransform) {
    if (bodyStale) proxies_[i].bodyStale = true;
    Queue(i);
    any = true;
  }
  for (Transform* child : t->children_)
    if (child->collidersBelow_ && QueueBelow(child, bodyStale)) any = true;
  if (!any) t->collidersBelow_ = false;
  return any;
}

// Looks the bodies up at once instead of through the queue, so that proxies do not hold an
// outdated body pointer until the next Sync. Shapes stay as they are.
void PhysicsWorld::RebindBelow(Transform* t) {
  if (!t->collidersBelow_) return;
  for (int i = t->colliderHead_; i >= 0; i = proxies_[i].nextOnTransform) {
    proxies_[i].body = proxies_[i].collider->FindAttachedRigidbody();
    proxies_[i].bodyStale = false;
  }
  bodyProxiesStale_ = true;
  for (Transform* child : t->children_) RebindBelow(child);
}

void PhysicsWorld::TransformMoved(Transform* t, bool reparented) {
  PhysicsWorld& w = Get();
  if (reparented || !t->children_.empty()) {
    w.QueueBelow(t, reparented);
    return;
  }
  // A leaf that moved (a character, most often, several times a frame): its own colliders only.
  if (t->colliderHead_ < 0) t->collidersBelow_ = false;
  for (int i = t->colliderHead_; i >= 0; i = w.proxies_[i].nextOnTransform) w.Queue(i);
}

Rigidbody* PhysicsWorld::BodyOf(const Collider* c) {
  if (c->proxy_ < 0) return c->FindAttachedRigidbody();
  Proxy& p = proxies_[c->proxy_];
  // A body queued for destruction is already out of the lookup.
  if (p.bodyStale || (p.body && p.body->destroyRequested())) return c->FindAttachedRigidbody();
  return p.body;
}

// Ends the collider's pairs as well, with exit messages if sendExits is set. proxy_ is -1 before
// the first message, so a handler that removes the same collider again returns at the top.
void PhysicsWorld::RemoveCollider(Collider* c, bool sendExits) {
  const int index = c->proxy_;
  if (index < 0) return;
  Unplace(proxies_[index], index);
  if (Transform* t = proxies_[index].transform) {
    for (int* link = &t->colliderHead_; *link >= 0; link = &proxies_[*link].nextOnTransform)
      if (*link == index) {
        *link = proxies_[index].nextOnTransform;
        break;
      }
  }
  proxies_[index] = Proxy{};
  freeProxies_.push_back(index);
  bodyProxiesStale_ = true;
  --liveProxies_;
  c->proxy_ = -1;

  const uint32_t id = static_cast<uint32_t>(c->GetInstanceID());
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& pr = pairs_[i];
    if (pr.state != Pair::State::Live && pr.state != Pair::State::Ending) continue;
    if (static_cast<uint32_t>(pr.key >> 32) != id && static_cast<uint32_t>(pr.key) != id) continue;
    // An Ending pair has already left the index, and its key may now belong to a newer pair of the
    // other kind, which must stay.
    if (pr.state == Pair::State::Live && pairIndex_.Find(pr.key) == static_cast<int>(i)) pairIndex_.Erase(pr.key);
    if (!sendExits) {
      FreePair(static_cast<int>(i));
    } else if (dispatchDepth_ > 0 && !c->destroyRequested()) {
      // Left while a message runs: the current pair finishes its message first.
      pr.state = Pair::State::Leaving;
      leaving_.push_back(static_cast<int>(i));
    } else {
      // Also reached during a message if the collider is to be destroyed: waiting could lose the
      // exit, as SendExitNow skips a pair with a null collider.
      SendExitNow(static_cast<int>(i));
    }
  }
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->bodyIndex_ >= 0) return;
  rb->bodyIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(rb);
  bodyProxiesStale_ = true;
  RebindBelow(rb->transform());
}

// Swap removal: taking A out of A, B, C leaves C, B, and C gets index 0. rb's own index is reset
// last, because for the final element bodies_[index] is rb itself.
void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  const int index = rb->bodyIndex_;
  if (index < 0) return;
  bodies_[index] = bodies_.back();
  bodies_[index]->bodyIndex_ = index;
  bodies_.pop_back();
  rb->bodyIndex_ = -1;
  bodyProxiesStale_ = true;
  RebindBelow(rb->transform());
}

void PhysicsWorld::Sync() {
  // Refresh reads transforms and never moves one, so the list does not grow under the loop;
  // entries of proxies removed (or reused and queued again) since are skipped by the flag.
  for (size_t k = 0; k < queued_.size(); ++k) {
    const int i = queued_[k];
    Proxy& p = proxies_[i];
    if (p.collider && p.queued) Refresh(p, i);
  }
  queued_.clear();
}

// Uses the farthest corner of all bounds: from origin 0 with bounds (-3, 0, 0) to (1, 4, 0), the
// per-axis maxima are (3, 4, 0), so the result is 5 + 1 = 6. With nothing placed it is 0.
float PhysicsWorld::ReachFrom(const Vector3& origin) const {
  bool any = false;
  Vector3 mn, mx;
  auto grow = [&](const Vector3& a, const Vector3& b) {
    mn = any ? Vector3::Min(mn, a) : a;
    mx = any ? Vector3::Max(mx, b) : b;
    any = true;
  };
  if (!gridEmpty_) grow(gridMin_, gridMax_);
  for (int i : large_) grow(proxies_[i].min, proxies_[i].max);
  if (!any) return 0.f;
  const Vector3 far(std::max(std::fabs(mn.x - origin.x), std::fabs(mx.x - origin.x)),
                    std::max(std::fabs(mn.y - origin.y), std::fabs(mx.y - origin.y)),
                    std::max(std::fabs(mn.z - origin.z), std::fabs(mx.z - origin.z)));
  return far.magnitude() + 1.f;
}

// --- the fixed step ------------------------------------------------------------

void PhysicsWorld::Step() {
  if (liveProxies_ == 0 && bodies_.empty() && pairIndex_.empty()) return;
  const float dt = Time::fixedDeltaTime();
  // The first Sync takes in moves made since the last step, so sweeps start from current shapes;
  // the second takes in what Integrate moved, for Detect. Bodies moved by Resolve wait in the
  // queue for the next Sync.
  Sync();
  Integrate(dt);
  Sync();
  found_.clear();
  Detect(found_);
  Resolve(found_);
  UpdatePairs(found_);
  // Copies (into kept buffers): messages may end pairs, never start them, so the lists stay valid.
  exitsRun_.assign(exits_.begin(), exits_.end());
  entersRun_.assign(enters_.begin(), enters_.end());
  staysRun_.assign(stays_.begin(), stays_.end());
  for (const PairRef& r : exitsRun_) Dispatch(r, Msg::Exit, Pair::State::Ending);
  for (const PairRef& r : entersRun_) Dispatch(r, Msg::Enter, Pair::State::Live);
  for (const PairRef& r : staysRun_) Dispatch(r, Msg::Stay, Pair::State::Live);
}

// Velocity is updated before position, so it acts in the same step: from rest without drag,
// gravity -9.81 and dt 0.02 give v.y = -0.1962 and a drop of about 0.0039.
void PhysicsWorld::Integrate(float dt) {
  for (Rigidbody* rb : bodies_) {
    Transform* t = rb->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    Vector3 newPos = pos;
    Quaternion newRot = rot;
    if (rb->isKinematic_) {
      // This velocity serves contacts only: a target 0.1 away at dt 0.02 gives 5 m/s, and a step
      // without a target gives zero, so a stopped platform no longer pushes.
      rb->kinematicVelocity_ = Vector3::zero();
      if (rb->hasMovePosition_) {
        rb->kinematicVelocity_ = (rb->movePosition_ - pos) / dt;
        newPos = rb->movePosition_;
      }
      if (rb->hasMoveRotation_) newRot = rb->moveRotation_;
    } else {
      Vector3 v = rb->velocity_ + rb->deltaV_ + (rb->accel_ + (rb->useGravity_ ? gravity : Vector3::zero())) * dt;
      // The clamp lets strong drag stop a body but not reverse it: drag 60 at dt 0.02 would
      // otherwise give a factor of -0.2.
      v *= Mathf::Clamp01(1.f - rb->drag_ * dt);
      v = MaskPosition(rb, v);
      Vector3 w = rb->angularVelocity_ + rb->angDeltaV_ + rb->angAccel_ * dt;
      if (!IsZero(rb->torque_) || !IsZero(rb->angImpulse_)) {
        const Vector3 inertia = rb->inertiaTensor();
        w += Divide(rb->angImpulse_, inertia) + Divide(rb->torque_, inertia) * dt;
      }
      w *= Mathf::Clamp01(1.f - rb->angularDrag_ * dt);
      if (w.magnitude() > rb->maxAngularVelocity_) w = w.normalized() * rb->maxAngularVelocity_;
      w = MaskRotation(rb, w);
      rb->velocity_ = v;
      rb->angularVelocity_ = w;
      // A move target replaces the motion from velocity for this step, while velocity_ itself is
      // kept.
      newPos = rb->hasMovePosition_ ? rb->movePosition_ : pos + v * dt;
      if (rb->collisionDetectionMode_ != CollisionDetectionMode::Discrete) newPos = SweepMotion(rb, pos, newPos);
      if (rb->hasMoveRotation_) {
        newRot = rb->moveRotation_;
      } else if (!IsZero(w)) {
        const float speed = w.magnitude();
        // w is in radians per second and the angle in degrees: a speed of pi at dt 0.02 turns 3.6
        // degrees. Multiplying on the left turns about world axes.
        newRot = Quaternion::AngleAxis(speed * dt * Mathf::Rad2Deg, w / speed) * rot;
      }
    }
    // Forces and move targets last one step. Kinematic bodies are cleared too, so input given to
    // them does not pile up until they turn dynamic.
    rb->accel_ = rb->deltaV_ = rb->torque_ = rb->angAccel_ = rb->angImpulse_ = rb->angDeltaV_ = Vector3::zero();
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    if (!Same(newPos, pos)) t->set_position(newPos);
    if (newRot.x != rot.x || newRot.y != rot.y || newRot.z != rot.z || newRot.w != rot.w) t->set_rotation(newRot);
  }
}

// Lists placed colliders with a body as (body index, proxy index), sorted so that one body's
// colliders are adjacent, and bodiless triggers apart. Bodiless solid colliders are in neither
// list and are only found from the other side.
void PhysicsWorld::RefreshBodyProxies() {
  if (!bodyProxiesStale_) return;
  bodyProxies_.clear();
  staticTriggers_.clear();
  for (size_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& p = proxies_[i];
    if (!p.collider || p.place == Proxy::Place::None) continue;
    if (p.body)
      bodyProxies_.emplace_back(p.body->bodyIndex_, static_cast<int>(i));
    else if (p.trigger)
      staticTriggers_.push_back(static_cast<int>(i));
  }
  std::sort(bodyProxies_.begin(), bodyProxies_.end());
  bodyProxiesStale_ = false;
}

// Shortens a motion at the first solid collider in its way, which a plain step could jump over.
// Only the body's own non-trigger colliders with rounded shapes are swept; without a hit the
// target is returned unchanged.
Vector3 PhysicsWorld::SweepMotion(const Rigidbody* rb, const Vector3& from, const Vector3& to) {
  const Vector3 motion = to - from;
  const float length = motion.magnitude();
  if (!(length > kContactOffset)) return to;  // the contact offset already covers it
  const Vector3 dir = motion / length;
  RefreshBodyProxies();
  float best = length;
  // The comparator looks at the body index alone, so the -1 has no effect and the range holds all
  // of rb's proxies.
  auto range = std::equal_range(bodyProxies_.begin(), bodyProxies_.end(), std::pair<int, int>(rb->bodyIndex_, -1),
                                [](const std::pair<int, int>& x, const std::pair<int, int>& y) { return x.first < y.first; });
  for (auto it = range.first; it != range.second; ++it) {
    const Proxy& p = proxies_[it->second];
    if (p.collider->isTrigger_ || !p.shape.rounded()) continue;
    const int layer = p.layer;
    const Vector3 mn = Vector3::Min(p.min, p.min + motion), mx = Vector3::Max(p.max, p.max + motion);
    ForEachInBox(mn, mx, [&](Proxy& q) {
      if (q.body == rb || q.collider->isTrigger_) return;
      if (!LayersCollide(layer, q.layer)) return;
      SweepHit hit;
      bool startOverlap = false;
      // Colliders already touched at the start are the discrete contacts' business.
      if (Sweep(p.shape, dir, best, q.shape, hit, startOverlap) && hit.distance < best) best = hit.distance;
    });
  }
  if (best >= length) return to;
  // Stop within the contact offset, so that this step's contacts find the collider.
  return from + dir * std::max(0.f, best - kContactOffset * 0.5f);
}

// In each Collision entry the first proxy has a body, which Resolve relies on when it uses that
// body without a null check.
void PhysicsWorld::Detect(std::vector<Found>& found) {
  RefreshBodyProxies();
  const Vector3 off(kContactOffset, kContactOffset, kContactOffset);
  // A solid collider on a kinematic body or on none ("passive") reports only with a trigger or a
  // dynamic body, so the search starts from those: crowds of kinematic bodies never meet each
  // other's shapes one by one.
  auto active = [](const Proxy& x) { return x.collider->isTrigger_ || (x.body && !x.body->isKinematic_); };
  // With two dynamic bodies 2 and 5 the pair is reported while visiting 2; at 5 the index test
  // drops it. A passive q is no starting point itself, so it is reported whatever its index.
  for (const auto& [bodyIndex, pi] : bodyProxies_) {
    if (!active(proxies_[pi])) continue;
    const Vector3 mn = proxies_[pi].min - off, mx = proxies_[pi].max + off;
    const uint32_t meets = ~ignoreLayers[proxies_[pi].layer];
    ForEachInBox(mn, mx, [&](Proxy& q) {
      const Proxy& p = proxies_[pi];
      if (&q == &p || q.body == p.body) return;
      // Two active sides: found from the lower body's side.
      if (q.body && q.body->bodyIndex_ < bodyIndex && active(q)) return;
      Collider* A = p.collider;
      Collider* B = q.collider;
      if (!LayersCollide(p.layer, q.layer)) return;
      const int qi = static_cast<int>(&q - proxies_.data());
      if (A->isTrigger_ || B->isTrigger_) {
        // A trigger pair needs a rigidbody on one side: p has one.
        if (Overlap(p.shape, q.shape)) found.push_back({pi, qi, Kind::Trigger, {}, {}});
        return;
      }
      if (p.body->isKinematic_ && !(q.body && !q.body->isKinematic_)) return;
      // Depth is positive for an overlap and negative for a gap, so shapes up to kContactOffset
      // apart count as contacts. The relative velocity is taken now because Resolve changes
      // velocities before messages are built.
      const Contact c = Penetrate(p.shape, q.shape);
      if (c.depth >= -kContactOffset)
        found.push_back({pi, qi, Kind::Collision, c, BodyVelocity(q.body) - BodyVelocity(p.body)});
    }, meets);
  }
  // Passive body shapes entering triggers that have no body.
  for (const int ti : staticTriggers_) {
    const Vector3 mn = proxies_[ti].min - off, mx = proxies_[ti].max + off;
    ForEachInBox(mn, mx, [&](Proxy& q) {
      if (!q.body || active(q)) return;
      const Proxy& t = proxies_[ti];
      if (!LayersCollide(q.layer, t.layer)) return;
      const int qi = static_cast<int>(&q - proxies_.data());
      if (Overlap(q.shape, t.shape)) found.push_back({qi, ti, Kind::Trigger, {}, {}});
    }, ~ignoreLayers[proxies_[ti].layer]);
  }
}

// One pass over the contacts in order. Position changes gather in correction_ and are written at
// the end; of the velocities only the linear one changes, so contacts do not make bodies spin.
void PhysicsWorld::Resolve(const std::vector<Found>& found) {
  correction_.assign(bodies_.size(), Vector3::zero());
  bool moved = false;
  for (const Found& f : found) {
    if (f.kind != Kind::Collision) continue;
    const Proxy& p = proxies_[f.pa];
    const Proxy& q = proxies_[f.pb];
    Rigidbody* ra = p.body;
    Rigidbody* rb = q.body;
    const bool dynA = !ra->isKinematic_, dynB = rb && !rb->isKinematic_;
    // Inverse masses: a kinematic or missing body gets 0 and acts as immovable. If both are 0 the
    // pair is skipped, which also avoids a division by zero below.
    const float wA = dynA ? 1.f / ra->mass_ : 0.f, wB = dynB ? 1.f / rb->mass_ : 0.f;
    if (wA + wB <= 0.f) continue;
    // Earlier contacts of this step may already have moved the bodies apart.
    const Shape sa = p.shape.Translated(correction_[ra->bodyIndex_]);
    const Shape sb = rb ? q.shape.Translated(correction_[rb->bodyIndex_]) : q.shape;
    const Contact c = Penetrate(sa, sb);
    if (c.depth < -kContactOffset) continue;
    const Vector3 n = c.normal;
    if (c.depth > 0.f) {  // push out of the overlap
      // Splits the push by inverse mass: depth 0.1 with masses 1 and 4 gives weights 1 and 0.25
      // and a share of 0.08, so A moves 0.08 along the normal and B 0.02 against it. What a frozen
      // axis drops is not passed on.
      const float share = c.depth / (wA + wB);
      if (dynA) correction_[ra->bodyIndex_] += MaskPosition(ra, n * (share * wA));
      if (dynB) correction_[rb->bodyIndex_] -= MaskPosition(rb, n * (share * wB));
      moved = true;
    }
    // Within the contact offset an approach is stopped (or bounced) before it overlaps.
    const float vn = Vector3::Dot(BodyVelocity(ra) - BodyVelocity(rb), n);
    if (vn < 0.f) {
      float e = PhysicMaterial::CombineBounciness(p.collider->material(), q.collider->material());
      if (-vn < bounceThreshold) e = 0.f;
      // Reverses the approach at e times its speed: mass 1 against a static collider with vn = -5
      // and e = 0.5 gives j = 7.5 and a final speed of 2.5. With e = 0 the approach just stops.
      const float j = -(1.f + e) * vn / (wA + wB);
      if (dynA) ra->velocity_ += MaskPosition(ra, n * (j * wA));
      if (dynB) rb->velocity_ -= MaskPosition(rb, n * (j * wB));
    }
  }
  if (!moved) return;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (IsZero(correction_[i])) continue;
    Transform* t = bodies_[i]->transform();
    t->set_position(t->position() + correction_[i]);
  }
}

// --- pairs and messages --------------------------------------------------------

int PhysicsWorld::NewPair(uint64_t key, Collider* a, Collider* b, Kind kind) {
  int index;
  if (!freePairs_.empty()) {
    index = freePairs_.back();
    freePairs_.pop_back();
  } else {
    index = static_cast<int>(pairs_.size());
    pairs_.emplace_back();
  }
  Pair& p = pairs_[index];
  // The generation survives the slot's reset, so a PairRef from an earlier use no longer matches:
  // a slot freed at 4 goes to 5, and to 6 when reused.
  const uint32_t gen = p.gen + 1;
  p = Pair{};
  p.gen = gen;
  p.key = key;
  p.a = a;
  p.b = b;
  p.kind = kind;
  p.state = Pair::State::Live;
  pairIndex_.Set(key, index);
  return index;
}

// Leaves pairIndex_ alone: the key must already be erased, or a later lookup would return a free
// slot.
void PhysicsWorld::FreePair(int index) {
  Pair& p = pairs_[index];
  p.state = Pair::State::Free;
  p.a = nullptr;
  p.b = nullptr;
  ++p.gen;
  freePairs_.push_back(index);
}

// Matches touches with known pairs by key: a known key is a stay, a new one an enter, and a live
// pair not seen this step an exit. It only fills the lists; Step sends the messages afterwards.
void PhysicsWorld::UpdatePairs(const std::vector<Found>& found) {
  ++stepId_;
  exits_.clear();
  enters_.clear();
  stays_.clear();
  for (const Found& f : found) {
    Collider* A = proxies_[f.pa].collider;
    Collider* B = proxies_[f.pb].collider;
    int ia = A->GetInstanceID(), ib = B->GetInstanceID();
    Vector3 normal = f.contact.normal, relVel = f.relVel;
    // The lower id becomes side a, whichever side Detect started from. Swapping sides reverses the
    // normal and the relative velocity.
    if (ia > ib) {
      std::swap(A, B);
      std::swap(ia, ib);
      normal = -normal;
      relVel = -relVel;
    }
    const uint64_t key = PairKey(ia, ib);
    int index;
    const int known = pairIndex_.Find(key);
    if (known >= 0 && pairs_[known].kind == f.kind) {
      index = known;
      // The same two colliders found twice in one step: the first entry counts, also for a pair
      // created earlier in this loop.
      if (pairs_[index].seen == stepId_) continue;
      stays_.push_back({index, pairs_[index].gen});
    } else {
      if (known >= 0) {  // trigger became collision or back: end the old kind
        Pair& old = pairs_[known];
        // The old pair keeps its slot until its exit is sent, while the new kind takes another
        // slot under the same key.
        old.state = Pair::State::Ending;
        exits_.push_back({known, old.gen});
        pairIndex_.Erase(key);
      }
      index = NewPair(key, A, B, f.kind);
      enters_.push_back({index, pairs_[index].gen});
    }
    Pair& p = pairs_[index];
    p.seen = stepId_;
    p.point = f.contact.point;
    p.normal = normal;
    p.relVel = relVel;
    p.separation = -f.contact.depth;
  }
  // The index holds exactly the live pairs: those not seen this step end.
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.state != Pair::State::Live || p.seen == stepId_) continue;
    p.state = Pair::State::Ending;
    exits_.push_back({static_cast<int>(i), p.gen});
    pairIndex_.Erase(p.key);
  }
  // Sorting makes the message order follow the instance ids instead of the order in which the grid
  // was searched.
  auto byKey = [this](const PairRef& x, const PairRef& y) { return pairs_[x.index].key < pairs_[y.index].key; };
  std::sort(exits_.begin(), exits_.end(), byKey);
  std::sort(enters_.begin(), enters_.end(), byKey);
  std::sort(stays_.begin(), stays_.end(), byKey);
}

// Reaches the collider's own object first, then its body's object if that is a different one. The
// body's object is taken as a Ref before any message, because a handler may destroy it.
template <class Call>
void PhysicsWorld::Deliver(Collider* self, Call&& call) {
  Rigidbody* rb = BodyOf(self);
  Ref<GameObject> bodyObject(rb ? rb->gameObject() : nullptr);
  auto to = [&](GameObject* go) {
    Ref<GameObject> keep(go);
    if (!keep || go->destroyRequested()) return;
    // A scene being unloaded is past hearing anything: its objects are about to go.
    if (const SceneData* scene = World::FindScene(go->scene().handle()); scene && scene->unloading) return;
    // Index loop: a message may add components; every awake component hears it, enabled or not.
    for (size_t i = 0; keep && i < go->components_.size(); ++i) {
      // Tested on each round, so a handler that deactivates the object silences the components
      // after it.
      if (!go->activeInHierarchy()) return;
      Component* c = go->components_[i].get();
      if (!c->awoken_ || c->destroyRequested()) continue;
      World::Guard([&] { call(c); });
    }
  };
  GameObject* own = self->gameObject();
  to(own);
  if (GameObject* other = bodyObject.get(); other && other != own) to(other);
}

// The pair stores normal and relative velocity as side a sees them, so side b gets both negated.
// An exit carries no contact.
Collision PhysicsWorld::MakeCollision(const Pair& p, bool sideB, Msg msg) {
  Collision col;
  Collider* self = sideB ? p.b.get() : p.a.get();
  Collider* other = sideB ? p.a.get() : p.b.get();
  col.collider_ = other;
  col.rigidbody_ = other ? BodyOf(other) : nullptr;
  col.relativeVelocity_ = sideB ? -p.relVel : p.relVel;
  if (msg != Msg::Exit) {
    ContactPoint cp;
    cp.point_ = p.point;
    cp.normal_ = sideB ? -p.normal : p.normal;
    cp.separation_ = p.separation;
    cp.thisCollider_ = self;
    cp.otherCollider_ = other;
    col.SetContact(cp);
  }
  return col;
}

// Sends nothing unless the pair still has the generation and state that Step listed it with: an
// earlier handler may have ended or freed it.
void PhysicsWorld::Dispatch(PairRef ref, Msg msg, Pair::State expected) {
  if (ref.index < 0 || static_cast<size_t>(ref.index) >= pairs_.size()) return;
  {
    const Pair& p = pairs_[ref.index];
    if (p.gen != ref.gen || p.state != expected) return;
  }
  if (msg == Msg::Exit) {
    SendExitNow(ref.index);
    return;
  }
  auto hears = [](const GameObject* go) {
    if (!go) return false;
    for (const auto& c : go->components_)
      if (c->messageMask() & kMsgCollisionStay) return true;
    return false;
  };
  auto hearsStay = [&](Collider* self) {
    const Rigidbody* rb = BodyOf(self);
    return hears(self->gameObject()) || (rb && hears(rb->gameObject()));
  };
  // A depth above 0 makes RemoveCollider put off exits, so both sides hear the current message
  // first, unless the collider is being destroyed.
  ++dispatchDepth_;
  for (int side = 0; side < 2; ++side) {
    Pair& p = pairs_[ref.index];  // the pool never grows while messages run
    Collider* self = side ? p.b.get() : p.a.get();
    Collider* other = side ? p.a.get() : p.b.get();
    // The first side's handler may have caused the pair to be freed, which nulls both references;
    // the second side then hears nothing.
    if (!self || !other) break;
    bool& entered = side ? p.enteredB : p.enteredA;
    // Set before the message goes out, so a side whose handler ends the pair still gets its exit.
    // Without an enter a side gets neither stay nor exit.
    if (msg == Msg::Enter) entered = true;
    else if (!entered) continue;
    if (p.kind == Kind::Trigger) {
      if (msg == Msg::Enter) Deliver(self, [other](Component* c) { c->OnTriggerEnter(other); });
      else Deliver(self, [other](Component* c) { c->OnTriggerStay(other); });
    } else {
      // Every physics step of a resting contact would build a message (and its contact list) that
      // no component hears.
      if (msg != Msg::Enter && !hearsStay(self)) continue;
      const Collision col = MakeCollision(p, side == 1, msg);
      if (msg == Msg::Enter) Deliver(self, [&col](Component* c) { c->OnCollisionEnter(col); });
      else Deliver(self, [&col](Component* c) { c->OnCollisionStay(col); });
    }
  }
  if (--dispatchDepth_ == 0) FlushLeaving();
}

// Frees the slot first and sends from a copy, so a handler that removes one of the colliders finds
// no pair to end a second time. The key must already be out of the index.
void PhysicsWorld::SendExitNow(int index) {
  pairs_[index].state = Pair::State::Free;  // taken out before any message runs
  const Pair p = pairs_[index];
  FreePair(index);
  for (int side = 0; side < 2; ++side) {
    Collider* self = side ? p.b.get() : p.a.get();
    Collider* other = side ? p.a.get() : p.b.get();
    if (!self || !other || !(side ? p.enteredB : p.enteredA)) continue;
    if (p.kind == Kind::Trigger) {
      Deliver(self, [other](Component* c) { c->OnTriggerExit(other); });
    } else {
      const Collision col = MakeCollision(p, side == 1, Msg::Exit);
      Deliver(self, [&col](Component* c) { c->OnCollisionExit(col); });
    }
  }
}

// Sends the exits put off during a message. The list is swapped out first, so an entry added
// meanwhile goes into a fresh list for the outer loop and does not disturb the batch.
void PhysicsWorld::FlushLeaving() {
  while (!leaving_.empty()) {
    std::vector<int> batch;
    batch.swap(leaving_);
    for (int i : batch)
      if (pairs_[i].state == Pair::State::Leaving) SendExitNow(i);
  }
}

}  // namespace engine::physics_detail
