#pragma once
// A dialog panel that shows and hides with two named clips and calls its done callback when it is
// dismissed (its continue control triggers PlayHide).
#include <functional>
#include <string_view>

#include "engine/animation/Animation.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class IPlatformContext;

class DialogAvatarAnim : public engine::MonoBehaviour {
 public:
  using Done = std::function<void()>;
  static constexpr std::string_view kShowClip = "Show";
  static constexpr std::string_view kHideClip = "Hide";

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("PlayHide", &DialogAvatarAnim::PlayHide);
  }

  // Keeps onDone, activates the panel, plays the show clip, then OnAppeared.
  void Appear(Done onDone);
  // OnDisappearing, then the panel goes at once (no clip); the done callback stays.
  void Disappear();
  // Plays the hide clip and calls the done callback (if any).
  void PlayHide();

  void Serialize(engine::Archive& a) override;
  engine::Animation* animation() const { return animation_.get(); }
  void set_animation(engine::Animation* a) { animation_ = a; }
  // The platform asked whether selections move; the running platform when not set.
  void set_platform(const IPlatformContext* p) { platform_ = p; }

 protected:
  virtual void OnAppeared() {}
  virtual void OnDisappearing() {}
  void PlayClip(std::string_view name);
  bool Portrait() const;

  engine::Ref<engine::Animation> animation_;
  Done onDone_;
  const IPlatformContext* platform_ = nullptr;
};

}  // namespace game
