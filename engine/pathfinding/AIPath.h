#pragma once
// The path-finding kit's mover of an AI character, headless. It asks the active AstarPath for a
// path to its destination (again every repathRate seconds, and at once after a rescan), and each
// frame moves its object along that path on the horizontal plane, slowing down near the end. With
// no active AstarPath or no graph its path is the straight line to the destination.
#include <cstdint>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector.h"

namespace engine {

class AIPath : public MonoBehaviour {
 public:
  enum class AutoRepath { Never = 0, EveryNSeconds = 1 };
  // What the agent does near its destination: stop within endReachedDistance, or walk on to it.
  enum class CloseToDestinationMode { Stop = 0, ContinueToExactDestination = 1 };

  float maxSpeed = 5.f;
  float rotationSpeed = 360.f;  // degrees per second
  bool enableRotation = true;   // off while the character turns itself (e.g. to face a target)
  bool canMove = true;
  bool canSearch = true;
  // Where the agent heads; its own position until set (the agent then stands).
  Vector3 destination{};
  bool isStopped = false;
  // Within this distance of the path's end the speed falls off linearly.
  float slowdownDistance = 0.6f;
  float endReachedDistance = 0.2f;
  CloseToDestinationMode whenCloseToDestination = CloseToDestinationMode::Stop;
  AutoRepath autoRepath = AutoRepath::EveryNSeconds;
  float repathRate = 0.5f;
  // A waypoint this close is passed and the next one taken.
  float pickNextWaypointDist = 0.5f;

  // The remaining path plus the distance from its end to the destination is within
  // endReachedDistance (false without a path).
  bool reachedDestination() const;
  // The path's end is within endReachedDistance (false without a path).
  bool reachedEndOfPath() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return pending_; }
  // The movement of the last frame, units per second.
  Vector3 velocity() const { return velocity_; }
  float remainingDistance() const;
  const std::vector<Vector3>& path() const { return path_; }

  // Asks for a path to the current destination now (answered in this or a later frame).
  void SearchPath();
  // SetPath(nullptr): no path, and a pending request is cancelled.
  void SetPath(std::nullptr_t);
  // Moves to a point at once and drops the path.
  void Teleport(const Vector3& position);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The active AstarPath's answer to a request (ignored when the ticket is not the latest).
  void OnPathFound(uint32_t ticket, const std::vector<Vector3>& points, int scanStamp);

 private:
  void StraightPath();
  void Move(float dt);
  // The lengths after each waypoint, read from the new path once: the remaining distance is asked
  // for several times a frame.
  void MeasurePath();
  std::vector<Vector3> path_;
  std::vector<float> tail_;  // tail_[i]: the path's length from waypoint i to its end
  size_t nextWaypoint_ = 0;
  bool hasPath_ = false;
  bool pending_ = false;
  uint32_t ticket_ = 0;
  int scanStamp_ = -1;  // the AstarPath scan count the path was found on
  float lastRepath_ = -1e9f;
  Vector3 velocity_{};
};

}  // namespace engine
