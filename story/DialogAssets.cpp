/*
 * These assets are searched front to back, and the first match wins: dialogs by id, ink stories by
 * language, avatars by level. A failed search gives null, which callers must check. The Serialize
 * methods tie the fields to their names in the data.
 */
#include "story/DialogAssets.h"

#include "engine/core/Archive.h"
#include "persistence/UserSettingsStore.h"

namespace game {

namespace {
// Keeps what follows the last slash: "Master/Voices" gives "Voices", and a path without a slash is
// used whole. The group must not be null.
std::string GroupName(const engine::AudioMixerGroup* group) {
  const std::string& path = group->path();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void DialogSoundEntry::RefreshLabel(const engine::AudioMixerGroup* fallback) {
  const engine::AudioMixerGroup* group = MixerGroup ? MixerGroup.get() : fallback;
  if (!group) return;
  Label = Key + std::string(kLabelOpen) + GroupName(group) + std::string(kLabelClose);
}

void DialogSoundEntry::Serialize(engine::Archive& a) {
  a("Label", Label);
  a("Key", Key);
  a("Clip", Clip);
  a("MixerGroup", MixerGroup);
}

void DialogSoundSet::Serialize(engine::Archive& a) {
  a("Entries", Entries);
  a("DefaultMixerGroup", DefaultMixerGroup);
}

void DialogLanguageAsset::Serialize(engine::Archive& a) {
  a("Language", Language);
  a("Ink", Ink);
}

engine::TextAsset* DialogDefinition::GetInkAsset() const {
  SettingsService* settings = UserSettingsStore::Instance();
  // Without a settings service the language is taken to be English.
  return GetInkAsset(settings ? settings->GetLanguage() : kEnglish);
}

engine::TextAsset* DialogDefinition::GetInkAsset(int language) const {
  // The whole list is searched for the wanted language before English is considered, so an English
  // entry placed earlier does not win.
  for (const DialogLanguageAsset& l : Languages_)
    if (l.Language == language) return l.Ink.get();
  for (const DialogLanguageAsset& l : Languages_)
    if (l.Language == kEnglish) return l.Ink.get();
  return nullptr;
}

void DialogDefinition::Serialize(engine::Archive& a) {
  a("Id", Id_);
  a("Parameter", Parameter_);
  a("Languages", Languages_);
  a("Sounds", Sounds_);
}

void DialogDefinition::OnValidate() {
  for (DialogSoundEntry& e : Sounds_.Entries) e.RefreshLabel(Sounds_.DefaultMixerGroup.get());
}

IDialogDefinition* DialogsManager::GetDialog(int id) const {
  // Empty references in the list are skipped.
  for (const auto& d : Dialogs)
    if (DialogDefinition* def = d.get(); def && def->Id() == id) return def;
  return nullptr;
}

void DialogsManager::Serialize(engine::Archive& a) { a("Dialogs", Dialogs); }

void AvatarEntry::Serialize(engine::Archive& a) {
  a("Level", Level);
  a("Avatar", Avatar);
  a("Name", Name);
}

// The result points into Avatars, so it must not be kept across changes to that list.
const AvatarEntry* AvatarsDefinition::Get(int level) const {
  for (const AvatarEntry& e : Avatars)
    if (e.Level == level) return &e;
  return nullptr;
}

void AvatarsDefinition::Serialize(engine::Archive& a) { a("Avatars", Avatars); }

}  // namespace game
