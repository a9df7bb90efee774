// The decoding game and the minigame screen on fixed seeds: groups under a shared countdown, wrong
// picks, time-outs and rotations; the screen's pages, result codes, reward and quest channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/InGameMessageService.h"
#include "core/MainThreadDispatcher.h"
#include "core/QuestJournalService.h"
#include "core/SceneUtility.h"
#include "core/ServiceLocator.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "match3/Match3Game.h"
#include "match3/Match3GlyphView.h"
#include "match3/Match3Screen.h"
#include "match3/Match3SettingsManager.h"
#include "match3/Match3Types.h"
#include "audio_fx/AudioTypes.h"
#include "core/CoreTypes.h"
#include "ui/UiTypes.h"
#include "persistence/IScoreService.h"
#include "core/Singleton.h"
#include "persistence/AppBootstrap.h"
#include "persistence/ISaveStore.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PlayerProgressService.h"
#include "world/shop/UpgradeCatalog.h"
#include "story/SaveKey.h"

namespace game {
namespace {

// Takes the place of the clock that Match3Rules reads. Because it returns the same number on each
// call, nothing derived from the clock can differ between two runs.
int FixedClock() { return 4321; }

// Builds round settings in code, without an asset. The row's factor is 1, so the reward a won
// round pays equals the count passed in: the default 40 raises the score by 40 in the screen
// tests.
Match3RoundSettings Puzzle(int kind, int groups, int timeLimit, int rotation = 0, int reward = 40) {
  Match3PuzzleSettings entry;
  entry.kind = kind;
  entry.puzzlesToSolve = groups;
  entry.timeLimit = timeLimit;
  entry.rotationInterval = rotation;
  entry.messageKey = "match3_message_test";
  // Zero takes chance out of this setting. The tests count on it when they solve one group for
  // each of the puzzlesToSolve and expect the round to be over after that.
  entry.secondGroupChance = 0.f;
  Match3RewardEntry row;
  row.count = reward;
  row.factor = 1.f;
  return Match3RoundSettings(entry, row);
}

// Base for the game tests and, through Match3ScreenTest, for the screen tests. It pins what could
// vary between runs (two random sources and the rules' clock), works in a temporary asset folder
// and collects the results of the games it makes. The tests then drive a game by pressing the
// buttons of its glyph views and letting frames pass.
class Match3GameTest : public ::testing::Test {
 protected:
  Match3GameTest() {
    RegisterMatch3Types();
    // Must be read before UseTempAssets switches the asset folder: CopyProjectAssets later needs
    // the path of the game's own assets as its source.
    projectAssets = engine::Application::assetsPath();
    world.UseTempAssets();
    // There are two separate random sources, the shared one in SceneUtility and the engine's own.
    // Seeding just one would leave draws from the other dependent on whatever ran before.
    SceneUtility::ReseedSharedRandom(11);
    engine::Random::InitState(11);
    Match3Rules::SetClock(&FixedClock);
    MainThreadDispatcher::EnsureCreated();
    world.WriteAsset("glyphs/glyph.asset", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "GlyphSpeed", "type": "Float", "default": 2}],
      "clips": [{"name": "Turn", "length": 0.5, "loop": false}],
      "layers": [{"name": "Base Layer", "defaultState": "Appear0",
        "states": [{"name": "Appear0", "clip": "Turn"}, {"name": "Disappear0", "clip": "Turn"},
                   {"name": "Appear1", "clip": "Turn"}, {"name": "Disappear1", "clip": "Turn"}]}]}})");
  }
  // The clock and the time scale are global and outlive the fixture. An opened screen sets the
  // time scale to 0, so a test that ends before its screen is left would otherwise freeze scaled
  // time for the next one.
  ~Match3GameTest() override {
    Match3Rules::SetClock(nullptr);
    engine::Time::set_timeScale(1);
  }

  // Makes the parts of a board from scratch: twelve blank sprites, an inactive glyph prefab and a
  // root. MakeGame calls it for each game, so a test with several games writes the same sprite
  // files again.
  Match3BoardConfig Config() {
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < 12; ++i) {
      const std::string path = "glyphs/g" + std::to_string(i) + ".asset";
      world.WriteAsset(path, R"({"type": "Sprite", "fields": {}})");
      sprites.push_back(dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load(path)));
    }
    engine::GameObject* prefab = world.Spawn("GlyphPrefab");
    // Switched off before its components are added, so that the template itself stays dormant in
    // the world and does not act as a glyph of the board.
    prefab->SetActive(false);
    prefab->AddComponent<engine::Image>();
    prefab->AddComponent<engine::Button>();
    prefab->AddComponent<engine::Animator>()->set_runtimeAnimatorController(
        dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("glyphs/glyph.asset")));
    Match3BoardConfig config;
    config.root = world.Spawn("Board");
    config.glyphPrefab = prefab->AddComponent<Match3GlyphView>();
    config.spriteList = sprites;
    return config;
  }

  // A game with a HUD of three markers; results are recorded.
  Match3Game* MakeGame() {
    engine::GameObject* go = world.Spawn("Game");
    auto* game = go->AddComponent<Match3Game>();
    auto* hud = go->AddComponent<Match3GameHud>();
    auto* timer = world.Add<engine::TextMeshProUGUI>("Timer");
    auto* target = world.Add<engine::Image>("Target");
    std::vector<Match3ProgressPanel*> panels;
    for (int i = 0; i < 3; ++i) {
      auto* panel = world.Add<Match3ProgressPanel>("Marker");
      panel->set_objects(world.Spawn("Pending"), world.Spawn("Current"), world.Spawn("Done"));
      panels.push_back(panel);
    }
    hud->set_parts(timer, target, panels);
    // The parts go in before Setup, and the result handler is added before any test applies
    // settings, so a game cannot finish unheard.
    game->set_parts(hud, nullptr, Config());
    game->Setup();
    // Games made in one test write to the same list. A test that makes several has to clear it
    // between them and destroy the old game, or a late result would be counted for the wrong one.
    game->Finished().Add([this](int r) { results.push_back(r); });
    return game;
  }

  // Real seconds in 50 ms frames.
  void Real(float seconds) {
    // The small margin absorbs the rounding error of adding 0.05f again and again. Real(0.6f) runs
    // 12 frames; without the margin, a sum just below 0.6 would add a thirteenth. A length that is
    // no multiple of 0.05 is rounded up to the next frame.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Seconds(0.05f);
  }
  // The views of the current target's glyphs, in group order.
  std::vector<Match3GlyphView*> TargetViews(Match3Game* game) {
    std::vector<Match3GlyphView*> out;
    // Walks the target glyphs on the outside and searches the whole grid for each one, which is
    // what keeps the result in group order. Cells without a view are passed over, and a glyph
    // without a view adds nothing.
    for (const Match3Group& group : game->roundCounter()->Targets())
      for (Match3Glyph* g : group)
        for (int r = 0; r < Match3GlyphGrid::kRows; ++r)
          for (int c = 0; c < Match3GlyphGrid::kColumns; ++c)
            if (Match3GlyphView* v = game->board()->view(r, c); v && v->glyph() == g) out.push_back(v);
    return out;
  }
  // Returns the first view, row by row, whose glyph is neither locked nor part of the current
  // target, or null when there is none. Callers must check for null. It looks at the board afresh
  // on each call, so it follows changes made by the pick before.
  Match3GlyphView* WrongView(Match3Game* game) {
    const std::vector<Match3GlyphView*> targets = TargetViews(game);
    for (int r = 0; r < Match3GlyphGrid::kRows; ++r)
      for (int c = 0; c < Match3GlyphGrid::kColumns; ++c) {
        Match3GlyphView* v = game->board()->view(r, c);
        if (v && !v->glyph()->IsLocked() && std::find(targets.begin(), targets.end(), v) == targets.end()) return v;
      }
    return nullptr;
  }
  void SolveGroup(Match3Game* game) {
    Real(0.6f);  // past the appear animation
    // The list is built once, before the first press. Presses that complete the group and change
    // the targets therefore cannot bring other glyphs into this loop.
    for (Match3GlyphView* v : TargetViews(game)) v->button()->Press();
  }

  // Copies folders of the game's own assets into the test's asset folder.
  void CopyProjectAssets(std::initializer_list<const char*> folders) {
    // Existing files are overwritten, so the copied assets win over any the fixture wrote under
    // the same name. A folder that does not exist makes the copy throw, which fails the test.
    for (const char* folder : folders)
      std::filesystem::copy(std::filesystem::path(projectAssets) / folder, world.assetsFolder() / folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }

  std::string projectAssets;
  engine::test::TestWorld world;
  // Codes from Finished in the order they came: 1 once the last group is solved, 0 after a
  // failure. It stays empty while a game is still running.
  std::vector<int> results;
};

