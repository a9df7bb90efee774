#pragma once
// Contract of the once-per-save hints.
#include "core/IGameService.h"

namespace game {

// The hint kind: 0 to 10 and 12.
struct OneTimeHint {
  int Kind = 0;
};

class OneTimeHintService : public virtual IGameService {
 public:
  virtual void ShowOnce(const OneTimeHint& hint) = 0;
};

}  // namespace game
