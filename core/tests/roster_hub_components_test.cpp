// Components that a hub event switches on, off or into action, and the two small utility objects.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/AnalyticsConsentToggle.h"
#include "core/AsyncServiceBinder.h"
#include "core/CoreTypes.h"
#include "core/EnableOnHubEvent.h"
#include "core/GameEvents.h"
#include "core/QuestFailureResponder.h"
#include "core/SetOnceFlag.h"
#include "core/SubMenuArmer.h"
#include "core/TransformListenerRegistry.h"
#include "core/tests/roster_fakes.h"
#include "engine/render/Volume.h"
#include "engine/testing/TestWorld.h"
#include "ui/UiToggleButton.h"

namespace game {
namespace {

using namespace roster_test;
using engine::LogType;

class HubComponentsTest : public ::testing::Test {
 protected:
  // The member world is constructed before this body runs, so the types are registered with the
  // world already in place. Fixtures derived from this one can add components in their own
  // constructors.
  HubComponentsTest() { RegisterCoreTypes(); }
  engine::test::TestWorld world;
};

// --- QuestFailureResponder ------------------------------------------------------------

class QuestFailureTest : public HubComponentsTest {
 protected:
  QuestFailureTest() {
    // One CharacterLog plays all three roles, character, reaction and team response, so a single
    // list shows the order of calls across them.
    character = world.Add<CharacterLog>("Player");
    responder = character->gameObject()->AddComponent<QuestFailureResponder>();
    responder->set_character(character);
    responder->set_reaction(character);
    responder->set_teamResponse(character);
  }
  CharacterLog* character = nullptr;
  QuestFailureResponder* responder = nullptr;
};

TEST_F(QuestFailureTest, OnlyTheRequiredQuestReasonTakesThePlayerOutInOrder) {
  // A failure for another reason must leave the character alone.
  GameEvents::LevelFailed.Raise(GameEvents::PlayerDiedReason());
  EXPECT_TRUE(character->calls.empty());
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_EQ(character->calls, (std::vector<std::string>{"killed 68 by nobody", "react", "team"}));
}

TEST_F(QuestFailureTest, ListensOnlyWhileEnabledAndOnce) {
  responder->set_enabled(false);
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_TRUE(character->calls.empty());
  responder->set_enabled(true);
  // Called by hand while the component is already subscribed. A second subscription would run the
  // reaction twice and leave six entries instead of three.
  responder->OnEnable();  // enabling twice keeps one subscription
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_EQ(character->calls.size(), 3u);
}

TEST_F(QuestFailureTest, MissingReferencesStopTheReactionWithAnError) {
  responder->set_teamResponse(nullptr);
  responder->set_reaction(nullptr);
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  // The kill comes before the reaction is looked up, so it still happens; the missing reaction
  // then ends the sequence.
  EXPECT_EQ(character->calls, (std::vector<std::string>{"killed 68 by nobody"}));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no reaction"));

  character->calls.clear();
  // Without a character nothing runs at all, since the kill is the first step.
  responder->set_character(nullptr);
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_TRUE(character->calls.empty());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no character"));
}

TEST_F(QuestFailureTest, ReferencesResolveFromASceneFile) {
  // The reaction refers to id 1, the game object, while the character refers to the component with
  // id 2; both must end at the same CharacterLog. No team response is given, which is why the
  // expected list stops after "react".
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Player", "components": [
      {"id": 2, "type": "CharacterLog"},
      {"id": 3, "type": "QuestFailureResponder",
       "fields": {"character": {"ref": 2}, "reaction": {"ref": 1}}}]}]})");
  engine::GameObject* player = engine::GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_EQ(player->GetComponent<CharacterLog>()->calls, (std::vector<std::string>{"killed 68 by nobody", "react"}));
}

// --- EnableOnHubEvent, SubMenuArmer -------------------------------------------------------

TEST_F(HubComponentsTest, SubMenuConfirmedEnablesTheTargetWhileTheComponentIsEnabled) {
  auto* target = world.Add<CharacterLog>("Target");
  target->set_enabled(false);
  auto* enabler = world.Add<EnableOnHubEvent>("Enabler");
  enabler->set_target(target);

  enabler->set_enabled(false);
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_FALSE(target->enabled());

  enabler->set_enabled(true);
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_TRUE(target->enabled());
  // Switched off by hand to see whether a second event enables it again, which a handler that
  // fires only once would not do.
  target->set_enabled(false);
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_TRUE(target->enabled()) << "the handler stays subscribed";

  enabler->set_target(nullptr);
  GameEvents::SubMenuConfirmed.Raise();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no target"));
}