// Solves three groups and checks the countdown at both ends of each pause. The next group is due
// 2.5 s after the last pick, so looking at 2.4 s and again at 2.6 s pins the moment to within a
// tenth of a second on either side.
TEST_F(Match3GameTest, GroupsShareOneCountdownThatStopsBetweenThem) {
  Match3Game* game = MakeGame();
  game->ApplySettings(Puzzle(1, 3, 15));
  EXPECT_EQ(game->hud()->current(), 0);
  for (int group = 0; group < 3; ++group) {
    SCOPED_TRACE(group);
    const int before = game->timeLeft();
    Real(1.0f);
    EXPECT_EQ(game->timeLeft(), before - 1);
    SolveGroup(game);
    const int paused = game->timeLeft();
    // The third group has no successor. What follows it is the success report, checked after the
    // loop with the same split of 2.4 s and 0.2 s.
    if (group < 2) {
      Real(2.4f);
      EXPECT_EQ(game->timeLeft(), paused) << "no time passes between groups";
      Real(0.2f);
      EXPECT_EQ(game->hud()->current(), group + 1);
    }
  }
  EXPECT_TRUE(results.empty());
  Real(2.4f);
  EXPECT_TRUE(results.empty()) << "success comes 2.5 s after the last pick";
  Real(0.2f);
  EXPECT_EQ(results, std::vector<int>{1});
  // The slowest countdown allowed: each group costs one tick in its full second and at most one
  // more in the 0.6 s before the picks. That makes 15 - 3 - 3 = 9 seconds left.
  EXPECT_GE(game->timeLeft(), 15 - 3 - 3);
  for (const auto& panel : game->hud()->panels()) EXPECT_EQ(panel->state(), Match3ProgressPanel::Done);
}

