/*
 * Walks an agent along a flat path and supplies its destination, from a followed transform or a
 * looping list of patrol points. A search raises the ticket and queues a request, and OnPathFound
 * accepts the answer if that ticket is still the latest. A new path replaces the points, their
 * tail lengths and the next waypoint together, since the distance, arrival tests and movement
 * depend on all three agreeing. The patrol also starts searches itself and moves on once
 * reachedDestination holds.
 */
#include "engine/pathfinding/AIPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/pathfinding/AIDestinationSetter.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/pathfinding/Patrol.h"

namespace engine {

namespace {
float FlatDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void AIPath::Serialize(Archive& a) {
  a("maxSpeed", maxSpeed);
  a("rotationSpeed", rotationSpeed);
  a("enableRotation", enableRotation);
  a("canMove", canMove);
  a("canSearch", canSearch);
  a("isStopped", isStopped);
  a("slowdownDistance", slowdownDistance);
  a("endReachedDistance", endReachedDistance);
  a("whenCloseToDestination", whenCloseToDestination);
  a("autoRepath", autoRepath);
  a("repathRate", repathRate);
  a("pickNextWaypointDist", pickNextWaypointDist);
}

// Heights are ignored. Being 2 units short of a waypoint whose tail is 4 gives 6; without a path
// the result is infinite, so it can't pass for an arrival.
float AIPath::remainingDistance() const {
  if (!hasPath_ || path_.empty()) return Mathf::Infinity;
  const Vector3 here = transform()->position();
  if (nextWaypoint_ >= path_.size()) return FlatDistance(here, path_.back());
  return FlatDistance(here, path_[nextWaypoint_]) + tail_[nextWaypoint_];
}

void AIPath::MeasurePath() {
  tail_.resize(path_.size());
  float d = 0.f;
  // Runs backwards so each tail builds on the one after it: legs of 3 and 4 give tails 7, 4 and 0.
  for (size_t i = path_.size(); i-- > 0;) {
    tail_[i] = d;
    if (i > 0) d += FlatDistance(path_[i - 1], path_[i]);
  }
}

bool AIPath::reachedEndOfPath() const { return hasPath_ && remainingDistance() <= endReachedDistance; }

bool AIPath::reachedDestination() const {
  if (!hasPath_ || path_.empty()) return false;
  return remainingDistance() + FlatDistance(path_.back(), destination) <= endReachedDistance;
}

void AIPath::SearchPath() {
  lastRepath_ = Time::time();
  ++ticket_;
  pending_ = true;
  if (AstarPath* astar = AstarPath::active()) {
    astar->QueueRequest(this, ticket_);
    return;
  }
  StraightPath();
}

void AIPath::StraightPath() {
  pending_ = false;
  path_.clear();
  path_.push_back(transform()->position());
  path_.push_back(destination);
  MeasurePath();
  nextWaypoint_ = 1;
  hasPath_ = true;
  // No scan lies behind this path, and -1 keeps it out of the rescan test in Update.
  scanStamp_ = -1;
}

void AIPath::OnPathFound(uint32_t ticket, const std::vector<Vector3>& points, int scanStamp) {
  if (ticket != ticket_ || !pending_) return;
  pending_ = false;
  path_.assign(points.begin(), points.end());
  MeasurePath();
  nextWaypoint_ = path_.size() > 1 ? 1 : 0;
  hasPath_ = !path_.empty();
  scanStamp_ = scanStamp;
}

void AIPath::SetPath(std::nullptr_t) {
  ++ticket_;  // a queued answer is ignored
  pending_ = false;
  hasPath_ = false;
  path_.clear();
  tail_.clear();
  nextWaypoint_ = 0;
  velocity_ = {};
}

void AIPath::Teleport(const Vector3& position) {
  transform()->set_position(position);
  SetPath(nullptr);
}

// Long enough ago that the first Update finds a timed search due.
void AIPath::OnEnable() { lastRepath_ = -1e9f; }

void AIPath::OnDisable() { SetPath(nullptr); }

void AIPath::Update() {
  if (canSearch && !pending_) {
    const AstarPath* astar = AstarPath::active();
    const bool rescanned = astar && hasPath_ && scanStamp_ >= 0 && scanStamp_ != astar->scanCount();
    const bool due = autoRepath == AutoRepath::EveryNSeconds && Time::time() - lastRepath_ >= repathRate;
    // A lost path, as after Teleport, is searched for without waiting for repathRate. A rescan
    // counts even with AutoRepath::Never.
    if (rescanned || due || (!hasPath_ && autoRepath == AutoRepath::EveryNSeconds)) SearchPath();
  }
  if (canMove && !isStopped && hasPath_) Move(Time::deltaTime());
  else velocity_ = {};
}

void AIPath::Move(float dt) {
  Transform* t = transform();
  Vector3 here = t->position();
  // The last waypoint is not skipped, so the agent can close in on the path's end.
  while (nextWaypoint_ + 1 < path_.size() && FlatDistance(here, path_[nextWaypoint_]) < pickNextWaypointDist)
    ++nextWaypoint_;
  if (nextWaypoint_ >= path_.size()) {
    velocity_ = {};
    return;
  }
  const float remaining = remainingDistance();
  const bool stopMode = whenCloseToDestination == CloseToDestinationMode::Stop;
  // reachedDestination(), from the remaining distance just found.
  const bool reached = remaining + FlatDistance(path_.back(), destination) <= endReachedDistance;
  if ((stopMode && reached) || remaining < 0.001f || dt <= 0.f) {
    velocity_ = {};
    return;
  }
  float speed = maxSpeed;
  // With slowdownDistance 0.6 and 0.3 left, speed 5 becomes 2.5. The 5% floor keeps the agent from
  // creeping ever slower without arriving.
  if (slowdownDistance > 0.f && remaining < slowdownDistance)
    speed *= std::max(0.05f, remaining / slowdownDistance);
  const Vector3 target = path_[nextWaypoint_];
  Vector3 dir{target.x - here.x, 0.f, target.z - here.z};
  const float toWaypoint = dir.magnitude();
  if (toWaypoint < 1e-6f) {
    velocity_ = {};
    return;
  }
  dir = dir * (1.f / toWaypoint);
  // Capped so a long frame can't overshoot. Speed 5 and dt 0.02 give 0.1, but a waypoint 0.04 away
  // gives 0.04 and a velocity_ of 2.
  const float step = std::min(speed * dt, toWaypoint);
  here.x += dir.x * step;
  here.z += dir.z * step;
  t->set_position(here);
  velocity_ = dir * (step / dt);
  const Vector3 facing = t->forward();
  // 0.99995 is the cosine of about half a degree; a smaller error is left unturned.
  if (enableRotation && rotationSpeed > 0.f && facing.x * dir.x + facing.z * dir.z < 0.99995f)
    t->set_rotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(dir), rotationSpeed * dt));
}

