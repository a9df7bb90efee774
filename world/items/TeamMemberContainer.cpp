/*
 * Keeps a row's subscriptions in step with its owner. Setting an owner that is a real team member
 * binds the row to whichever event sources the member offers, and their values are then passed on
 * through the row's own events. Any other owner unbinds the row and clears both marks. The
 * handlers capture this, which is why the destructor unbinds too.
 */
#include "world/items/TeamMemberContainer.h"

#include "world/items/ITeamMember.h"
#include "world/items/NoOwner.h"

namespace game {

TeamMemberContainer::~TeamMemberContainer() { UnbindMember(); }

void TeamMemberContainer::OnOwnerSet() {
  IHudEntity* current = owner();
  auto* member = dynamic_cast<ITeamMember*>(current);
  if (member && !NoOwner::Is(current)) {
    BindMember(*member);
    nameKey_ = current->NameKey();
    memberTag_ = member->MemberTag();
  } else {
    // The previous member's sources must not reach a row it no longer owns.
    UnbindMember();
    SetChanceMark(false);
    SetSecondMark(false);
  }
  // Raised last, so listeners find the keys or the cleared marks already in place.
  RaiseAttached();
}

void TeamMemberContainer::UnbindMember() {
  // The event pointers died with the member's object, so they are dropped without a call. A member
  // that is no engine object cannot be checked this way and must outlive its binding.
  if (binding_.isObject && !binding_.life) {
    binding_ = {};
    return;
  }
  if (binding_.chance) binding_.chance->Remove(binding_.chanceId);
  if (binding_.second) binding_.second->Remove(binding_.secondId);
  if (binding_.shots) binding_.shots->Remove(binding_.shotsId);
  binding_ = {};
}

void TeamMemberContainer::BindMember(ITeamMember& member) {
  UnbindMember();
  auto* object = dynamic_cast<engine::Object*>(&member);
  binding_.isObject = object != nullptr;
  binding_.life = object;
  if ((binding_.chance = member.ChanceMarkSource()))
    binding_.chanceId = binding_.chance->Add([this](bool value) { SetChanceMark(value); });
  if ((binding_.second = member.SecondMarkSource()))
    binding_.secondId = binding_.second->Add([this](bool value) { SetSecondMark(value); });
  if ((binding_.shots = member.ShotCountSource()))
    binding_.shotsId = binding_.shots->Add([this](int count) { ammoCountChanged_.Invoke(count); });
}

void TeamMemberContainer::SetChanceMark(bool value) {
  memberChanceMark_ = value;
  chanceMarkChanged_.Invoke(value);
}

void TeamMemberContainer::SetSecondMark(bool value) {
  memberSecondMark_ = value;
  secondMarkChanged_.Invoke(value);
}

}  // namespace game
