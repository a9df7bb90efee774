// The puzzle sequence on fixed seeds, the spawner's requests and pool, and the message box's results,
// damage and handlers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/ElectricityEffect.h"
#include "characters/DamageInfo.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/CharacterTypes.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "core/CoreTypes.h"
#include "core/SceneUtility.h"
#include "engine/core/Assets.h"
#include "engine/core/Task.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputCameraTypes.h"
#include "match3/Match3MessageBox.h"
#include "match3/Match3MessageSpawner.h"
#include "match3/Match3PuzzleSequence.h"
#include "match3/Match3Types.h"
#include "match3/Match3Screen.h"
#include "ui/UiPanelService.h"

namespace game {
namespace {

using engine::GameObject;

// Sets only the kind and the message key and leaves the other fields at their defaults. The tests
// tell drawn puzzles apart by the key, so keys within one settings object should differ.
Match3PuzzleSettings Entry(int kind, const char* key) {
  Match3PuzzleSettings p;
  p.kind = kind;
  p.messageKey = key;
  return p;
}

// Kinds 1 and 3 are required; a puzzle of kind 4 has no reward row.
Match3LevelSettings* Settings(std::vector<Match3PuzzleSettings> puzzles) {
  auto* s = engine::ScriptableObject::CreateInstance<Match3LevelSettings>();
  s->level = 1;
  // Reward rows exist for kinds 1 to 3 only. An entry of any other kind finds no row, which is how
  // a test gets a puzzle that must not be drawn.
  for (int kind : {1, 2, 3}) {
    Match3RewardEntry row;
    row.kind = static_cast<Match3RewardKind>(kind);
    row.count = 1;
    row.factor = 10;
    s->rewards.push_back(row);
  }
  s->puzzles = std::move(puzzles);
  return s;
}

// The coroutine returns without waiting for anything, so a sequence built with it is already
// generated when its constructor returns. The number is read from the lambda's own capture, so the
// lambda must still exist while the coroutine body runs.
Match3PuzzleSequence::CountQuery CountOf(int n) {
  return [n]() -> engine::Task<int> { co_return n; };
}

// Seeds both random sources, the engine's and the shared one. It must be called before the object
// under test is built, because the sequence draws as soon as its count is known.
void Seed(int seed) {
  engine::Random::InitState(seed);
  SceneUtility::ReseedSharedRandom(seed);
}

class SequenceTest : public ::testing::Test {
 protected:
  engine::test::TestWorld world;
};

TEST_F(SequenceTest, EveryRequiredPuzzleIsDrawnAndTheOptionalOnesInRandomNumber) {
  Match3LevelSettings* settings = Settings({Entry(2, "a"), Entry(1, "req1"), Entry(2, "b"), Entry(3, "req3"),
                                            Entry(2, "c"), Entry(4, "no reward")});
  std::set<size_t> sizes;
  for (int seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Seed(seed);
    Match3PuzzleSequence sequence(settings, CountOf(10));
    ASSERT_TRUE(sequence.generated());
    EXPECT_EQ(sequence.spawnCount(), 10);
    const auto& drawn = sequence.puzzlesByNumber();
    // Two of the six entries are required and three are optional; the one without a reward is left
    // out. A draw therefore holds at least 2 and at most 2 + 3 = 5 puzzles.
    ASSERT_GE(drawn.size(), 2u);
    ASSERT_LE(drawn.size(), 5u);
    sizes.insert(drawn.size());
    std::set<std::string> keys;
    for (const auto& [number, puzzle] : drawn) {
      EXPECT_GE(number, 1);
      EXPECT_LE(number, 10);
      keys.insert(puzzle.messageKey());
    }
    EXPECT_TRUE(keys.count("req1") && keys.count("req3")) << "required puzzles are always drawn";
    EXPECT_FALSE(keys.count("no reward"));
    // The keys are collected in a set, so a puzzle drawn under two numbers would make the set
    // smaller than the draw.
    EXPECT_EQ(keys.size(), drawn.size()) << "each puzzle at most once";
  }
  EXPECT_GT(sizes.size(), 1u) << "the optional count varies with the seed";

  // One seed, the same draw.
  Seed(7);
  Match3PuzzleSequence first(settings, CountOf(10));
  // Seeded again because building the first sequence used up random numbers. Without this the
  // second would continue from where the first stopped and could draw differently.
  Seed(7);
  Match3PuzzleSequence second(settings, CountOf(10));
  ASSERT_EQ(first.puzzlesByNumber().size(), second.puzzlesByNumber().size());
  for (const auto& [number, puzzle] : first.puzzlesByNumber()) {
    ASSERT_TRUE(second.GetPuzzle(number));
    EXPECT_EQ(second.GetPuzzle(number)->messageKey(), puzzle.messageKey());
  }
}

TEST_F(SequenceTest, ACountSmallerThanTheSelectionDropsTheSurplusAndRequiredComeFirst) {
  Match3LevelSettings* settings = Settings({Entry(2, "opt"), Entry(1, "req1"), Entry(3, "req3")});
  for (int seed = 1; seed <= 10; ++seed) {
    Seed(seed);
    // With a count of 1 there is a single number to give out, while both required puzzles want
    // one. The order decides: kind 3 goes before kind 1, and the optional entry cannot push in,
    // whatever the seed.
    Match3PuzzleSequence sequence(settings, CountOf(1));
    ASSERT_EQ(sequence.puzzlesByNumber().size(), 1u);
    EXPECT_EQ(sequence.GetPuzzle(1)->messageKey(), "req3") << "kind 3 is ordered first";
  }
  // A count of 0 is valid and leaves no numbers at all, so asking for number 1 gives an empty
  // result and no error.
  Match3PuzzleSequence none(settings, CountOf(0));
  EXPECT_TRUE(none.puzzlesByNumber().empty());
  EXPECT_FALSE(none.GetPuzzle(1));
}

class SpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMatch3Types();
    spawner = dynamic_cast<Match3MessageSpawner*>(Match3MessageSpawner::Instance());
    ASSERT_NE(spawner, nullptr);
  }
  // The locator's source is global and would outlive this test's world. Clearing it keeps the next
  // test from reaching a spawner that belonged to this one.
  void TearDown() override { ServiceLocator<PositionalCueService>::SetSource(nullptr); }
  engine::test::TestWorld world;
  Match3MessageSpawner* spawner = nullptr;
};

