#pragma once
// A particle effect drawn on the interface, headless: Play counts its plays.
#include "engine/core/MonoBehaviour.h"

namespace engine {

class UiParticleEffect : public MonoBehaviour {
 public:
  void Play() { ++plays_; }
  int playCount() const { return plays_; }

 private:
  int plays_ = 0;
};

}  // namespace engine
