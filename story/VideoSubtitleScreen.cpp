/*
 * Plays subtitles against the video clock. Start launches the loader, which appends one entry per
 * awaited translation, while Update already searches the entries that have arrived. The order of
 * appending matters, since the search lets the last match win.
 */
#include "story/VideoSubtitleScreen.h"

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/ui/TextMeshPro.h"
#include "engine/video/VideoPlayer.h"

namespace game {

void VideoSubtitleScreen::set_parts(engine::TMP_Text* text, engine::VideoPlayer* player) {
  subtitleText_ = text;
  videoPlayer_ = player;
}

void VideoSubtitleScreen::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("subtitleText", subtitleText_);
  a("videoPlayer", videoPlayer_);
  a("lineKeys", lineKeys_);
}

LocalizationService* VideoSubtitleScreen::Localization() { return LocalizationAccess::Get(); }

void VideoSubtitleScreen::Start() { engine::Forget(LoadSubtitlesAsync()); }

engine::Task<> VideoSubtitleScreen::LoadSubtitlesAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  subtitles_.clear();
  subtitles_.emplace_back(0.0f, std::string());
  for (size_t n = 0; n < kLineTimes.size(); ++n) {
    LocalizationService* loc = Localization();
    if (!loc) {
      engine::Debug::LogError("VideoSubtitleScreen: no localization service; the subtitles stop at line " +
                              std::to_string(n + 1));
      co_return;
    }
    // lineKeys_ is serialized and may hold fewer keys than there are times; the missing ones
    // become empty keys.
    const std::string key = n < lineKeys_.size() ? lineKeys_[n] : std::string();
    std::string text = co_await loc->GetStringAsync(key);
    // The object may be destroyed during the await, so this must come before subtitles_ is touched
    // again.
    token.ThrowIfCancellationRequested();
    subtitles_.emplace_back(kLineTimes[n], std::move(text));
    if (n == 2) subtitles_.emplace_back(21.5f, std::string());
    if (n == 4) subtitles_.emplace_back(34.25f, std::string());
    if (n == 5) subtitles_.emplace_back(43.0f, std::string());
    if (n == 6) subtitles_.emplace_back(59.5f, std::string());
  }
}

void VideoSubtitleScreen::UpdateSubtitle() {
  engine::VideoPlayer* player = videoPlayer_.get();
  engine::TMP_Text* text = subtitleText_.get();
  if (!player || !text) return;
  const double clock = player->clockTime();
  const std::string* match = nullptr;
  for (const Entry& e : subtitles_) {
    const double at = static_cast<double>(e.first);
    if (clock <= at && at <= clock + kLeadSeconds) match = &e.second;
  }
  if (!match) return;
  text->set_text(*match);
  // An entry matches on many frames; comparing with shown_ logs it once.
  if (*match != shown_) {
    shown_ = *match;
    if (!shown_.empty()) engine::Debug::Log("subtitle: \"" + shown_ + "\"");
  }
}

void VideoSubtitleScreen::ClearText() {
  if (engine::TMP_Text* text = subtitleText_.get()) text->set_text(std::string());
  shown_.clear();
}

}  // namespace game