TEST_F(Match3GameTest, FailuresAndRotationsAsATable) {
  struct Case {
    const char* name;
    int groups, timeLimit, rotation;
    int wrongPicks;       // made at 0.6 s
    float wait;           // real seconds after the picks
    int expectedResult;   // -1: none yet
    int expectedRotations;
  };
  // Each wait starts at 0.6 s. The time-out row ends at 0.6 + 2.9 = 3.5 s, past its limit of 3 s.
  // The rotation row ends at 11.6 s, so ticks at 5 s and 10 s give two rotations. The first two
  // rows sit on either side of the half second between the third wrong pick and its report.
  const Case cases[] = {
      {"the third wrong pick fails 0.5 s later", 1, 15, 0, 3, 0.45f, -1, 0},
      {"... and then reports 0", 1, 15, 0, 3, 0.6f, 0, 0},
      {"two wrong picks are allowed", 1, 15, 0, 2, 3.0f, -1, 0},
      {"a time-out fails on its tick", 1, 3, 0, 0, 2.4f + 0.5f, 0, 0},
      {"a rotation every 5 s", 1, 30, 5, 0, 11.0f, -1, 2},
      {"interval 0 never rotates", 1, 30, 0, 0, 11.0f, -1, 0},
      {"time-out on a rotation tick does not reshuffle", 1, 5, 5, 0, 5.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    // A fresh game for each row, but the seeds are set once, in the fixture's constructor. The
    // boards of later rows can therefore change when rows are added or reordered.
    Match3Game* game = MakeGame();
    game->ApplySettings(Puzzle(2, c.groups, c.timeLimit, c.rotation));
    Real(0.6f);
    for (int i = 0; i < c.wrongPicks; ++i) {
      Match3GlyphView* v = WrongView(game);
      ASSERT_NE(v, nullptr);
      v->button()->Press();
    }
    Real(c.wait);
    if (c.expectedResult < 0)
      EXPECT_TRUE(results.empty());
    else
      EXPECT_EQ(results, std::vector<int>{c.expectedResult});
    EXPECT_EQ(game->rotations(), c.expectedRotations);
    // Destroyed at once, because a row may end with its game still running. The row with two wrong
    // picks stops at 3.6 s of 15, and its later time-out would land in the results of the next
    // row.
    engine::Object::DestroyImmediate(game->gameObject());
  }
}

TEST_F(Match3GameTest, ARotationWhoseWaitEndsAfterSuccessDoesNotReshuffle) {
  Match3Game* game = MakeGame();
  game->ApplySettings(Puzzle(1, 1, 30, 1));
  Real(0.9f);
  for (Match3GlyphView* v : TargetViews(game)) v->button()->Press();  // on the tick's edge
  Real(0.2f);  // the tick at 1 s started a rotation whose wait ends after the success
  // The picks at 0.9 s make the success due at 3.4 s. This wait carries the game to 0.9 + 0.2 +
  // 3.0 = 4.1 s, so the result is in before the rotations are counted.
  Real(3.0f);
  EXPECT_EQ(results, std::vector<int>{1});
  EXPECT_EQ(game->rotations(), 0);
}

// The save store, the journal and the message service the screen talks to.
class FakeStore : public ISaveStore {
 public:
  std::map<SaveKey, std::string> values;
  // Counted apart from the values, so that a test can tell a flag that was merely set from one
  // that was also flushed at once.
  int flushes = 0;
  void SetString(SaveKey key, std::string value, bool) override { values[key] = std::move(value); }
  std::optional<std::string> GetString(SaveKey key, bool) override {
    auto it = values.find(key);
    // A key that was never written gives no value, which differs from a stored empty string. This
    // is how a screen on an empty store comes to show the introduction.
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void Flush() override { ++flushes; }
  void DeleteKey(SaveKey key) override { values.erase(key); }
  void DeleteAll(const std::vector<SaveKey>*) override { values.clear(); }
};

class FakeJournal : public QuestJournalService {
 public:
  // Changed per row of the results table. When it is false, a decoded puzzle of kind 1 sends
  // nothing on the quest channel, while its result code and reward stay the same.
  bool enabled = true;
  engine::Event<const QuestStateStruct&> changed;
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const QuestStateStruct&>& QuestStateChanged() override { return changed; }
  bool IsEnabled() override { return enabled; }
  bool IsBuilt() override { return true; }
  int RequiredState() override { return 0; }
};

class FakeMessages : public InGameMessageService {
 public:
  // Message ids as plain integers, in the order they were said. The text arguments are dropped, so
  // the tests check which messages come and not their wording.
  std::vector<int> said;
  void Initialize(const ServiceArgs&) override {}
  void Say(InGameMessageType id, const std::vector<std::string>&) override { said.push_back(static_cast<int>(id)); }
};

// The locator sources below capture nothing and reach the fakes through these pointers. They are
// valid only while a Match3ScreenTest exists: its constructor points them at its own members, and
// its destructor withdraws the sources.
FakeStore* g_store = nullptr;
FakeJournal* g_journal = nullptr;
FakeMessages* g_messages = nullptr;

// Adds what a screen needs around the game: a progress hub that keeps the score, and fakes for the
// store, the journal and the messages. A test then sees a screen from outside through the
// request's callback, the quest channel, the Closed handler and the score.
class Match3ScreenTest : public Match3GameTest {
 protected:
  Match3ScreenTest() {
    g_store = &store;
    g_journal = &journal;
    g_messages = &messages;
    decoded = GameplayEventHub::MessageDecoded.Add([this](int kind) { channel.push_back(kind); });
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    catalog = engine::ScriptableObject::CreateInstance<UpgradeCatalog>();
    AppBootstrap::SetCatalogSource([this]() -> const UpgradeCatalog* { return catalog; });
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    world.Frames(5);
    // Set after the bootstrap has had its five frames, so that a source registered during startup
    // for one of these services cannot take the place of the fake.
    ServiceLocator<ISaveStore>::SetSource([] { return static_cast<ISaveStore*>(g_store); });
    ServiceLocator<QuestJournalService>::SetSource([] { return static_cast<QuestJournalService*>(g_journal); });
    ServiceLocator<InGameMessageService>::SetSource([] { return static_cast<InGameMessageService*>(g_messages); });
  }
  // Gives -1 when the hub or its score service is missing. A won round then fails its check, since
  // the score stays at -1 and does not reach 39.
  int Score() { return hub && hub->Get<IScoreService>() ? hub->Get<IScoreService>()->Score() : -1; }
  ~Match3ScreenTest() override {
    // MessageDecoded is a static event and the handler captures this fixture, so it has to be
    // removed by its token before the fixture is gone.
    GameplayEventHub::MessageDecoded.Remove(decoded);
    ServiceLocator<ISaveStore>::SetSource(nullptr);
    ServiceLocator<QuestJournalService>::SetSource(nullptr);
    ServiceLocator<InGameMessageService>::SetSource(nullptr);
  }

  Match3Screen* MakeScreen() {
    engine::GameObject* go = world.Spawn("Match3Screen");
    // Kept inactive until set_parts and the Closed handler are in place. Activating it earlier
    // would let the screen start up without its game, pages and close clip.
    go->SetActive(false);
    auto* screen = go->AddComponent<Match3Screen>();
    Match3Screen::Parts parts;
    engine::GameObject* introObject = world.Spawn("Intro");
    parts.intro = introObject->AddComponent<PanelActivator>();
    parts.intro->set_parts(nullptr, world.Spawn("Page1"), world.Spawn("Page2"), world.Spawn("Page3"));
    parts.game = MakeGame();
    parts.counter = world.Add<Match3Counter>("Counter");
    parts.messageText = world.Add<Match3TextHolder>("Message");
    parts.messageText->set_text(parts.messageText->gameObject()->AddComponent<engine::TextMeshProUGUI>());
    parts.readyPage = world.Spawn("Ready");
    parts.failPageA = world.Spawn("FailA");
    parts.failPageB = world.Spawn("FailB");
    parts.root = world.Spawn("Root");
    // The close clip's end runs FinishClose.
    world.WriteAsset("anim/close.asset", R"({"type": "AnimationClip", "fields": {"length": 0.5, "loop": false,
        "events": [{"functionName": "FinishClose", "time": 0.5}]}})");
    parts.presentation = go->AddComponent<engine::Animation>();
    // The clip's event names FinishClose as text, so a rename of that method must be made there
    // too. It fires at 0.5 s, and the tests wait 0.6 s before they expect Closed.
    parts.presentation->AddClip(dynamic_cast<engine::AnimationClip*>(engine::AssetDatabase::Load("anim/close.asset")),
                                Match3Screen::kCloseClip);
    screen->set_parts(parts);
    screen->set_Closed([this](IUiPanel*) { ++closed; });
    go->SetActive(true);
    world.Frames(1);
    return screen;
  }
  // Hands over the payload before Show, since the page shown depends on it and on the stored
  // introduction flag. Passing no puzzle is allowed and gives a screen whose game cannot be
  // started.
  void Open(Match3Screen* screen, std::optional<Match3RoundSettings> puzzle) {
    Match3ScreenRequest request;
    request.callback = [this](int code) { codes.push_back(code); };
    request.puzzle = std::move(puzzle);
    screen->SetPayload(std::any(request), {});
    screen->Show();
    world.Frames(1);
  }
  // Solves every group of the open game and waits for the result.
  void Win(Match3Screen* screen) {
    // Expects a screen on its ready page with a puzzle set. Each group takes 0.6 s before the
    // picks and 2.6 s after them, just past the 2.5 s until the next group or the success, so a
    // won screen ends on its message page.
    screen->StartGame();
    for (int i = 0; i < screen->puzzle()->puzzlesToSolve(); ++i) {
      SolveGroup(screen->game());
      Real(2.6f);
    }
  }

  FakeStore store;
  FakeJournal journal;
  FakeMessages messages;
  HubToken decoded = 0;
  // The channel holds the puzzle kinds sent through MessageDecoded, the codes hold what the
  // request's callback received. A puzzle of kind 2 shows the difference: when won it reports a
  // code but sends nothing on the channel.
  std::vector<int> channel, codes;
  int closed = 0;
  UpgradeCatalog* catalog = nullptr;
  PlayerProgressService* hub = nullptr;
};

