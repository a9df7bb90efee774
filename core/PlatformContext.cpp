#include "core/PlatformContext.h"

namespace game {

PlatformContext& PlatformContext::Instance() {
  static PlatformContext context(1);  // thread-safe one-time creation
  return context;
}

}  // namespace game
