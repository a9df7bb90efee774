/*
 * Lets a test drive a companion character and read back what it asked of its surroundings. SetUp
 * empties the fakes and makes them the source of the services, Friend builds the character and
 * leaves its parts in the fixture's pointers, and the calls those parts make end up in vectors
 * such as calls, added, said and opened. Each fake is one static instance reached through It, so
 * its contents outlive a test and have to be reset in SetUp. SetUp must also come before Friend
 * fires a shot, because it writes the bullet prefab that the weapons refer to.
 */
#pragma once
// Shared set-up of the companion tests: a friend built in code (vitals, body, a recording animator,
// its sound set, weapon models 0 and 1, its tree, combat and controller) and recording fakes of the
// services it talks to.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_fx/NpcFriendSounds.h"
#include "audio_fx/SoundId.h"
#include "characters/npc/DiscoverableId.h"
#include "characters/npc/NpcFriendCombat.h"
#include "characters/npc/NpcFriendController.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "characters/player/IdLookup.h"
#include "characters/projectiles/WeaponModel.h"
#include "characters/tests/characters_fixture.h"
#include "characters/combat/AttackDefinition.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/LocalizationService.h"
#include "core/OneTimeHintService.h"
#include "core/ServiceLocator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "persistence/DiscoverablesRegistry.h"
#include "ui/InGameMessageArgs.h"
#include "ui/UiPanelService.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::character_test {

// Records every animation the friend's components ask for, by name.
class RecordingAnimator : public CharacterAnimatorBase {
 public:
  void PlayInitialState() override { calls.push_back("Initial"); }
  void PlayRunAlternate() override { calls.push_back("RunAlternate"); }
  void PlayIdle() override { calls.push_back("Idle"); }
  void PlayRun() override { calls.push_back("Run"); }
  void PlayIdleArmed() override { calls.push_back("IdleArmed"); }
  void PlayRunArmed() override { calls.push_back("RunArmed"); }
  void PlayDeath() override { calls.push_back("Death"); }
  void PlayKnockbackDeath() override { calls.push_back("KnockbackDeath"); }
  void PlayActionA() override { calls.push_back("ActionA"); }
  // Only the electrocution trigger is recorded; other hashes are dropped without a trace, so a
  // test cannot conclude from an empty list that no state was set.
  void SetAnimationState(int hash) override {
    if (hash == electrocutedTrigger) calls.push_back("ElectrocutedDeath");
  }
  bool IsInRunState() const override { return running; }
  std::vector<std::string> calls;
  // Set by the test itself. PlayRun records a call but does not change this, so a friend counts as
  // running only when a test says so.
  bool running = false;
};

// The item service as the friend sees it: join answers, added and dropped gifts, used items.
class FriendItems : public doubles::PlayerServiceDouble {
 public:
  // The request is noted before the answer is given, so refused ones show up in the list too.
  bool TryJoinTeam(IHudEntity* member) override {
    joinAsks.push_back(member);
    return acceptJoin;
  }
  bool AddItem(ItemKind kind, int count, bool) override {
    added.push_back({kind, count});
    return addFits;
  }
  // Amounts passed whole go into both lists: added sees every gift whichever overload was used,
  // while addedAmounts holds only those that came through this one. As with the other overload, a
  // gift that does not fit is recorded all the same.
  bool AddItem(ItemKind kind, const ItemAmount& amount) override {
    added.push_back({kind, amount.count});
    addedAmounts.push_back(amount);
    return addFits;
  }
  void DropAt(const engine::Vector3&, ItemKind kind, int count) override { dropped.push_back({kind, count}); }
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity* owner) override {
    used.push_back(kind);
    usedBy.push_back(owner);
    return std::nullopt;
  }
  // Keeps a single handler, so a second registration replaces the first, and the id is always 1.
  // Tests call the stored function themselves to play an inventory change.
  int AddInventoryChangedHandler(ChangeHandler handler) override {
    changed = std::move(handler);
    return 1;
  }
  void RemoveInventoryChangedHandler(int) override { changed = nullptr; }

  static FriendItems& It() {
    static FriendItems items;
    return items;
  }
  static PlayerService* Get() { return &It(); }

  bool acceptJoin = true;
  bool addFits = true;
  std::vector<IHudEntity*> joinAsks;
  std::vector<ItemRecord> added, dropped;
  std::vector<ItemAmount> addedAmounts;
  std::vector<ItemKind> used;
  std::vector<const IHudEntity*> usedBy;
  ChangeHandler changed;
};

