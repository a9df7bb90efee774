#pragma once
// Objects that move or vanish on their own: a blocker removed when a dialog ends, content scrolled
// up until its view shows the bottom, and a body rising at a set speed.
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/UnityEvent.h"
#include "engine/math/Vector.h"
#include "engine/ui/ScrollRect.h"

namespace game {

// Deactivated, the navigation rebuilt and destroyed by the first dialog end while it is enabled.
class DialogEndRemover : public engine::MonoBehaviour {
 public:
  void OnEnable() override { Subscribe(); }
  void Start() override { Subscribe(); }
  void OnDisable() override { Unsubscribe(); }
  void OnDialogFinished();

 private:
  void Subscribe();
  void Unsubscribe();
};

// After startDelay moves up at speed until scrollView shows its bottom; endDelay later (whole
// milliseconds) `finished` fires. It never moves again.
class AutoScrollMover : public engine::MonoBehaviour {
 public:
  static constexpr float kBottom = 0.001f;

  float speed = 100.0f;
  engine::UnityEvent<> finished;
  float startDelay = 0.0f;
  float endDelay = 0.0f;

  static void Reflect(engine::TypeBuilder<AutoScrollMover>& t) { t.Coroutine("StartRoutine", &AutoScrollMover::StartRoutine); }

  void Start() override { StartCoroutine("StartRoutine"); }
  void Update() override;

  const engine::Vector3& direction() const { return direction_; }
  bool done() const { return done_; }
  void set_scrollView(engine::ScrollRect* view) { scrollView_ = view; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::IEnumerator StartRoutine();
  engine::Task<> FinishAfterDelay();

  engine::Ref<engine::ScrollRect> scrollView_;
  engine::Vector3 direction_{};
  bool done_ = false;
};

// Moves at direction x speed once given a rise speed; a rise speed of 0 stops it.
class LinearMover : public engine::MonoBehaviour {
 public:
  float speed = 1.0f;

  static void Reflect(engine::TypeBuilder<LinearMover>& t) { t.Method("SetRiseSpeed", &LinearMover::SetRiseSpeed); }

  void Update() override;
  void SetRiseSpeed(float value) { direction_ = engine::Vector3(0, value, 0); }
  const engine::Vector3& direction() const { return direction_; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Vector3 direction_{};
};

}  // namespace game
