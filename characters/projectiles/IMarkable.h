#pragma once
// The candidates of the player's team pickers and those who hear which candidate is marked. A
// picker marks one candidate: it tells that candidate through its marked-changed callback and its
// payload, then hands every candidate's observer, and the player's, a record of the marked one.
// The buff picker works on IMarkable with a number payload; the record picker on its twin,
// IPayloadMarkable, with an upgrade record as payload. A candidate is a component.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "world/items/InventoryChange.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

class LevelledVitals;

// Describes the marked candidate.
struct MarkRecord {
  engine::Ref<engine::GameObject> owner;  // the candidate's character
};

struct PayloadMarkRecord {
  engine::Ref<engine::GameObject> owner;
};

class IMarkObserver {
 public:
  virtual ~IMarkObserver() = default;
  // The marked candidate, or null when nothing is marked any more.
  virtual void OnMarkChanged(const MarkRecord* record) = 0;
};

class IPayloadMarkObserver {
 public:
  virtual ~IPayloadMarkObserver() = default;
  virtual void OnMarkChanged(const PayloadMarkRecord* record) = 0;
};

class IMarkable {
 public:
  virtual ~IMarkable() = default;
  // 1. Raised with true when the picker marks the candidate, false when it takes the mark away.
  virtual engine::Event<bool>& MarkedChanged() = 0;
  // 2. Hands an inventory change to the skill the mark gave (the pickers do not call it).
  virtual void ForwardToMark(const InventoryChange& change) = 0;
  // 3.
  virtual void FillMarkRecord(MarkRecord& record) = 0;
  // 4. The mark's skill, from the picker's payload.
  virtual void SetPayload(float value) = 0;
  // 5.
  virtual bool IsMarked() const = 0;
};

// Named apart from IMarkable's operations where the arguments agree, so that one component can be
// the candidate of both pickers with a mark of each.
class IPayloadMarkable {
 public:
  virtual ~IPayloadMarkable() = default;
  // 1.
  virtual bool IsPayloadMarked() const = 0;
  // 2.
  virtual void FillMarkRecord(PayloadMarkRecord& record) = 0;
  // 3.
  virtual engine::Event<bool>& PayloadMarkChanged() = 0;
  // 4. Hands the character's vitals to the skill the mark gave (the pickers do not call it).
  virtual void ForwardToMark(LevelledVitals* vitals) = 0;
  // 5.
  virtual void SetPayload(const UpgradeDefinition& record) = 0;
};

// The pickers' reading of either kind of candidate.
inline bool IsMarked(const IMarkable& c) { return c.IsMarked(); }
inline bool IsMarked(const IPayloadMarkable& c) { return c.IsPayloadMarked(); }
inline engine::Event<bool>& MarkChanged(IMarkable& c) { return c.MarkedChanged(); }
inline engine::Event<bool>& MarkChanged(IPayloadMarkable& c) { return c.PayloadMarkChanged(); }

}  // namespace game