TEST_F(SpawnerTest, ALevelWithoutSettingsIgnoresEveryRequest) {
  spawner->InitializeForLevel(2, CountOf(10));  // the settings manager lists none for level 2
  EXPECT_EQ(spawner->SpawnAt(0, 0, 0), nullptr);
  // A refused request is not even counted here. This differs from a level that has settings but
  // still waits for its count, where a request gives no box and yet uses up a number.
  EXPECT_EQ(spawner->requests(), 0);
  EXPECT_EQ(spawner->sequence(), nullptr);
}

TEST_F(SpawnerTest, RequestsBeforeTheCountUseUpTheirNumbers) {
  // Level 1's settings: one required and one optional puzzle. The count arrives after 1 s.
  Seed(3);
  spawner->InitializeForLevel(1, []() -> engine::Task<int> {
    co_await engine::Delay(1000);
    co_return 2;
  });
  EXPECT_EQ(spawner->SpawnAt(0, 0, 0), nullptr);
  EXPECT_EQ(spawner->requests(), 1);
  world.Seconds(1.5f);
  ASSERT_TRUE(spawner->sequence()->generated());
  // The early request took number 1, so these two are numbers 2 and 3. Whether number 2 holds a
  // puzzle depends on the draw, so the test asks only that a box which was placed has one. Number
  // 3 lies beyond the count of 2.
  std::vector<int> placed;
  for (int i = 2; i <= 3; ++i)
    if (spawner->SpawnAt(1.f * i, 0, 0)) placed.push_back(i);
  for (int i : placed) EXPECT_TRUE(spawner->sequence()->GetPuzzle(i));
  EXPECT_FALSE(spawner->sequence()->GetPuzzle(3)) << "N = 2: number 3 never drew";
  EXPECT_EQ(spawner->requests(), 3);
}

