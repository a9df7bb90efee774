#pragma once
// A team member's row: also mirrors the member's two attack marks and its shot count for the view.
#include <string>
#include <utility>

#include "world/items/ItemContainer.h"

namespace game {

class ITeamMember;

class TeamMemberContainer : public ItemContainer {
 public:
  using ItemContainer::ItemContainer;
  ~TeamMemberContainer() override;

  engine::Event<bool>& ChanceMarkChanged() { return chanceMarkChanged_; }
  engine::Event<bool>& SecondMarkChanged() { return secondMarkChanged_; }
  engine::Event<int>& AmmoCountChanged() { return ammoCountChanged_; }

  void SetChanceMark(bool value);
  void SetSecondMark(bool value);
  bool memberChanceMark() const { return memberChanceMark_; }
  bool memberSecondMark() const { return memberSecondMark_; }
  // (memberTag, nameKey).
  std::pair<std::string, std::string> MemberKeys() const { return {memberTag_, nameKey_}; }

 protected:
  void OnOwnerSet() override;

 private:
  struct Binding {
    engine::Event<bool>* chance = nullptr;
    engine::Event<bool>* second = nullptr;
    engine::Event<int>* shots = nullptr;
    int chanceId = 0, secondId = 0, shotsId = 0;
    // The sources live on the member: once its object is gone there is nothing to remove.
    engine::Ref<engine::Object> life;
    bool isObject = false;
  };
  void BindMember(ITeamMember& member);
  void UnbindMember();

  engine::Event<bool> chanceMarkChanged_;
  engine::Event<bool> secondMarkChanged_;
  engine::Event<int> ammoCountChanged_;
  std::string nameKey_;
  std::string memberTag_;
  bool memberChanceMark_ = false;
  bool memberSecondMark_ = false;
  Binding binding_;
};

}  // namespace game
