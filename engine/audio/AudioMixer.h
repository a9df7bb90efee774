#pragma once
// The audio mixer asset: its groups and its exposed parameters. Headless: values are kept, nothing is heard.
//
// File "<name>.mixer" under assets/:
//   {"groups": ["Master", "Master/Effects", "Master/Music"],
//    "exposedParameters": {"EffectsVolume": 0, "MusicVolume": -6.5}}
// Group paths run from the master group down; a group's name is the last part of its path (a mixer
// without groups gets "Master"). Exposed values are the authored values; SetFloat overrides one until
// ClearFloat. In scene and prefab fields a group is {"asset": "audio/Game.mixer", "group": "Music"}
// (a name or a full path). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Object {
 public:
  AudioMixerGroup() = default;
  // The mixer that owns the group (the group goes with it).
  AudioMixer* audioMixer() const { return mixer_; }
  // "Master/Music" for the group named "Music".
  const std::string& path() const { return path_; }

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  std::string path_;
};

class AudioMixer final : public Object {
 public:
  AudioMixer() = default;
  ~AudioMixer() override;

  // False for a name that is not exposed, and for a value that is not finite (logged); the value is kept.
  bool SetFloat(std::string_view name, float value);
  // The current value (the override, else the authored one); false, `value` untouched, for an unknown name.
  bool GetFloat(std::string_view name, float& value) const;
  // Back to the authored value; false for an unknown name.
  bool ClearFloat(std::string_view name);
  // Groups whose path contains `subPath` ("" gives all), in file order.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

  // A mixer from its description (the file format); null, with an error logged, when the text is not one.
  static std::unique_ptr<AudioMixer> Parse(std::string name, std::string_view description);
  // The same, owned by the world (tests and tools).
  static AudioMixer* Create(std::string name, std::string_view description);

 private:
  struct Parameter {
    std::string name;
    float authored = 0.f;
    std::optional<float> value;
  };
  const Parameter* Find(std::string_view name) const;
  std::vector<Parameter> parameters_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

template <>
struct ArchiveTraits<Ref<AudioMixerGroup>> {
  static void Write(Archive& a, Json& j, const Ref<AudioMixerGroup>& group);
  static bool Read(Archive& a, const Json& j, Ref<AudioMixerGroup>& group);
};

}  // namespace engine