TEST_F(SpawnerTest, APlacedBoxComesFromThePoolAndReleaseEndsPlacingUntilTheNextLevel) {
  Seed(1);
  spawner->InitializeForLevel(1, CountOf(1));  // the required puzzle is number 1
  world.Frames(2);
  Match3MessageBox* box = spawner->SpawnAt(3, 0, 4);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject()->activeInHierarchy());
  EXPECT_EQ(box->transform()->position(), (engine::Vector3{3, 0, 4}));
  ASSERT_TRUE(box->puzzle());
  EXPECT_EQ(box->puzzle()->kind(), 1);
  // Fetched before the release, so that the very pool which supplied the box can be asked again
  // afterwards and be seen to give nothing.
  AddressablePool<Match3MessageBox>* first = spawner->pool();
  spawner->ReleaseAll();
  EXPECT_TRUE(spawner->released());
  EXPECT_EQ(first->Get(), nullptr) << "no box after the release";
  // A level quit without release: the next Initialize releases the pool it leaves.
  spawner->InitializeForLevel(1, CountOf(1));
  world.Frames(2);
  AddressablePool<Match3MessageBox>* left = spawner->pool();
  ASSERT_NE(left, nullptr);
  // Held through a Ref and not a plain pointer, because the Ref turns false once its object is
  // destroyed. That is what the check after the next InitializeForLevel relies on.
  engine::Ref<Match3MessageBox> leftBox(spawner->SpawnAt(0, 0, 0));
  ASSERT_TRUE(leftBox);
  spawner->InitializeForLevel(1, CountOf(1));
  EXPECT_FALSE(spawner->released());
  world.Frames(2);
  EXPECT_FALSE(leftBox) << "the previous level's boxes were given back";
  spawner->ReleaseAll();
}

// Notes both calls of a strike in one list, so a test can check their order as well as their
// content: first the hit with its attack type, then the damage. Amounts are written as whole
// numbers.
class Victim : public engine::MonoBehaviour, public IHitReceiver, public IDamageReceiver {
 public:
  std::vector<std::string> heard;
  void OnHit(engine::GameObject*, const DamageInfo& hit, const engine::Vector3&) override {
    heard.push_back("hit " + std::to_string(static_cast<int>(hit.Amount)) + " type " + std::to_string(hit.AttackType));
  }
  void OnDamaged(engine::GameObject*, const DamageInfo& hit) override {
    heard.push_back("damage " + std::to_string(static_cast<int>(hit.Amount)));
  }
};

// Builds a box by hand. The hazard and the grenade are children of the box, which is where it
// finds them, while the particle systems stand outside it and are assigned directly. The object is
// activated after all parts are set, and the Rearmed event is counted for the tests.
class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMatch3Types();
    GameObject* go = world.Spawn("MessageBox");
    go->SetActive(false);
    GameObject* hazardGo = world.Spawn("Hazard");
    hazardGo->transform()->SetParent(go->transform());
    hazardGo->AddComponent<ElectricityEffect>();
    GameObject* grenadeGo = world.Spawn("Grenade");
    grenadeGo->transform()->SetParent(go->transform());
    // The grenade starts switched off on its own, so activating the box does not activate it as
    // well. It stays out of play until a failure calls for it.
    grenadeGo->SetActive(false);
    grenadeGo->AddComponent<GrenadeExplosive>();
    box = go->AddComponent<Match3MessageBox>();
    GameObject* prompt = world.Spawn("Prompt");
    prompt->transform()->SetParent(go->transform());
    box->prompt = prompt;
    box->idleParticles = world.Spawn("Idle")->AddComponent<engine::ParticleSystem>();
    box->warningParticles = world.Spawn("Warning")->AddComponent<engine::ParticleSystem>();
    box->cancelParticles = world.Spawn("Cancel")->AddComponent<engine::ParticleSystem>();
    go->SetActive(true);
    box->Rearmed.Add([this](Match3MessageBox*) { ++rearmed; });
  }
  void TearDown() override { ServiceLocator<PositionalCueService>::SetSource(nullptr); }
  engine::test::TestWorld world;
  Match3MessageBox* box = nullptr;
  int rearmed = 0;
};