TEST_F(HubComponentsTest, SubMenuArmerRaisesTheArmedEventByName) {
  int armed = 0;
  HubSubscription sub = GameEvents::SubMenuArmed.Subscribe([&armed] { ++armed; });
  auto* armer = world.Add<SubMenuArmer>("Armer");
  const engine::TypeInfo* info = engine::TypeRegistry::Of(*armer);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->methods.count("Arm")) << "reachable from authored data";
  // The registry entry takes the component as its argument and calls the method on it, with no
  // compile-time reference to Arm.
  info->methods.at("Arm")(armer);
  EXPECT_EQ(armed, 1);
}

// --- AsyncServiceBinder and the volume it switches -----------------------------------------

class BinderTest : public HubComponentsTest {
 protected:
  BinderTest() : located(&settings) {
    world.UseTempAssets();
    // The two overrides use different notations on purpose: Bloom gives its intensity as a bare
    // number and is inactive, while Vignette spells out overrideState and value and leaves out
    // active.
    world.WriteAsset("render/Post.asset", R"({"type": "VolumeProfile", "fields": {"components": [
        {"type": "Bloom", "active": false, "intensity": 2.5},
        {"type": "Vignette", "intensity": {"overrideState": false, "value": 0.4}}]}})");
  }
  // Loads a scene with a Volume and a binder on the same object, the Volume pointing at the given
  // profile path. The path is pasted into the JSON unescaped, so it must not contain quotes or
  // backslashes.
  AsyncServiceBinder* MakeBinder(const char* profile = "render/Post.asset") {
    world.LoadScene(std::string(R"({"objects": [{"id": 1, "name": "PostFx", "components": [
        {"type": "Volume", "fields": {"sharedProfile": {"asset": ")") + profile + R"("}}},
        {"type": "AsyncServiceBinder"}]}]})");
    return engine::GameObject::Find("PostFx")->GetComponent<AsyncServiceBinder>();
  }
  // Declared ahead of located, because members are built in order and destroyed in reverse: the
  // fake exists before it is installed and is still there when it is uninstalled.
  FakeSettings settings;
  Located<SettingsService> located;
};

TEST_F(BinderTest, TheProfileAssetLoadsItsOverridesAndParameters) {
  auto* profile = dynamic_cast<engine::VolumeProfile*>(engine::AssetDatabase::Load("render/Post.asset"));
  ASSERT_NE(profile, nullptr);
  engine::Bloom* bloom = nullptr;
  ASSERT_TRUE(profile->TryGet(bloom));
  EXPECT_FALSE(bloom->active);
  // A bare number also switches the override on, while a parameter missing from the asset, like
  // threshold, stays off.
  EXPECT_TRUE(bloom->intensity.overrideState);
  EXPECT_FLOAT_EQ(bloom->intensity.value, 2.5f);
  EXPECT_FALSE(bloom->threshold.overrideState);
  engine::Vignette* vignette = nullptr;
  ASSERT_TRUE(profile->TryGet(vignette));
  EXPECT_FALSE(vignette->intensity.overrideState);
  // The value is loaded even though its override is off.
  EXPECT_FLOAT_EQ(vignette->intensity.value, 0.4f);
  EXPECT_FALSE(profile->Has<engine::MotionBlur>());
  EXPECT_EQ(profile->Add<engine::Bloom>(), nullptr) << "one override per type";
  EXPECT_TRUE(world.log().Contains(LogType::Error, "one override per type"));
}

TEST_F(BinderTest, AVolumesOwnProfileIsACopyThatLeavesTheSharedOneAlone) {
  MakeBinder();
  auto* volume = engine::GameObject::Find("PostFx")->GetComponent<engine::Volume>();
  engine::VolumeProfile* shared = volume->sharedProfile();
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(volume->HasInstantiatedProfile());
  // The first call to profile() makes the volume's own copy; later calls return that same copy,
  // and profileRef() then points at it as well.
  engine::VolumeProfile* own = volume->profile();
  ASSERT_NE(own, shared);
  EXPECT_EQ(volume->profile(), own);
  EXPECT_EQ(volume->profileRef(), own);
  engine::Bloom* ownBloom = nullptr;
  engine::Bloom* sharedBloom = nullptr;
  ASSERT_TRUE(own->TryGet(ownBloom) && shared->TryGet(sharedBloom));
  // Written to the copy only, so the shared profile must keep the 2.5 it was loaded with.
  ownBloom->intensity.Override(9.f);
  EXPECT_FLOAT_EQ(sharedBloom->intensity.value, 2.5f);
  // Watches the copy across the destruction, where a raw pointer could no longer be tested.
  const engine::Ref<engine::VolumeProfile> ownRef(own);
  engine::Object::Destroy(volume->gameObject());
  world.Frames(1);
  EXPECT_FALSE(ownRef) << "the copy goes with its volume";
}

