#pragma once
// The full-screen cutscene (panel 23): the clip is loaded on demand when the screen shows and
// released when the cutscene ends; a skip button appears after 15 s; the end of the video or the
// skip runs the one-shot Finished handlers, releases the clip and closes the screen, once per showing.
#include <functional>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
class VideoClip;
class VideoPlayer;
}  // namespace engine

namespace game {

// The payload of panel 23: called once when the cutscene has finished.
struct CallbackPayload {
  std::function<void()> callback;
};

class VideoCutsceneScreen : public UiScreen {
 public:
  static constexpr int kSkipDelayMs = 15000;

  static void Reflect(engine::TypeBuilder<VideoCutsceneScreen>& t) { t.Method("Skip", &VideoCutsceneScreen::Skip); }

  // Appends a one-shot handler of the next finish.
  void AddFinishedHandler(std::function<void()> callback);
  // The skip button and the end of the video: stops the video, runs and drops every Finished
  // handler in order, releases the clip and closes. Only the first call of a showing acts.
  void Finish();
  void Skip() { Finish(); }

  size_t finishedHandlerCount() const { return finished_.size(); }
  bool finishing() const { return done_; }
  engine::Button* skipButton() const { return skipButton_.get(); }
  engine::VideoPlayer* videoPlayer() const { return videoPlayer_.get(); }
  const std::string& clipKey() const { return clipKey_; }
  void set_parts(engine::Button* skip, engine::VideoPlayer* player, std::string clipKey);

  void Serialize(engine::Archive& a) override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnHidden() override;
  void OnLifecycleHook() override;
  void OnDestroyed() override;

 private:
  void LoadClip();
  void OnClipLoaded(engine::AsyncOperationHandle<engine::VideoClip> handle, int showing);
  void ReleaseClipOf(engine::VideoClip* clip);
  void RemoveHandlers();
  engine::Task<> SkipRoutine(engine::CancellationToken token);

  engine::Ref<engine::Button> skipButton_;
  engine::Ref<engine::VideoPlayer> videoPlayer_;
  std::string clipKey_;
  std::vector<std::function<void()>> finished_;
  // Clip loads not yet released, oldest first.
  std::vector<engine::AsyncOperationHandle<engine::VideoClip>> loads_;
  int showing_ = 0;    // bumped at every show: a load of an earlier showing does not play
  bool done_ = true;   // finished (or never shown): a further finish does nothing
  int skipListener_ = 0;
  int endListener_ = 0;
  std::unique_ptr<engine::CancellationTokenSource> activation_;
};

}  // namespace game