TEST_F(BoxTest, EachResultCodePlaysOutOnItsTimes) {
  struct Case {
    int code;
    bool busyAt1s;
    bool busyAt7s;
    bool activeAt7s;
    int rearmedAt7s;
  };
  // The checks fall at 1 s and at 1 + 6 = 7 s, on either side of the 6 s after which codes 2 and 3
  // re-arm the box. By the second check the box is either gone or ready for another try.
  const Case cases[] = {{0, true, true, false, 0},   // flies away and goes back to the pool
                        {1, true, true, false, 0},   // counts down; the grenade's blast takes the box away
                        {2, true, false, true, 1},   // waits 6 s and re-arms
                        {3, true, false, true, 1},   // the hazard, then re-armed at 6 s
                        {9, false, false, true, 0}}; // unknown codes do nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    rearmed = 0;
    // One box serves all rows. Switching it off and on clears the busy state left by the row
    // before and brings back a box that codes 0 or 1 took away.
    box->gameObject()->SetActive(false);
    box->gameObject()->SetActive(true);
    EXPECT_FALSE(box->busy());
    box->OnResult(c.code);
    world.Seconds(1.f);
    EXPECT_EQ(box->busy(), c.busyAt1s);
    world.Seconds(6.f);
    // The busy state counts only while the box is active. For codes 0 and 1 both sides are false
    // because the box is gone, whatever it still reports about itself.
    EXPECT_EQ(box->busy() && box->gameObject()->activeSelf(), c.busyAt7s && c.activeAt7s);
    EXPECT_EQ(box->gameObject()->activeSelf(), c.activeAt7s);
    EXPECT_EQ(rearmed, c.rearmedAt7s);
  }
}

TEST_F(BoxTest, ABusyBoxRefusesPromptsAndOpening) {
  box->OnResult(2);
  box->ShowPrompt(1);
  // The refusal is silent: a busy box leaves its prompt hidden and raises nothing. The same call
  // works at 6.1 s, just after code 2 has re-armed it.
  EXPECT_FALSE(box->prompt->activeSelf());
  world.Seconds(6.1f);
  box->ShowPrompt(1);
  EXPECT_TRUE(box->prompt->activeSelf());
  box->HidePrompt();
  EXPECT_FALSE(box->prompt->activeSelf());
}

// Records what is opened; nothing is shown.
class RecordingPanels : public UiPanelService {
 public:
  std::vector<int> opened;
  std::function<void(int)> callback;
  void Initialize(const ServiceArgs&) override {}
  void Open(int id, std::any payload, const ServiceArgs&) override {
    opened.push_back(id);
    // The pointer form of any_cast gives null for a payload of another type, so the callback is
    // kept only for a puzzle request. With it the test can answer in place of the screen.
    if (auto* request = std::any_cast<Match3ScreenRequest>(&payload)) callback = request->callback;
  }
  void CloseAll() override {}
  IUiPanel* TryGetPanel(int) override { return nullptr; }
  IUiPanel* GetOpenPanel(int) override { return nullptr; }
};

TEST_F(BoxTest, PromptModeTwoOpensThePuzzleOnlyWhenNotBusy) {
  static RecordingPanels* panels = nullptr;
  RecordingPanels recording;
  panels = &recording;
  // The source captures nothing and reaches the local recorder through a static pointer. The
  // recorder ends with this test, so the source has to be withdrawn at the end.
  ServiceLocator<UiPanelService>::SetSource([]() -> UiPanelService* { return panels; });
  box->ShowPrompt(2);
  EXPECT_EQ(recording.opened, std::vector<int>{14});
  ASSERT_TRUE(recording.callback);
  recording.callback(0);  // decoded: the box flies away
  box->ShowPrompt(2);
  EXPECT_EQ(recording.opened.size(), 1u) << "a busy box does not open";
  // This box has no clips for its departure, so two frames are enough for it to switch itself off
  // after code 0. An authored box would take as long as its clips.
  world.Frames(2);
  EXPECT_FALSE(box->gameObject()->activeSelf()) << "gone without clips to wait for";
  ServiceLocator<UiPanelService>::SetSource(nullptr);
}

TEST_F(BoxTest, DamageIsTheRollLessTheResistanceAndAtLeastOne) {
  struct Case {
    int roll;
    std::optional<float> resistance;
    int amount;
  };
  // The result is cut to a whole number and then raised to at least 1. A roll of 30 against 12.5
  // leaves 17.5 and gives 17; 5 against 10 would be -5 and gives 1; a roll of 0 without any
  // resistance gives 1 too.
  const Case cases[] = {{30, std::nullopt, 30}, {30, 12.5f, 17}, {5, 10.f, 1}, {0, std::nullopt, 1}};
  for (const Case& c : cases) {
    const DamageInfo hit = Match3MessageBox::DamageFor(c.roll, c.resistance);
    EXPECT_EQ(hit.Amount, c.amount);
    EXPECT_FALSE(hit.IsCritical);
    EXPECT_EQ(hit.AttackType, 16);
  }
  auto* victim = world.Add<Victim>("Victim");
  // The upper bound is not part of the range, so {7, 8} can only roll 7 and {3, 4} below can only
  // roll 3. This makes the amounts in the victim's list certain without a seed.
  box->explosionDamage = {7, 8};
  box->OnGrenadeHit(nullptr, victim->gameObject(), {0, 0, 0});
  box->hazardDamage = {3, 4};
  box->OnHazardHit(victim->gameObject(), {0, 0, 0});
  // A strike without a target is ignored. The list below therefore ends after the four entries of
  // the two strikes before it.
  box->OnHazardHit(nullptr, {0, 0, 0});
  EXPECT_EQ(victim->heard, (std::vector<std::string>{"hit 7 type 16", "damage 7", "hit 3 type 16", "damage 3"}));
}

