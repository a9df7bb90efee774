#pragma once
// Subtitles of the intro cutscene: a fixed timeline of localized lines on the video clock, written
// into a text as the clock comes within half a second of each entry.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
class TMP_Text;
class VideoPlayer;
}  // namespace engine

namespace game {

class LocalizationService;

class VideoSubtitleScreen : public engine::MonoBehaviour {
 public:
  // An entry shows from this long before its time.
  static constexpr double kLeadSeconds = 0.5;
  // Times of lines 1 to 7, and the empty entries that follow lines 3, 5, 6 and 7.
  static constexpr std::array<float, 7> kLineTimes = {5.5f, 11.25f, 18.0f, 26.5f, 34.5f, 41.0f, 55.5f};

  using Entry = std::pair<float, std::string>;

  void set_parts(engine::TMP_Text* text, engine::VideoPlayer* player);
  // The timeline as it is filled, in the order of addition.
  const std::vector<Entry>& subtitles() const { return subtitles_; }
  const std::vector<std::string>& lineKeys() const { return lineKeys_; }

  engine::Task<> LoadSubtitlesAsync();
  // Writes the last entry within [clock, clock + 0.5] s; no match leaves the text.
  void UpdateSubtitle();
  void ClearText();
  static LocalizationService* Localization();

  void Serialize(engine::Archive& a) override;
  void Start() override;
  void Update() override { UpdateSubtitle(); }

 private:
  engine::Ref<engine::TMP_Text> subtitleText_;
  engine::Ref<engine::VideoPlayer> videoPlayer_;
  std::vector<std::string> lineKeys_ = {"subtitle_intro_1", "subtitle_intro_2", "subtitle_intro_3", "subtitle_intro_4",
                                        "subtitle_intro_5", "subtitle_intro_6", "subtitle_intro_7"};
  std::vector<Entry> subtitles_;
  std::string shown_;
};

}  // namespace game