TEST_F(Match3ScreenTest, TheIntroductionShowsOnceEverAndIsStoredAtOnce) {
  Match3Screen* screen = MakeScreen();
  Open(screen, Puzzle(2, 1, 15));
  EXPECT_EQ(screen->state(), Match3Screen::Intro);
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the world pauses";
  screen->Proceed();
  EXPECT_EQ(screen->state(), Match3Screen::Ready);
  EXPECT_EQ(store.values[SaveKey::Match3IntroSeen], "1");
  EXPECT_EQ(store.flushes, 1);
  screen->Proceed();  // leaving from the ready page
  // The code and the normal time scale are back as soon as Proceed returns. Closed comes later,
  // when the clip reaches its event, so a caller hears the result before the panel is gone.
  EXPECT_EQ(codes, std::vector<int>{Match3Screen::Left});
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Real(0.6f);
  EXPECT_EQ(closed, 1);
  Open(screen, Puzzle(2, 1, 15));
  EXPECT_EQ(screen->state(), Match3Screen::Ready) << "later openings skip the introduction";
}

TEST_F(Match3ScreenTest, ResultsByKindAndTheRewardGivenOnce) {
  struct Case {
    int kind;
    bool win, questsEnabled;
    std::vector<int> codes, channel;
    std::vector<int> said;
  };
  // The rows show three rules. A kind goes out on the channel only for a win of kind 1 or 3 with
  // quests enabled. A loss reports Failed for kind 2 and FailedRequired for the other two. The
  // messages said depend on the kind alone: kind 1 gives the same five ids whether won, lost or
  // without quests.
  const Case cases[] = {
      {1, true, true, {Match3Screen::Decoded}, {1}, {18, 40, 42, 44, 53}},
      {3, true, true, {Match3Screen::Decoded}, {3}, {18, 45, 38, 39, 41, 43}},
      {2, true, true, {Match3Screen::Decoded}, {}, {18}},
      {1, true, false, {Match3Screen::Decoded}, {}, {18, 40, 42, 44, 53}},
      {2, false, true, {Match3Screen::Failed}, {}, {18}},
      {1, false, true, {Match3Screen::FailedRequired}, {}, {18, 40, 42, 44, 53}},
      {3, false, true, {Match3Screen::FailedRequired}, {}, {18, 45, 38, 39, 41, 43}},
  };
  store.values[SaveKey::Match3IntroSeen] = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.win ? " won" : " lost"));
    codes.clear();
    channel.clear();
    messages.said.clear();
    journal.enabled = c.questsEnabled;
    Match3Screen* screen = MakeScreen();
    // Read anew for each row, because the hub lives through the whole test and keeps the rewards
    // of the rows before.
    const int scoreBefore = Score();
    // A lost row gets a limit of 1 s and no picks, so the 2 s wait below takes it past the
    // time-out. A won row gets 15 s, ample for its single group.
    Open(screen, Puzzle(c.kind, 1, c.win ? 15 : 1));
    ASSERT_EQ(screen->state(), Match3Screen::Ready);
    if (c.win) {
      Win(screen);
      ASSERT_EQ(screen->state(), Match3Screen::Message);
      screen->Proceed();
      EXPECT_EQ(screen->state(), Match3Screen::Reward);
      // Neither the message page nor the reward page reports anything. The code goes out when the
      // reward page is left.
      EXPECT_TRUE(codes.empty());
    } else {
      screen->StartGame();
      Real(2.0f);
      EXPECT_EQ(screen->state(), c.kind == 2 ? Match3Screen::FailedA : Match3Screen::FailedB);
    }
    screen->Proceed();
    screen->Proceed();  // a second press while the close clip runs does nothing
    EXPECT_TRUE(screen->closing());
    Real(0.6f);
    EXPECT_FALSE(screen->closing());
    EXPECT_EQ(closed, 1);
    closed = 0;
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(Score(), scoreBefore + (c.win ? 40 : 0)) << "the reward, once";
    EXPECT_EQ(channel, c.channel);
    EXPECT_EQ(messages.said, c.said);
    EXPECT_EQ(screen->state(), Match3Screen::Idle);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    engine::Object::DestroyImmediate(screen->gameObject());
  }
}

