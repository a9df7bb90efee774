/*
 * Enters twelve types in the engine's TypeRegistry, each under a string equal to its C++ class
 * name. The order of the calls carries no data from one to the next.
 */
#include "core/AlternatingTickScheduler.h"
#include "core/CameraPositionLock.h"
#include "core/CoreTypes.h"
#include "core/DelayedBehaviourEnabler.h"
#include "core/DeviceKindObjectToggle.h"
#include "core/HeightSnapUtility.h"
#include "core/HitMarkerRelay.h"
#include "core/LevelNumberLabel.h"
#include "core/ListPairDataAsset.h"
#include "core/RandomRangePicker.h"
#include "core/ReferenceCheckAsset.h"
#include "core/ScoreLabel.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Data names types by such strings, as "type": "Door" does in the event listener tests, so
// changing a string here cuts off data that still uses the old one.
void RegisterUtilityTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<LevelNumberLabel>("LevelNumberLabel");
  TypeRegistry::Register<ScoreLabel>("ScoreLabel");
  TypeRegistry::Register<AlternatingTickScheduler>("AlternatingTickScheduler");
  TypeRegistry::Register<CameraPositionLock>("CameraPositionLock");
  TypeRegistry::Register<DeviceKindObjectToggle>("DeviceKindObjectToggle");
  TypeRegistry::Register<DelayedBehaviourEnabler>("DelayedBehaviourEnabler");
  TypeRegistry::Register<HeightSnapUtility>("HeightSnapUtility");
  TypeRegistry::Register<HitMarkerRelay>("HitMarkerRelay");
  // Has no header of its own above; it comes in through one of the included ones.
  TypeRegistry::Register<RandomRangeSettings>("RandomRangeSettings");
  TypeRegistry::Register<RandomRangePicker>("RandomRangePicker");
  TypeRegistry::Register<ReferenceCheckAsset>("ReferenceCheckAsset");
  TypeRegistry::Register<ListPairDataAsset>("ListPairDataAsset");
}

}  // namespace game