// ---- destination setter

void AIDestinationSetter::Serialize(Archive& a) { a("target", target); }

void AIDestinationSetter::Awake() { ai_ = GetComponent<AIPath>(); }

void AIDestinationSetter::OnEnable() { Apply(); }

void AIDestinationSetter::Update() { Apply(); }

void AIDestinationSetter::Apply() {
  AIPath* ai = ai_.get();
  Transform* t = target.get();
  if (ai && t) ai->destination = t->position();
}

// ---- patrol

void Patrol::Serialize(Archive& a) {
  a("targets", targets);
  a("delay", delay);
}

void Patrol::Awake() { ai_ = GetComponent<AIPath>(); }

void Patrol::OnEnable() { switchTime_ = -1.f; }

// Takes the first target that still exists, from index_ onwards, and stores its place. With 4
// targets and index_ 2, the order is 2, 3, 0, 1.
Transform* Patrol::Current() {
  const int n = static_cast<int>(targets.size());
  for (int k = 0; k < n; ++k) {
    const int i = (index_ + k) % n;
    if (Transform* t = targets[i].get()) {
      index_ = i;
      return t;
    }
  }
  return nullptr;
}

void Patrol::Update() {
  AIPath* ai = ai_.get();
  if (!ai || targets.empty()) return;
  if (index_ >= static_cast<int>(targets.size())) index_ = 0;
  Transform* t = Current();
  if (!t) return;
  // Compared before the write below; afterwards both would be equal and no search would start.
  const bool search = ai->destination != t->position();
  ai->destination = t->position();
  if (search && ai->canSearch) ai->SearchPath();
  if (ai->pathPending() || !ai->reachedDestination()) return;
  // Negative means no wait is running, so the end is set once per stop: arriving at 10 with delay
  // 2 gives 12.
  if (switchTime_ < 0.f) switchTime_ = Time::time() + delay;
  if (Time::time() >= switchTime_) {
    index_ = (index_ + 1) % static_cast<int>(targets.size());
    switchTime_ = -1.f;
  }
}

}  // namespace engine