class FriendMessages : public InGameMessageService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void Say(InGameMessageType id, const std::vector<std::string>& args) override { said.push_back({id, args}); }
  struct Said {
    int id;
    std::vector<std::string> args;
  };
  std::vector<Said> said;
  static FriendMessages& It() {
    static FriendMessages m;
    return m;
  }
  static InGameMessageService* Get() { return &It(); }
};

class FriendHints : public OneTimeHintService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void ShowOnce(const OneTimeHint& hint) override { shown.push_back(hint.Kind); }
  std::vector<int> shown;
  static FriendHints& It() {
    static FriendHints h;
    return h;
  }
  static IGameService* Get() { return &It(); }
};

class FriendPanels : public UiPanelService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void Open(int id, std::any payload, const ServiceArgs&) override {
    opened.push_back(id);
    // Given a pointer, any_cast yields null for a payload of another type instead of throwing.
    // Such panels add to opened but not to texts, so the two lists need not line up by index.
    if (auto* args = std::any_cast<InGameMessageArgs>(&payload)) texts.push_back(args->text);
  }
  void CloseAll() override {}
  IUiPanel* TryGetPanel(int) override { return nullptr; }
  IUiPanel* GetOpenPanel(int) override { return nullptr; }
  std::vector<int> opened;
  std::vector<std::string> texts;
  static FriendPanels& It() {
    static FriendPanels p;
    return p;
  }
  static UiPanelService* Get() { return &It(); }
};

class FriendTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    world.UseTempAssets();
    world.WriteAsset("prefabs/Bullet.prefab", R"({"objects": [{"id": 1, "name": "Bullet", "components": [
      {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.05}},
      {"id": 3, "type": "Rigidbody", "fields": {"useGravity": false}},
      {"id": 4, "type": "DistanceLimitedProjectile"}]}]})");
    world.WriteAsset("addressables.json", R"({"entries": {"bullet-guid": "prefabs/Bullet.prefab"}})");
    // Assigning a fresh object resets the two answer flags and the stored handler along with the
    // lists, so a test that refused joins does not affect the next.
    FriendItems::It() = FriendItems{};
    FriendMessages::It().said.clear();
    FriendHints::It().shown.clear();
    FriendPanels::It().opened.clear();
    FriendPanels::It().texts.clear();
    ServiceLocator<PlayerService>::SetSource(&FriendItems::Get);
    ServiceLocator<InGameMessageService>::SetSource(&FriendMessages::Get);
    ServiceLocator<UiPanelService>::SetSource(&FriendPanels::Get);
    GameServices::Install(GameServiceId::OneTimeHints, &FriendHints::Get);
    engine::SoundLog::Clear();
  }
  void TearDown() override {
    // The sources are withdrawn before the base class tears the world down, so nothing destroyed
    // there reaches these fakes through the locators.
    ServiceLocator<PlayerService>::SetSource(nullptr);
    ServiceLocator<InGameMessageService>::SetSource(nullptr);
    ServiceLocator<UiPanelService>::SetSource(nullptr);
    GameServices::Install(GameServiceId::OneTimeHints, nullptr);
    CharacterTest::TearDown();
  }

  // Minimum and maximum damage are equal, so each hit is worth exactly 40 before any reduction and
  // tests need not allow for a spread. The one range serves both as the distance at which to
  // attack and as the limit of the bullet's flight.
  static AttackDefinitionVariant* Shot(float range) {
    auto* shot = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
    // This key must match the entry that SetUp writes to addressables.json, or the bullet cannot
    // be found.
    shot->projectilePrefab = engine::AssetReference("bullet-guid");
    shot->PoolSize = 4;
    shot->ProjectileSpeed = 20.f;
    shot->MaxDistance = range;
    shot->MinDamage = 40.f;
    shot->MaxDamage = 40.f;
    shot->AttackRange = range;
    return shot;
  }

  // A friend whose components wake in one go, as in a prefab; Start runs in the next frame.
  NpcFriendController* Friend(const std::string& name = "Friend", int identity = 0, int followDistance = 6,
                             const std::function<void(engine::GameObject*)>& extra = {}) {
    engine::GameObject* go = world.Spawn(name);
    // Kept inactive until all is assembled, so that components which look for one another on
    // waking find the full set, with their fields filled in.
    go->SetActive(false);
    go->set_layer(engine::LayerMask::NameToLayer("Friend"));
    go->AddComponent<engine::Rigidbody>();
    Vitals(go, Stats(100.f, 5.f));
    // These pointers belong to the fixture and are overwritten by each call. A test with two
    // friends has to save the first one's parts before it builds the second.
    animator = go->AddComponent<RecordingAnimator>();
    sounds = go->AddComponent<NpcFriendSounds>();
    for (SoundId id : {SoundId::JoiningTheTeam, SoundId::DisconnectTheTeam}) {
      SoundEntry e;
      e.Id = id;
      // The clip is 44100 samples at 44100 per second, so one second long. It is named after its
      // sound id because Plays searches the log by that name.
      e.Clip = engine::AudioClip::Create(std::string(SoundIdName(id)), 44100, 1, 44100);
      sounds->entries().push_back(e);
    }
    // Inside this loop id is the weapon number and hides the fixture's member of the same name,
    // which is assigned further down. Model 0 gets a range of 8 and model 1 a range of 9, so a
    // test can tell from the range which weapon is in use.
    for (int id = 0; id < 2; ++id) {
      engine::GameObject* model = world.Spawn("Weapon" + std::to_string(id));
      model->transform()->SetParent(go->transform());
      model->transform()->set_localPosition({0, 0, 0.7f});
      auto* w = model->AddComponent<WeaponModel>();
      w->id = id;
      w->attack = Shot(8.f + float(id));
    }
    lookup = go->AddComponent<IdLookup>();
    auto* tree = go->AddComponent<engine::BehaviorTree>();
    // The tree's name and its Power variable must agree with the strings given to the combat
    // component below, since the two are linked by name only.
    tree->behaviorName = "Friend";
    tree->SetVariableValue("Power", 1);
    combat = go->AddComponent<NpcFriendCombat>();
    combat->treeName = "Friend";
    combat->intVariableName = "Power";
    combat->targetVariableName = "Target";
    id = go->AddComponent<DiscoverableId>();
    id->Registry = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
    // The controller goes on last, when the components it works with are already on the object.
    auto* c = go->AddComponent<NpcFriendController>();
    c->characterIdentity = identity;
    c->followDistance = followDistance;
    c->giftEntries = {{ItemKind::Grenade, 2}};
    // Runs after the defaults and before activation, so a test can add components or change any
    // value set above and have it in place when the friend wakes.
    if (extra) extra(go);
    go->SetActive(true);
    return c;
  }

  static int Plays(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(id)); }
  // Builds the change for an item that came in, with the shots as its amount. Removed passes a
  // null amount instead, so a handler must look at the first field before it reads the amount.
  static InventorySlotChange Added(ItemKind kind, int shots) {
    return InventorySlotChange{true, kind, std::make_shared<ItemAmount>(shots)};
  }
  static InventorySlotChange Removed(ItemKind kind) { return InventorySlotChange{false, kind, nullptr}; }

  RecordingAnimator* animator = nullptr;
  NpcFriendSounds* sounds = nullptr;
  IdLookup* lookup = nullptr;
  NpcFriendCombat* combat = nullptr;
  DiscoverableId* id = nullptr;
};

}  // namespace game::character_test
