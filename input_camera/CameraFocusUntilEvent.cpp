#include "input_camera/CameraFocusUntilEvent.h"

#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/core/Debug.h"
#include "input_camera/CameraTargetGroupFocus.h"

namespace game {

namespace {

// Waits, then empties slot 1 unless another subject has taken it meanwhile. Ends quietly (cancelled)
// when the focus object goes first.
engine::Task<> ReleaseLater(CameraTargetGroupFocus* focus, engine::CancellationToken focusAlive,
                            engine::Ref<engine::Transform> subject, int milliseconds) {
  co_await engine::Delay(milliseconds, focusAlive);
  engine::Transform* current = focus->GetTarget(CameraTargetGroupFocus::kFocusSlot);
  if (!current || current == subject.get()) focus->ClearFocusTarget();
}

}  // namespace

// Holds the focus for the component and listens for the level's monsters being cleared.
class CameraFocusUntilEvent::ReleaseWatcher {
 public:
  ReleaseWatcher(CameraTargetGroupFocus* focus, engine::Transform* subject)
      : focus_(focus), focusAlive_(focus->lifetimeToken()), subject_(subject) {
    focus->Focus(subject);
    GameEvents::MonstersCleared.Remove<&ReleaseWatcher::OnMonstersCleared>(this);
    GameEvents::MonstersCleared.Add<&ReleaseWatcher::OnMonstersCleared>(this);
  }
  ~ReleaseWatcher() { GameEvents::MonstersCleared.Remove<&ReleaseWatcher::OnMonstersCleared>(this); }
  ReleaseWatcher(const ReleaseWatcher&) = delete;
  ReleaseWatcher& operator=(const ReleaseWatcher&) = delete;

  void OnMonstersCleared() {
    GameEvents::MonstersCleared.Remove<&ReleaseWatcher::OnMonstersCleared>(this);
    if (focusAlive_.IsCancellationRequested()) return;  // the level's focus is already gone
    // A fade still running would pull the weight straight back down.
    focus_->StopFade();
    focus_->SetFocusSlotWeight(kClearedWeight);
    engine::Forget(ReleaseLater(focus_, focusAlive_, subject_, kReleaseMilliseconds));
  }

 private:
  CameraTargetGroupFocus* focus_;
  engine::CancellationToken focusAlive_;
  engine::Ref<engine::Transform> subject_;
};

CameraFocusUntilEvent::CameraFocusUntilEvent() = default;
CameraFocusUntilEvent::~CameraFocusUntilEvent() = default;

void CameraFocusUntilEvent::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager) {
    engine::Debug::LogError("CameraFocusUntilEvent: NullReferenceException: there is no level manager");
    return;
  }
  CameraTargetGroupFocus* focus = manager->cameraFocus();
  if (!focus) {
    engine::Debug::LogError("CameraFocusUntilEvent: NullReferenceException: the level manager has no camera focus");
    return;
  }
  FocusUntilCleared(focus);
}

void CameraFocusUntilEvent::FocusUntilCleared(CameraTargetGroupFocus* focus) {
  if (!focus) {
    engine::Debug::LogError("CameraFocusUntilEvent: NullReferenceException: no camera focus");
    return;
  }
  watcher_ = std::make_unique<ReleaseWatcher>(focus, transform());
}

bool CameraFocusUntilEvent::watching() const { return watcher_ != nullptr; }

void CameraFocusUntilEvent::OnDestroy() { watcher_.reset(); }

}  // namespace game
