#pragma once
// Lowers one exposed mixer volume while the cutscene plays and gives it back when the cutscene
// finishes (or goes without finishing). Never below -80 dB, never louder than before.
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class VideoCutsceneScreen;

class CutsceneVolumeDucker : public engine::MonoBehaviour {
 public:
  static constexpr float kFloorDb = -80.f;

  void set_parts(engine::AudioMixerGroup* group, VideoCutsceneScreen* cutscene, std::string parameter, float duckedLevel);
  // Reads the parameter, keeps it and lowers it to the ducked level clamped to [-80, read]; then
  // registers Restore with the cutscene's finish. A parameter the mixer lacks is left alone.
  void Duck();
  // Writes the kept level back (once per duck).
  void Restore();

  float savedLevel() const { return savedLevel_; }
  bool ducked() const { return ducked_; }

  void Serialize(engine::Archive& a) override;
  // Each activation of the cutscene ducks (the first one is the start).
  void OnEnable() override { Duck(); }
  void OnDisable() override;

 private:
  engine::AudioMixer* Mixer() const;

  engine::Ref<engine::AudioMixerGroup> mixerGroup_;
  engine::Ref<VideoCutsceneScreen> cutscene_;
  std::string parameter_ = "MusicVolume";
  float duckedLevel_ = -20.f;
  float savedLevel_ = 0.f;
  bool ducked_ = false;
};

}  // namespace game
