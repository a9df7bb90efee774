#pragma once
// The data of the levels' conversations: per dialog id a definition with one compiled ink story per
// language and the sound set its sound tags name; the speakers' avatars by level.
// Data assets: {"type": "DialogsManager", "fields": {"Dialogs": [{"asset": "dialogs/Level_1.asset"}]}},
//   {"type": "DialogDefinition", "fields": {"Id": 1, "Languages": [{"Language": 10, "Ink": {"asset": ...}}],
//   "Sounds": {"Entries": [{"Key": "door", "Clip": {"asset": ...}}], "DefaultMixerGroup": {...}}}}.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Archive;
}

namespace game {

struct DialogSoundEntry {
  static constexpr std::string_view kLabelOpen = " (";
  static constexpr std::string_view kLabelClose = ")";

  std::string Label;  // inspector label only
  std::string Key;    // the key sound tags name
  engine::Ref<engine::AudioClip> Clip;
  engine::Ref<engine::AudioMixerGroup> MixerGroup;

  // Label = key, open, the group's name (the entry's own, else the fallback), close; unchanged when
  // neither group exists.
  void RefreshLabel(const engine::AudioMixerGroup* fallback);
  void Serialize(engine::Archive& a);
};

struct DialogSoundSet {
  std::vector<DialogSoundEntry> Entries;
  engine::Ref<engine::AudioMixerGroup> DefaultMixerGroup;  // for entries without their own group
  void Serialize(engine::Archive& a);
};

struct DialogLanguageAsset {
  int Language = 10;  // a GameLanguage
  engine::Ref<engine::TextAsset> Ink;
  void Serialize(engine::Archive& a);
};

class IDialogDefinition {
 public:
  virtual ~IDialogDefinition() = default;
  virtual const DialogSoundSet& Sounds() const = 0;
  // The story of the settings language, else the English one; null with neither.
  virtual engine::TextAsset* GetInkAsset() const = 0;
  virtual int Id() const = 0;
};

class DialogDefinition : public engine::ScriptableObject, public IDialogDefinition {
 public:
  static constexpr int kEnglish = 10;

  const DialogSoundSet& Sounds() const override { return Sounds_; }
  engine::TextAsset* GetInkAsset() const override;
  // The same for a given language.
  engine::TextAsset* GetInkAsset(int language) const;
  int Id() const override { return Id_; }
  int Parameter() const { return Parameter_; }
  const std::vector<DialogLanguageAsset>& Languages() const { return Languages_; }

  void Serialize(engine::Archive& a) override;
  // Refreshes the sound entries' labels.
  void OnValidate() override;

  int Id_ = 0;
  int Parameter_ = 0;
  std::vector<DialogLanguageAsset> Languages_;
  DialogSoundSet Sounds_;
};

class IDialogProvider {
 public:
  virtual ~IDialogProvider() = default;
  // The first definition with that id; null without one.
  virtual IDialogDefinition* GetDialog(int id) const = 0;
  virtual bool HasDialog(int id) const = 0;
};

class DialogsManager : public engine::ScriptableObject, public IDialogProvider {
 public:
  IDialogDefinition* GetDialog(int id) const override;
  bool HasDialog(int id) const override { return GetDialog(id) != nullptr; }
  void Serialize(engine::Archive& a) override;

  std::vector<engine::Ref<DialogDefinition>> Dialogs;
};

struct AvatarEntry {
  int Level = 0;
  engine::Ref<engine::Sprite> Avatar;
  std::string Name;  // shown as written, never translated
  void Serialize(engine::Archive& a);
};

class AvatarsDefinition : public engine::ScriptableObject {
 public:
  // The first entry of the level; null without one.
  const AvatarEntry* Get(int level) const;
  void Serialize(engine::Archive& a) override;

  std::vector<AvatarEntry> Avatars;
};

}  // namespace game
