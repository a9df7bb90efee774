#pragma once
// The platform context as the camera sees it: the orientation comes from the screen's current size
// (taller than wide is portrait); the variant is the build's.
#include "core/PlatformContext.h"
#include "engine/core/Application.h"

namespace game {

class ScreenPlatformContext final : public IPlatformContext {
 public:
  bool IsPortrait() const override { return engine::Screen::height() > engine::Screen::width(); }
  int Variant() const override { return PlatformContext::Instance().Variant(); }
};

}  // namespace game
