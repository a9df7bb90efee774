/*
 * Forwards the serialized recordId to CountableReported on each Raise() call, without checking or
 * remembering it.
 */
#include "world/triggers/QuestCounterSignal.h"

#include "core/GameplayEventHub.h"
#include "engine/core/Archive.h"

namespace game {

void QuestCounterSignal::Serialize(engine::Archive& a) { a("recordId", recordId); }

void QuestCounterSignal::Raise() { GameplayEventHub::CountableReported.Raise(recordId); }

}  // namespace game