TEST_F(BoxTest, TwoFailuresOfOneBoxAttachItsHandlersOnce) {
  ASSERT_NE(box->hazard(), nullptr);
  ASSERT_NE(box->grenade(), nullptr);
  // A box can fail again after it was re-armed. If each failure attached another handler, one
  // strike would be reported several times, so the count has to stay at 1.
  box->FailHazard();
  box->FailHazard();
  EXPECT_EQ(box->hazardHandlers(), 1u);
  box->FailExplode();
  box->FailExplode();
  EXPECT_EQ(box->grenadeHandlers(), 1u);
}

// The box as authored, in a level with its manager and camera shake: every result code plays out
// without an error or a warning, the grenade and the hazard found among its children.
class AuthoredBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.UseProjectLayers());
    // The types must be registered before LoadScene, since the scene names its components by type
    // as text.
    RegisterCoreTypes();
    RegisterCharacterTypes();
    RegisterCameraTypes();
    RegisterAudioTypes();
    RegisterMatch3Types();
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "VCam", "components": [{"id": 2, "type": "CinemachineVirtualCamera"},
        {"id": 3, "type": "CinemachineBasicMultiChannelPerlin"}, {"id": 4, "type": "CameraShake"}]},
      {"id": 5, "name": "CameraTarget", "components": [{"id": 6, "type": "CinemachineTargetGroup",
        "fields": {"m_Targets": [{"weight": 1}, {"weight": 1}, {"weight": 1}]}}]},
      {"id": 7, "name": "Manager", "components": [{"id": 8, "type": "GameManager",
        "fields": {"cameraTarget": {"ref": 5}, "virtualCamera": {"ref": 1}}}]}]})");
    world.Frames(1);
    world.log().Clear();  // the bare level's own complaints (no message service) are not the box's
  }
  void TearDown() override { ServiceLocator<PositionalCueService>::SetSource(nullptr); }
  Match3MessageBox* Box() {
    auto* prefab = dynamic_cast<GameObject*>(engine::AssetDatabase::Load("prefabs/match3/MessageBox.prefab"));
    // A prefab that cannot be loaded gives null, and the test stops at its own check. Asserting
    // here is not possible, because a gtest assertion that returns needs a function without a
    // result.
    if (!prefab) return nullptr;
    GameObject* go = engine::Object::Instantiate(prefab);
    return go ? go->GetComponent<Match3MessageBox>() : nullptr;
  }
  engine::test::TestWorld world;
};

TEST_F(AuthoredBoxTest, EveryResultCodePlaysOutWithoutErrors) {
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE(code);
    Match3MessageBox* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->grenade(), nullptr);
    ASSERT_NE(box->hazard(), nullptr);
    box->SetPuzzle(Match3RoundSettings(Entry(1, "authored"), Match3RewardEntry{}));
    world.Frames(2);
    box->OnResult(code);
    // Longer than the 6 s until a box re-arms, so by now each code has run its full course and
    // anything it logged on the way is in the log.
    world.Seconds(8.f);
    EXPECT_EQ(box->gameObject()->activeSelf(), code >= 2) << "0 and 1 take the box away, 2 and 3 re-arm it";
    for (const auto& e : world.log().entries())
      EXPECT_TRUE(e.type != engine::LogType::Error && e.type != engine::LogType::Warning) << e.message;
    // Cleared so that the next code answers for its own entries alone. The box is then destroyed
    // and given a frame to go, so that two boxes never share the level.
    world.log().Clear();
    engine::Object::Destroy(box->gameObject());
    world.Frames(1);
  }
}

}  // namespace
}  // namespace game
