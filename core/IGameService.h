#pragma once
// Manager services that need set-up; Initialize may be called more than once.
#include <any>
#include <vector>

namespace game {

using ServiceArgs = std::vector<std::any>;

class IGameService {
 public:
  virtual ~IGameService() = default;
  virtual void Initialize(const ServiceArgs& args) = 0;
  void Initialize() { Initialize(ServiceArgs{}); }
};

}  // namespace game
