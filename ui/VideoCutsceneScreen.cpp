/*
 * Plays one video clip per showing and turns either the end of the video or the skip button into a
 * single finish. OnShown starts a load, its completion hands the clip to the player, and Finish
 * stops playback, drains the callbacks, gives the clip back and raises the closed signal. Two
 * fields tie these steps together: done_ makes a second finish a no-op, and showing_ lets a late
 * load see that its showing has passed. The handles in loads_ are the loads still to be released.
 */
#include "ui/VideoCutsceneScreen.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/video/VideoPlayer.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

// The handlers come off first, while the old button and player can still be reached through the
// fields replaced below. On an active screen the lifecycle hook then runs again, which subscribes
// to the new parts and restarts the skip delay from zero.
void VideoCutsceneScreen::set_parts(engine::Button* skip, engine::VideoPlayer* player, std::string clipKey) {
  RemoveHandlers();
  skipButton_ = skip;
  videoPlayer_ = player;
  clipKey_ = std::move(clipKey);
  if (isActiveAndEnabled()) OnLifecycleHook();
}

void VideoCutsceneScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("skipButton", skipButton_);
  a("videoPlayer", videoPlayer_);
  a("clip", clipKey_);
}

void VideoCutsceneScreen::AddFinishedHandler(std::function<void()> callback) {
  if (callback) finished_.push_back(std::move(callback));
}

void VideoCutsceneScreen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  UiScreen::OnPayload(payload, args);
  // The pointer form of any_cast yields null for an empty or differently typed payload, so such a
  // showing adds no handler.
  if (const auto* p = std::any_cast<CallbackPayload>(&payload)) AddFinishedHandler(p->callback);
}

void VideoCutsceneScreen::OnShown() {
  // The counter and the flag are set before the load starts, because OnClipLoaded compares against
  // both.
  ++showing_;
  done_ = false;
  LoadClip();
  UiScreen::OnShown();
}

void VideoCutsceneScreen::LoadClip() {
  if (clipKey_.empty()) {
    engine::Debug::LogWarning("VideoCutsceneScreen '" + name() + "': no clip is configured; the skip button ends it");
    return;
  }
  auto handle = engine::Addressables::LoadAssetAsync<engine::VideoClip>(clipKey_);
  loads_.push_back(handle);
  const engine::Ref<VideoCutsceneScreen> self(this);
  const int showing = showing_;
  handle.Completed() += [self, showing](engine::AsyncOperationHandle<engine::VideoClip> h) {
    if (VideoCutsceneScreen* screen = self.get()) screen->OnClipLoaded(h, showing);
  };
}

void VideoCutsceneScreen::OnClipLoaded(engine::AsyncOperationHandle<engine::VideoClip> handle, int showing) {
  engine::VideoClip* clip = handle.Result();
  // If showing 1 ends and showing 2 starts before the first load completes, that load arrives with
  // 1 against a showing_ of 2 and is released; only the second one plays.
  const bool current = showing == showing_ && !done_;
  if (!clip || !current) {
    if (!clip)
      engine::Debug::LogWarning("VideoCutsceneScreen '" + name() + "': the clip '" + clipKey_ +
                                "' could not be loaded; the skip button ends the cutscene");
    // A failed load, or one the cutscene no longer waits for, is given back at once.
    auto it = std::find(loads_.begin(), loads_.end(), handle);
    if (it != loads_.end()) {
      if (it->IsValid()) engine::Addressables::Release(*it);
      loads_.erase(it);
    }
    return;
  }
  engine::VideoPlayer* player = videoPlayer_.get();
  if (!player) {
    engine::Debug::LogError("VideoCutsceneScreen '" + name() + "': no video player");
    return;
  }
  if (player->clip() != clip) ReleaseClipOf(player->clip());  // an earlier showing's clip
  player->set_clip(clip);
  player->Play();
  engine::Debug::Log("video: playing " + clip->name() + " (" + std::to_string(static_cast<int>(clip->length())) + " s)");
}

void VideoCutsceneScreen::OnLifecycleHook() {
  // Each activation: the skip routine (ended with this activation) and the two handlers.
  if (activation_) activation_->Cancel();
  activation_ = std::make_unique<engine::CancellationTokenSource>();
  engine::Forget(SkipRoutine(activation_->Token()));
  // Without this, a second run of the hook on the same activation, as from set_parts, would
  // subscribe each handler twice.
  RemoveHandlers();
  const engine::Ref<VideoCutsceneScreen> self(this);
  if (engine::Button* skip = skipButton_.get())
    skipListener_ = skip->onClick().AddListener([self] {
      if (VideoCutsceneScreen* s = self.get()) s->Finish();
    });
  if (engine::VideoPlayer* player = videoPlayer_.get())
    endListener_ = player->loopPointReached().Add([self](engine::VideoPlayer*) {
      if (VideoCutsceneScreen* s = self.get()) s->Finish();
    });
}

void VideoCutsceneScreen::OnDisable() {
  if (activation_) activation_->Cancel();
  RemoveHandlers();
  OnHidden();
}

void VideoCutsceneScreen::OnHidden() { UiScreen::OnHidden(); }

void VideoCutsceneScreen::RemoveHandlers() {
  if (engine::Button* skip = skipButton_.get(); skip && skipListener_) skip->onClick().RemoveListener(skipListener_);
  if (engine::VideoPlayer* player = videoPlayer_.get(); player && endListener_) player->loopPointReached().Remove(endListener_);
  skipListener_ = 0;
  endListener_ = 0;
}

engine::Task<> VideoCutsceneScreen::SkipRoutine(engine::CancellationToken token) {
  if (engine::Button* skip = skipButton_.get()) skip->gameObject()->SetActive(false);
  co_await engine::Delay(kSkipDelayMs, token);
  token.ThrowIfCancellationRequested();
  // The button is looked up again after the wait, since it may have been destroyed meanwhile.
  engine::Button* skip = skipButton_.get();
  if (!skip) co_return;
  skip->gameObject()->SetActive(true);
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(skip->gameObject());
}

void VideoCutsceneScreen::Finish() {
  if (done_) return;
  // Set before the player stops and the callbacks run, so a Finish called from inside either
  // returns at once.
  done_ = true;
  engine::VideoPlayer* player = videoPlayer_.get();
  if (player) player->Stop();
  // Handlers added while these run belong to this finish too: the list is empty afterwards.
  while (!finished_.empty()) {
    // The callback leaves the list before it runs, so it may append further handlers without
    // disturbing the one in progress.
    std::function<void()> callback = std::move(finished_.front());
    finished_.erase(finished_.begin());
    callback();
  }
  player = videoPlayer_.get();
  if (player) {
    ReleaseClipOf(player->clip());
    player->set_clip(nullptr);
  }
  engine::Debug::Log("video: cutscene finished");
  RaiseClosed();
}

void VideoCutsceneScreen::ReleaseClipOf(engine::VideoClip* clip) {
  if (!clip) return;
  auto it = std::find_if(loads_.begin(), loads_.end(), [clip](const auto& h) { return h.IsValid() && h.Result() == clip; });
  if (it == loads_.end()) return;
  engine::Addressables::Release(*it);
  loads_.erase(it);
}

void VideoCutsceneScreen::OnDestroyed() {
  if (activation_) activation_->Cancel();
  RemoveHandlers();
  for (auto& h : loads_)
    if (h.IsValid()) engine::Addressables::Release(h);
  loads_.clear();
}

}  // namespace game
