#pragma once
// Optional component interface of a monster: told when its chase and its way home start.
namespace game {

class IChaseListener {
 public:
  virtual ~IChaseListener() = default;
  virtual void OnChaseStarted() = 0;
  virtual void OnReturnStarted() = 0;
};

}  // namespace game
