#pragma once
// Ducks the music (1) and sound-effects (0) channels toward silence and brings them back, interpolating
// between -80 dB and the captured levels: level = -80 + (captured + 80) * t. The voice channel is never
// touched. The captured levels are the stored settings when a record is saved, else the mixer's levels.
//
// Ducking twice keeps the first capture (the second does not take the ducked levels for the user's),
// and a restore without a capture changes nothing, so a restore always brings back the user's levels.
// DuckIfAllowed and RestoreIfAllowed ask ServiceLocator<DuckingGate> first (no gate: allowed).
// Operations are run by inspector-bound reactions ("Duck", "DuckIfAllowed", "RestoreIfAllowed").
// Main thread only.
#include "engine/core/MonoBehaviour.h"

namespace game {

class MixerVolumeFader : public engine::MonoBehaviour {
 public:
  static constexpr float kDuckedFraction = 0.75f;

  void CaptureLevels();
  // Both channels at Mathf::Lerp(-80, captured, t), t clamped to 0..1.
  void ApplyFade(float t);
  void Duck();
  void DuckIfAllowed();
  void RestoreIfAllowed();

  static void Reflect(engine::TypeBuilder<MixerVolumeFader>& t) {
    t.Method("Duck", &MixerVolumeFader::Duck);
    t.Method("DuckIfAllowed", &MixerVolumeFader::DuckIfAllowed);
    t.Method("RestoreIfAllowed", &MixerVolumeFader::RestoreIfAllowed);
  }

  float musicLevel() const { return musicLevel_; }
  float effectsLevel() const { return effectsLevel_; }
  bool captured() const { return captured_; }
  bool ducked() const { return ducked_; }

 private:
  static bool GateAllows();

  float musicLevel_ = 0.f;
  float effectsLevel_ = 0.f;
  bool captured_ = false;
  bool ducked_ = false;
};

}  // namespace game