TEST_F(BinderTest, TheInitialReadThenTheOptionEventSwitchTheOverride) {
  AsyncServiceBinder* binder = MakeBinder();
  // One frame is enough for the binder to find its Bloom override, but the stored setting has not
  // been applied yet.
  world.Frames(1);
  ASSERT_NE(binder->effectOverride(), nullptr);
  engine::Bloom* bloom = binder->effectOverride();
  // An event before the stored value arrives is overwritten by it.
  GameEvents::ToggleSettingChanged.Raise(false);
  EXPECT_FALSE(bloom->active);
  settings.toggle = true;
  // Gives the read of the stored value time to finish; it then turns the override on, over the
  // earlier event.
  world.Seconds(0.1f);
  EXPECT_TRUE(bloom->active);
  // Once the initial read is done, the latest event decides.
  GameEvents::ToggleSettingChanged.Raise(false);
  EXPECT_FALSE(bloom->active);

  binder->set_enabled(false);
  GameEvents::ToggleSettingChanged.Raise(true);
  EXPECT_FALSE(bloom->active) << "a disabled binder does not follow";
  binder->set_enabled(true);
  binder->Subscribe();  // enabled twice: still one subscription
  // The handler count is compared with itself and not with a fixed number, so other subscribers to
  // the event do not matter.
  const size_t before = GameEvents::ToggleSettingChanged.HandlerCount();
  binder->Subscribe();
  EXPECT_EQ(GameEvents::ToggleSettingChanged.HandlerCount(), before);
  GameEvents::ToggleSettingChanged.Raise(true);
  EXPECT_TRUE(bloom->active);
}

TEST_F(BinderTest, WithoutTheOverrideOrTheVolumeTheBinderStaysIdle) {
  // This profile has a Vignette but no Bloom, so the binder finds nothing to switch.
  world.WriteAsset("render/Plain.asset", R"({"type": "VolumeProfile", "fields": {"components": [{"type": "Vignette"}]}})");
  settings.toggle = true;
  AsyncServiceBinder* binder = MakeBinder("render/Plain.asset");
  world.Seconds(0.1f);
  EXPECT_EQ(binder->effectOverride(), nullptr);
  // The event must pass without an error even though there is no override to apply it to.
  GameEvents::ToggleSettingChanged.Raise(true);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // A binder on an object without a Volume is a setup mistake and is logged, unlike a profile that
  // merely lacks the override.
  world.Add<AsyncServiceBinder>("Bare");
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no Volume"));
}

// --- AnalyticsConsentToggle ----------------------------------------------------------------

class ConsentToggleTest : public HubComponentsTest {
 protected:
  ConsentToggleTest() : locatedStore(&store), locatedAnalytics(&analytics) {
    engine::GameObject* root = world.Spawn("Consent");
    on = world.Spawn("On");
    off = world.Spawn("Off");
    button = root->AddComponent<UiToggleButton>();
    // The button shows one of these two objects for each state, so the tests read the displayed
    // choice from which one is active.
    button->set_objects(on, off);
    consent = root->AddComponent<AnalyticsConsentToggle>();
    consent->set_toggle(button);
  }
  // The fakes come before their Located members so that they outlive them, as in BinderTest.
  FakeStore store;
  FakeAnalytics analytics;
  Located<ISaveStore> locatedStore;
  Located<AnalyticsSwitches> locatedAnalytics;
  engine::GameObject* on = nullptr;
  engine::GameObject* off = nullptr;
  UiToggleButton* button = nullptr;
  AnalyticsConsentToggle* consent = nullptr;
};

