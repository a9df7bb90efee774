/*
 * Turns a JSON description into a mixer that owns its groups and parameters, answers lookups on
 * them, and saves and restores references to a group. Parse fills both lists once and the other
 * methods only search them or change a parameter's override. The archive functions at the end
 * store a group by asset path and group path when its mixer has an asset path, and otherwise
 * through the archive's reference table.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

AudioMixer::~AudioMixer() = default;

// Returns the first match, or null. The pointer leads into parameters_, which only Parse grows, so
// it stays valid while the callers use it.
const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  // Casting const away is sound because this method is not const, so the parameter found belongs
  // to a mutable mixer.
  auto* p = const_cast<Parameter*>(Find(name));
  if (!p) return false;
  if (!std::isfinite(value)) {
    Debug::LogError("AudioMixer '" + this->name() + "': SetFloat('" + std::string(name) +
                    "') refused a value that is not a finite number");
    return false;
  }
  p->value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Parameter* p = Find(name);
  if (!p) return false;
  // An override wins over the authored value: with -6.5 authored, SetFloat(-20) makes this give
  // -20, and ClearFloat brings back -6.5.
  value = p->value.value_or(p->authored);
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto* p = const_cast<Parameter*>(Find(name));
  if (!p) return false;
  p->value.reset();
  return true;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  // A plain substring test, not a match on path parts: "Music" finds "Master/Music" and also
  // "Master/Music/Battle". The pointers stay owned by the mixer.
  for (const auto& g : groups_)
    if (g->path().find(subPath) != std::string::npos) out.push_back(g.get());
  return out;
}

std::unique_ptr<AudioMixer> AudioMixer::Parse(std::string name, std::string_view description) {
  // With exceptions switched off, malformed text yields a discarded value, which the next test
  // catches. After that a bad entry costs only itself and a warning, not the mixer.
  Json doc = Json::parse(description.begin(), description.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("AudioMixer '" + name +
                    "': not a mixer description (expected {\"groups\": [...], \"exposedParameters\": {...}})");
    return nullptr;
  }
  auto mixer = std::make_unique<AudioMixer>();
  mixer->set_name(name);
  auto addGroup = [&](std::string path) {
    auto g = std::make_unique<AudioMixerGroup>();
    const size_t slash = path.rfind('/');
    // The name is copied out before the path is moved away below: "Master/Effects" gives
    // "Effects", and a path without a slash is its own name.
    g->set_name(slash == std::string::npos ? path : path.substr(slash + 1));
    g->path_ = std::move(path);
    // The back pointer survives the return from Parse, since moving the unique_ptr does not move
    // the mixer itself.
    g->mixer_ = mixer.get();
    mixer->groups_.push_back(std::move(g));
  };
  if (auto it = doc.find("groups"); it != doc.end()) {
    if (!it->is_array()) {
      Debug::LogWarning("AudioMixer '" + name + "': \"groups\" is not a list; ignored");
    } else {
      for (const auto& g : *it) {
        if (!g.is_string() || g.get<std::string>().empty()) {
          Debug::LogWarning("AudioMixer '" + name + "': a group is not a path; skipped");
          continue;
        }
        std::string path = g.get<std::string>();
        // Full paths are compared, so "Master/A/Hit" and "Master/B/Hit" can both exist although
        // they share a name.
        if (std::any_of(mixer->groups_.begin(), mixer->groups_.end(), [&](auto& e) { return e->path() == path; })) {
          Debug::LogWarning("AudioMixer '" + name + "': group '" + path + "' is listed twice; skipped");
          continue;
        }
        addGroup(std::move(path));
      }
    }
  }
  // Also reached when "groups" is empty, is not a list or had all its entries skipped, so a parsed
  // mixer has at least one group.
  if (mixer->groups_.empty()) addGroup("Master");
  if (auto it = doc.find("exposedParameters"); it != doc.end()) {
    if (!it->is_object()) {
      Debug::LogWarning("AudioMixer '" + name + "': \"exposedParameters\" is not an object; ignored");
    } else {
      for (auto p = it->begin(); p != it->end(); ++p) {
        if (!p->is_number() || p.key().empty()) {
          Debug::LogWarning("AudioMixer '" + name + "': exposed parameter '" + p.key() + "' has no number; skipped");
          continue;
        }
        mixer->parameters_.push_back({p.key(), p->get<float>(), std::nullopt});
      }
    }
  }
  return mixer;
}

AudioMixer* AudioMixer::Create(std::string name, std::string_view description) {
  std::unique_ptr<AudioMixer> m = Parse(std::move(name), description);
  if (!m) return nullptr;
  return static_cast<AudioMixer*>(World::Adopt(std::move(m)));
}

void ArchiveTraits<Ref<AudioMixerGroup>>::Write(Archive& a, Json& j, const Ref<AudioMixerGroup>& group) {
  AudioMixerGroup* g = group.get();
  if (!g) {
    j = nullptr;
    return;
  }
  const std::string mixerPath = AssetDatabase::PathOf(g->audioMixer());
  if (!mixerPath.empty()) {
    // The full path is stored, not the name, because two groups may share a name.
    j = Json{{"asset", mixerPath}, {"group", g->path()}};
    return;
  }
  j = a.references() ? a.references()->Write(g) : Json(nullptr);
}

bool ArchiveTraits<Ref<AudioMixerGroup>>::Read(Archive& a, const Json& j, Ref<AudioMixerGroup>& group) {
  // Cleared first, so a failed read leaves no stale group. False means the JSON has the wrong
  // shape; an asset or group that can not be resolved is reported through the archive and still
  // returns true.
  group = nullptr;
  if (j.is_null()) return true;
  if (!j.is_object()) return false;
  auto asset = j.find("asset");
  auto name = j.find("group");
  // The "group" key tells the two written forms apart: without it the object is taken as an entry
  // for the reference table.
  if (name == j.end()) {
    Object* found = a.references() ? a.references()->Read(j) : nullptr;
    group = dynamic_cast<AudioMixerGroup*>(found);
    return true;
  }
  if (asset == j.end() || !asset->is_string() || !name->is_string()) return false;
  auto* mixer = dynamic_cast<AudioMixer*>(AssetDatabase::Load(asset->get<std::string>(), &typeid(AudioMixer)));
  if (!mixer) {
    a.Error("'" + asset->get<std::string>() + "' is not an audio mixer");
    return true;
  }
  const std::string wanted = name->get<std::string>();
  // The substring search loses no candidate, since a group's name is the tail of its path. The
  // exact test then drops partial hits, and the first group in file order that passes wins.
  for (AudioMixerGroup* g : mixer->FindMatchingGroups(wanted))
    if (g->path() == wanted || g->name() == wanted) {
      group = g;
      return true;
    }
  a.Error("audio mixer '" + mixer->name() + "' has no group '" + wanted + "'");
  return true;
}

}  // namespace engine
