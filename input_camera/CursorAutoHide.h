#pragma once
// Hides the system mouse cursor after the pointer has been still for 3 s of real time and shows it
// again as soon as the pointer moves. The pointer is looked at every tenth frame only, through the
// legacy mouse axes. A persistent service, created bare on first request.
#include <string_view>

#include "core/CursorAutoHideService.h"
#include "core/Singleton.h"
#include "engine/core/Coroutine.h"

namespace game {

class CursorAutoHide : public Singleton<CursorAutoHide, CursorAutoHideService>, public CursorAutoHideService {
 public:
  static constexpr std::string_view kAxisX = "Mouse X";
  static constexpr std::string_view kAxisY = "Mouse Y";
  static constexpr int kFrameInterval = 10;
  static constexpr float kHideDelaySeconds = 3.f;

  // Nothing to set up; safe to call any number of times, the arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  void Update() override;

  // Waits the 3 s of real time, then hides the cursor.
  engine::IEnumerator HideRoutine();

  // True from a still examined frame until the next motion (also once the cursor is hidden).
  bool waiting() const { return static_cast<bool>(hideRoutine_); }

 private:
  engine::WaitForSecondsRealtime wait_{kHideDelaySeconds};
  engine::Coroutine hideRoutine_;
};

}  // namespace game