TEST_F(ConsentToggleTest, ShowsTheStoredConsentWhenItComesUp) {
  struct Case {
    const char* stored;  // null: nothing stored
    bool shownOn;
  };
  // Only the exact text "1" shows as on. Other text such as "yes" counts as off, and so does the
  // empty string, which FakeStore reports as nothing stored.
  const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
    store.values.clear();
    if (c.stored) store.values[SaveKey::AnalyticsConsent] = c.stored;
    consent->Refresh();
    EXPECT_EQ(on->activeSelf(), c.shownOn);
    EXPECT_EQ(off->activeSelf(), !c.shownOn);
  }
  store.values[SaveKey::AnalyticsConsent] = "0";
  auto* fresh = world.Spawn("Fresh")->AddComponent<AnalyticsConsentToggle>();
  fresh->set_toggle(button);
  world.Frames(1);  // Start refreshes
  EXPECT_FALSE(on->activeSelf());
}

TEST_F(ConsentToggleTest, ANewChoiceSwitchesAnalyticsThenIsStored) {
  const engine::TypeInfo* info = engine::TypeRegistry::Of(*consent);
  ASSERT_TRUE(info && info->argMethods.count("SetConsent"));
  // Calls the method by its registered name with a bool argument, the route by which authored data
  // reaches it.
  info->argMethods.at("SetConsent").withBool(consent, false);
  // The order is part of the expectation: the engine's switch, then the kit, then the consent.
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"engine off", "kit off", "consent 0"}));

  // With the service gone the call must end in a logged error, and the list keeps the three
  // entries from before.
  ServiceLocator<AnalyticsSwitches>::SetSource(nullptr);
  consent->SetConsent(true);
  EXPECT_EQ(analytics.calls.size(), 3u);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no analytics service"));
}

// --- SetOnceFlag, TransformListenerRegistry ------------------------------------------------

TEST(SetOnceFlagTest, SetRunsEveryTimeAndResetOnlyFromSet) {
  struct Step {
    bool set;  // Set, else Reset
    bool isSetAfter;
    int runsAfter;
  };
  // Traced on one flag: Reset on a fresh flag runs nothing (0), two Sets run the callback each
  // time (1, 2), the first Reset after them runs it (3), and the next finds the flag already clear
  // (still 3).
  const Step steps[] = {{false, false, 0}, {true, true, 1}, {true, true, 2}, {false, false, 3}, {false, false, 3}};
  SetOnceFlag flag;
  int runs = 0;
  const auto count = [&runs] { ++runs; };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    if (steps[i].set) flag.Set(count);
    else flag.Reset(count);
    EXPECT_EQ(flag.isSet(), steps[i].isSetAfter);
    EXPECT_EQ(runs, steps[i].runsAfter);
  }
}

TEST_F(HubComponentsTest, SetOnceFlagWithoutCallbackChangesTheFlagAndLogs) {
  SetOnceFlag flag;
  // The missing callback does not block the change: the flag is set and the error is logged
  // besides.
  flag.Set(nullptr);
  EXPECT_TRUE(flag.isSet());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "SetOnceFlag.Set"));
}

TEST_F(HubComponentsTest, TransformListenersRunInOrderAndAChangeMidWalkStopsIt) {
  auto* registry = world.Add<TransformListenerRegistry>("Registry");
  std::vector<std::string> heard;
  // Kept in a variable so that the same callback can be registered twice. Duplicates are not
  // merged, so one Notify runs it once per registration, with b in between.
  const TransformListenerRegistry::Listener a = [&heard](engine::Object* o) { heard.push_back("a " + o->name()); };
  registry->Register(a);
  registry->Register([&heard](engine::Object*) { heard.push_back("b"); });
  registry->Register(a);
  engine::GameObject* target = world.Spawn("Target");
  registry->Notify(target);
  EXPECT_EQ(heard, (std::vector<std::string>{"a Target", "b", "a Target"}));

  heard.clear();
  registry->Clear();
  // This listener empties the registry from inside Notify. The walk has to end there, so the
  // second listener is not reached, and the change is logged as an error.
  registry->Register([&heard, registry](engine::Object*) {
    heard.push_back("clears");
    registry->Clear();
  });
  registry->Register([&heard](engine::Object*) { heard.push_back("never"); });
  registry->Notify(target);
  EXPECT_EQ(heard, std::vector<std::string>{"clears"});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "changed while it was notified"));

  registry->Register(nullptr);
  // The count is 0 because the listener above cleared the list and the null callback was refused,
  // not stored.
  EXPECT_EQ(registry->count(), 0u);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "callback is missing"));
}

}  // namespace
}  // namespace game
