/*
 * Wires the audio subsystem into the program in one pass. Component types go into the engine's
 * type registry under string names, and three services go into GameServices as functions that
 * return a singleton. The music, effect and animated effect types are added by three helpers
 * called near the end, so these need no separate call. The mixer service gets a second way in, the
 * static locator of AudioMixerService, for code that cannot name the implementation.
 */
#include "audio_fx/AudioTypes.h"

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/SoundPlayer.h"
#include "audio_fx/CharacterSoundSet.h"
#include "audio_fx/CollapsingPillarSounds.h"
#include "audio_fx/CollectibleItemSounds.h"
#include "audio_fx/CorpseMineSounds.h"
#include "audio_fx/DiscoveryItemSounds.h"
#include "audio_fx/DoorExplosionSounds.h"
#include "audio_fx/DoorSounds.h"
#include "audio_fx/ElectricBoxSounds.h"
#include "audio_fx/ElectricityEffect.h"
#include "audio_fx/ElectricitySounds.h"
#include "audio_fx/ElectricitySwitchSounds.h"
#include "audio_fx/ExtinguisherPickupSounds.h"
#include "audio_fx/FireSounds.h"
#include "audio_fx/FuseSounds.h"
#include "audio_fx/GrenadeSounds.h"
#include "audio_fx/HammerWallSounds.h"
#include "audio_fx/LoopingSoundSet.h"
#include "audio_fx/Match3MessageSounds.h"
#include "audio_fx/Match3SelectionSounds.h"
#include "audio_fx/MessageBoxSounds.h"
#include "audio_fx/MonsterBlasterSounds.h"
#include "audio_fx/MonsterSounds.h"
#include "audio_fx/NpcFriendSounds.h"
#include "audio_fx/ObjectSoundsA.h"
#include "audio_fx/PlayerSounds.h"
#include "audio_fx/PortalSounds.h"
#include "audio_fx/RubbleShovelSounds.h"
#include "audio_fx/ServerSounds.h"
#include "audio_fx/MusicPlayer.h"
#include "audio_fx/OneShotSoundBank.h"
#include "core/GameServices.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterAudioTypes() {
  // The lambda puts off the Instance() call until it is invoked. The cast fixes the lambda's
  // return type as IGameService*; since that is a virtual base of AudioMixerService, getting back
  // to the derived type takes a dynamic_cast, not a static_cast.
  GameServices::Install(GameServiceId::AudioMixer, [] { return static_cast<IGameService*>(AudioMixerVolumes::Instance()); });
  // The string, not the C++ name, is the registry key. Renaming a class leaves its key intact,
  // while changing the string breaks whatever still looks the type up by the old one.
  engine::TypeRegistry::Register<AudioMixerVolumes>("AudioMixerVolumes");
  engine::TypeRegistry::Register<SoundPlayer>("SoundPlayer");
  engine::TypeRegistry::Register<ObjectSoundsA>("ObjectSoundsA");
  engine::TypeRegistry::Register<CollapsingPillarSounds>("CollapsingPillarSounds");
  engine::TypeRegistry::Register<CollectibleItemSounds>("CollectibleItemSounds");
  engine::TypeRegistry::Register<DoorExplosionSounds>("DoorExplosionSounds");
  engine::TypeRegistry::Register<ElectricBoxSounds>("ElectricBoxSounds");
  engine::TypeRegistry::Register<ElectricitySwitchSounds>("ElectricitySwitchSounds");
  engine::TypeRegistry::Register<ExtinguisherPickupSounds>("ExtinguisherPickupSounds");
  engine::TypeRegistry::Register<FuseSounds>("FuseSounds");
  engine::TypeRegistry::Register<GrenadeSounds>("GrenadeSounds");
  engine::TypeRegistry::Register<HammerWallSounds>("HammerWallSounds");
  engine::TypeRegistry::Register<Match3MessageSounds>("Match3MessageSounds");
  engine::TypeRegistry::Register<Match3SelectionSounds>("Match3SelectionSounds");
  engine::TypeRegistry::Register<PortalSounds>("PortalSounds");
  engine::TypeRegistry::Register<RubbleShovelSounds>("RubbleShovelSounds");
  engine::TypeRegistry::Register<MessageBoxSounds>("MessageBoxSounds");
  engine::TypeRegistry::Register<CorpseMineSounds>("CorpseMineSounds");
  engine::TypeRegistry::Register<LoopingSoundSet>("LoopingSoundSet");
  engine::TypeRegistry::Register<ElectricitySounds>("ElectricitySounds");
  engine::TypeRegistry::Register<FireSounds>("FireSounds");
  engine::TypeRegistry::Register<ServerSounds>("ServerSounds");
  engine::TypeRegistry::Register<DoorSounds>("DoorSounds");
  engine::TypeRegistry::Register<DiscoveryItemSounds>("DiscoveryItemSounds");
  engine::TypeRegistry::Register<MonsterSounds>("MonsterSounds");
  engine::TypeRegistry::Register<MonsterBlasterSounds>("MonsterBlasterSounds");
  engine::TypeRegistry::Register<CharacterSoundSet>("CharacterSoundSet");
  engine::TypeRegistry::Register<NpcFriendSounds>("NpcFriendSounds");
  engine::TypeRegistry::Register<PlayerSounds>("PlayerSounds");
  engine::TypeRegistry::Register<ElectricityEffect>("ElectricityEffect");
  RegisterMusicTypes();
  RegisterEffectTypes();
  RegisterAnimatedEffectTypes();
  // The explicit return type does the upcast to the interface; without it the lambda would return
  // AudioMixerVolumes* and not convert to the function pointer SetLocator takes. It must also stay
  // free of captures for that conversion. Until this line runs, Locate() gives null.
  AudioMixerService::SetLocator([]() -> AudioMixerService* { return AudioMixerVolumes::Instance(); });
  GameServices::Install(GameServiceId::UiSoundCues, [] { return static_cast<IGameService*>(OneShotSoundBank::Instance()); });
  GameServices::Install(GameServiceId::BackgroundMusic, [] { return static_cast<IGameService*>(MusicPlayer::Instance()); });
}

}  // namespace game
