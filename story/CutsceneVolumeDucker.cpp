/*
 * Enabling the component saves the current mixer volume and lowers it; the cutscene's finish or
 * disabling the component writes the saved level back. The ducked flag pairs the two steps, so
 * repeated calls to either do nothing. Without a mixer, no level is read or written.
 */
#include "story/CutsceneVolumeDucker.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "ui/VideoCutsceneScreen.h"

namespace game {

void CutsceneVolumeDucker::set_parts(engine::AudioMixerGroup* group, VideoCutsceneScreen* cutscene,
                                     std::string parameter, float duckedLevel) {
  mixerGroup_ = group;
  cutscene_ = cutscene;
  parameter_ = std::move(parameter);
  duckedLevel_ = duckedLevel;
}

void CutsceneVolumeDucker::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("mixerGroup", mixerGroup_);
  a("cutscene", cutscene_);
  a("parameter", parameter_);
  a("duckedLevel", duckedLevel_);
  a("savedLevel", savedLevel_);
}

engine::AudioMixer* CutsceneVolumeDucker::Mixer() const {
  engine::AudioMixerGroup* group = mixerGroup_.get();
  return group ? group->audioMixer() : nullptr;
}

void CutsceneVolumeDucker::Duck() {
  if (ducked_) return;  // a duck not yet restored keeps its saved level
  float current = 0.f;
  engine::AudioMixer* mixer = Mixer();
  if (mixer && mixer->GetFloat(parameter_, current)) {
    savedLevel_ = current;
    // With a ducked level of -20, a current -5 becomes -20 and a current -30 stays. The inner min
    // keeps the bounds in order when the current level is below the floor: -90 stays -90.
    mixer->SetFloat(parameter_, std::clamp(duckedLevel_, std::min(kFloorDb, current), current));
  }
  ducked_ = true;
  if (VideoCutsceneScreen* cutscene = cutscene_.get()) {
    // The handler holds a Ref instead of this, because the cutscene may finish after the component
    // has gone.
    const engine::Ref<CutsceneVolumeDucker> self(this);
    cutscene->AddFinishedHandler([self] {
      if (CutsceneVolumeDucker* d = self.get()) d->Restore();
    });
  }
}

void CutsceneVolumeDucker::Restore() {
  if (!ducked_) return;
  ducked_ = false;
  if (engine::AudioMixer* mixer = Mixer()) mixer->SetFloat(parameter_, savedLevel_);
}

void CutsceneVolumeDucker::OnDisable() { Restore(); }

}  // namespace game
