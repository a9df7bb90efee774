/*
 * Maps the monster states to trigger hashes and sends play requests to the virtual
 * SetAnimationState, which is empty here. The hashes come from the state names, so each enum name
 * must match its Animator parameter.
 */
#include "characters/ai/MonsterAnimatorBase.h"

#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"

namespace game {

int MonsterTriggerHash(MonsterAnimationState state) { return engine::Animator::StringToHash(engine::EnumName(state)); }

void MonsterAnimatorBase::Serialize(engine::Archive& a) { a("initialState", initialState); }

void MonsterAnimatorBase::InitBaseHashes() {
  using S = MonsterAnimationState;
  initialTrigger = MonsterTriggerHash(initialState);
  hitTrigger = MonsterTriggerHash(S::Hit);
  movingTrigger = MonsterTriggerHash(S::Moving);
  stateTwelveTrigger = MonsterTriggerHash(S::Standby);
  idleTrigger = MonsterTriggerHash(S::Idle);
  deathTrigger = MonsterTriggerHash(S::Death);
}

void MonsterAnimatorBase::Awake() { InitBaseHashes(); }

void MonsterAnimatorBase::Start() {
  // Hashes are made again before the initial state is sent, so a changed initialState counts.
  InitBaseHashes();
  SetAnimationState(initialTrigger);
  InitExtraHashes();
}

void MonsterAnimatorBase::SetLocomotionMode(int mode) {
  engine::AIPath* agent = Agent();
  if (!agent) return;
  agent->whenCloseToDestination = mode == 0 ? engine::AIPath::CloseToDestinationMode::Stop
                                            : engine::AIPath::CloseToDestinationMode::ContinueToExactDestination;
}

void MonsterAnimatorBase::PlayDeath() {
  if (!enabled()) return;
  // Calls SetAnimationState directly and disables afterwards; from then on Play and a second
  // PlayDeath do nothing.
  SetAnimationState(deathTrigger);
  set_enabled(false);
}

}  // namespace game