TEST_F(Match3ScreenTest, LeavingDuringTheGameReportsTwoAndNothingOfItActsLater) {
  store.values[SaveKey::Match3IntroSeen] = "1";
  Match3Screen* screen = MakeScreen();
  Open(screen, Puzzle(1, 1, 3, 1));
  screen->StartGame();
  Real(1.2f);  // a rotation started at 1 s is still waiting
  const int rotations = screen->game()->rotations();
  screen->Back();
  EXPECT_EQ(codes, std::vector<int>{Match3Screen::Left});
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // Long enough for the limit of 3 s to run out and for the close clip to end. A countdown or a
  // rotation left running would show up as a second code or a higher rotation count.
  Real(5.0f);
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(screen->state(), Match3Screen::Idle);
  EXPECT_EQ(screen->game()->rotations(), rotations);
}

TEST_F(Match3ScreenTest, WithoutAPuzzleThereIsNoGame) {
  store.values[SaveKey::Match3IntroSeen] = "1";
  Match3Screen* screen = MakeScreen();
  Open(screen, std::nullopt);
  screen->StartGame();
  EXPECT_EQ(screen->state(), Match3Screen::Ready);
  screen->Proceed();
  EXPECT_EQ(codes, std::vector<int>{Match3Screen::Left});
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The authored screen plays Level 1's required puzzle from the introduction to the close.
TEST_F(Match3ScreenTest, TheAuthoredScreenPlaysLevelOnesRequiredPuzzle) {
  // Has to come before the first load. The real prefab, settings and sounds are copied into the
  // temporary folder, so the test plays the authored content and not the parts that MakeScreen
  // builds.
  CopyProjectAssets({"match3", "prefabs", "audio", "ui", "localization"});
  auto* manager = dynamic_cast<Match3SettingsManager*>(engine::AssetDatabase::Load("match3/Match3SettingsManager.asset"));
  ASSERT_NE(manager, nullptr);
  const std::vector<Match3RoundSettings> rounds = manager->GetForLevel(1)->BuildRounds();
  auto required = std::find_if(rounds.begin(), rounds.end(), [](const auto& r) { return r.kind() == 1; });
  ASSERT_NE(required, rounds.end());
  auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ui/Match3Screen.prefab"));
  ASSERT_NE(prefab, nullptr);
  auto* screen = engine::Object::Instantiate(prefab)->GetComponent<Match3Screen>();
  ASSERT_NE(screen, nullptr);
  screen->set_Closed([this](IUiPanel*) { ++closed; });
  world.Frames(1);
  const int scoreBefore = Score();
  Open(screen, *required);
  EXPECT_EQ(screen->state(), Match3Screen::Intro);
  screen->Proceed();
  ASSERT_EQ(screen->state(), Match3Screen::Ready);
  ASSERT_EQ(screen->game()->board()->viewCount(), 24);
  Win(screen);
  ASSERT_EQ(screen->state(), Match3Screen::Message);
  screen->Proceed();
  screen->Proceed();
  Real(0.5f);
  EXPECT_EQ(codes, std::vector<int>{Match3Screen::Decoded});
  EXPECT_EQ(Score(), scoreBefore + required->rewardAmount());
  EXPECT_EQ(channel, std::vector<int>{1});
  EXPECT_EQ(closed, 1);
  // This fixture sets up no localization service, so errors that name its absence are expected.
  // Any other logged error fails the test with its own text.
  for (const auto& e : world.log().entries())
    if (e.type == engine::LogType::Error && e.message.find("no localization service") == std::string::npos)
      ADD_FAILURE() << e.message;

}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Opened by the panel manager in the frame it was made: the screen starts after its first show.
TEST_F(Match3ScreenTest, AScreenShownBeforeItsStartKeepsItsPage) {
  // The copy is shown in the frame it was made, before it has had a frame to start in. The store
  // is empty, so Show picks the introduction. The two frames that follow let the start run, and a
  // start that reset the page would be seen here.
  Match3Screen* screen = MakeScreen();
  engine::GameObject* copy = engine::Object::Instantiate(screen->gameObject());
  auto* fresh = copy->GetComponent<Match3Screen>();
  Match3ScreenRequest request;
  request.puzzle = Puzzle(1, 1, 15);
  fresh->SetPayload(std::any(request), {});
  fresh->Show();
  EXPECT_EQ(fresh->state(), Match3Screen::Intro);
  world.Frames(2);
  EXPECT_EQ(fresh->state(), Match3Screen::Intro) << "its start does not reset the page";
}

}  // namespace
}  // namespace game
