// Once-only hints and the level-gated message switch.
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/InGameMessageService.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/core/Assets.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SceneManager.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/InputDeviceTracker.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "story/LevelConditionalSwitch.h"
#include "story/OneTimeHints.h"
#include "story/StoryTypes.h"

namespace game {
namespace {

// The panel opener captures nothing and reaches the list of the running test through this pointer,
// which is null between tests.
std::vector<int>* g_hints = nullptr;

// Stands in for the message service and only notes the ids. The using line keeps the other Say
// overloads of the base visible, which the override would hide. Located is the function the
// service locator calls, and it gives whatever s_current points to.
class RecordingMessages : public InGameMessageService {
 public:
  std::vector<int> said;
  void Initialize(const ServiceArgs&) override {}
  using InGameMessageService::Say;
  void Say(InGameMessageType id, const std::vector<std::string>&) override { said.push_back(id); }
  static inline RecordingMessages* s_current = nullptr;
  static InGameMessageService* Located() { return s_current; }
};

// Each test starts with an empty store, since one flag left from another test would suppress a
// hint. Popups are not opened; the opener given to GameServices notes their kind in hints_.
class HintsTest : public ::testing::Test {
 protected:
  HintsTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterStoryTypes();
    MainThreadDispatcher::EnsureCreated();
    PrefsStore::Instance()->DeleteAll();
    g_hints = &hints_;
    GameServices::SetPanelOpener([](int id, std::any payload) {
      // Requests for panels other than 17 are ignored. The payload must be exactly a OneTimeHint,
      // or the cast throws.
      if (id == 17) g_hints->push_back(std::any_cast<OneTimeHint>(payload).Kind);
    });
  }
  // The opener is taken away before the pointer is cleared, so it can't run with a null list.
  ~HintsTest() override {
    GameServices::SetPanelOpener(nullptr);
    g_hints = nullptr;
  }
  // An empty scene is enough, because the level is told by the scene name alone.
  void InLevel(int level) { world_.LoadScene(R"({"objects": []})", "Level_" + std::to_string(level)); }
  engine::test::TestWorld world_;
  std::vector<int> hints_;
};

// The keys don't simply follow the kinds: 5 goes to 17 and 6 to 16, and 12 goes to 25. Kind 11 has
// no key and is left out, so the twelve pairs must give twelve popups.
TEST_F(HintsTest, EachKindStoresItsOwnFlag) {
  const std::pair<int, int> table[] = {{0, 11}, {1, 12}, {2, 13}, {3, 14}, {4, 15}, {5, 17},
                                       {6, 16}, {7, 18}, {8, 19}, {9, 20}, {10, 21}, {12, 25}};
  for (auto [kind, key] : table) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    OneTimeHints::Instance()->ShowOnce({kind});
    EXPECT_EQ(PrefsStore::Instance()->GetString(static_cast<SaveKey>(key)).value_or(""), "1");
  }
  EXPECT_EQ(hints_.size(), 12u);
}

TEST_F(HintsTest, TwoRequestsInOneFrameOpenOnePopupAndTheFlagReachesTheDisk) {
  OneTimeHints::Instance()->ShowOnce({4});
  OneTimeHints::Instance()->ShowOnce({4});
  EXPECT_EQ(hints_, std::vector<int>{4});
  // Nothing may be left in the write queue after the call. Reload then throws away the values in
  // memory, so the flag read below can only have come from the disk.
  EXPECT_EQ(PrefsStore::queuedWriteCount(), 0u);
  engine::PlayerPrefs::Reload();  // what the disk holds
  EXPECT_EQ(PrefsStore::Instance()->GetString(SaveKey::TutorialHint4).value_or(""), "1");
}

// The stored text is "yes" and not "1", which shows that any stored value counts as shown. Kinds
// 11 and 13 have no key: they log an error and open nothing.
TEST_F(HintsTest, AStoredFlagOrAKindWithoutKeyShowsNothing) {
  PrefsStore::Instance()->SetString(SaveKey::TutorialHint3, "yes");
  PrefsStore::Instance()->Flush();
  OneTimeHints::Instance()->ShowOnce({3});
  OneTimeHints::Instance()->ShowOnce({11});
  OneTimeHints::Instance()->ShowOnce({13});
  EXPECT_TRUE(hints_.empty());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "unknown hint kind 11"));
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "unknown hint kind 13"));
}

// Level 2 is the wrong level, and in level 1 the input holder is absent, so neither finish may
// open a hint. Calling Initialize twice must do no harm.
TEST_F(HintsTest, TheFirstLevelsConversationNeedsTheInputHolder) {
  OneTimeHints::Instance()->Initialize();
  OneTimeHints::Instance()->Initialize();
  for (int level : {2, 1}) {
    InLevel(level);
    GameEvents::DialogFinished.Raise();  // level 2, then level 1 without an input holder
  }
  EXPECT_TRUE(hints_.empty());
}

// The hint needs three things together: level 1, a gamepad and no stored flag. The expected lists
// add up over the cases, so {12} in the last one means that no second hint came.
TEST_F(HintsTest, TheFirstLevelsConversationShowsTheControlsHintOnceOnAGamepad) {
  engine::GameObject* input = world_.Spawn("Input");
  auto* playerInput = input->AddComponent<engine::PlayerInput>();
  playerInput->set_defaultActionMap("Player");
  playerInput->set_defaultControlScheme("Keyboard&Mouse");
  playerInput->set_actions(
      dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
  auto* holder = input->AddComponent<InputActionsHolder>();
  // Gives the input components a frame to start before the hints are initialised.
  world_.Frames(1);
  OneTimeHints::Instance()->Initialize();
  struct Case {
    int level;
    std::string_view scheme;
    std::vector<int> hints;
  };
  const Case cases[] = {{1, InputDeviceKind::KeyboardMouseScheme, {}},
                        {2, InputDeviceKind::GamepadScheme, {}},
                        {1, InputDeviceKind::GamepadScheme, {12}},
                        {1, InputDeviceKind::GamepadScheme, {12}}};  // once per save
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + std::string(c.scheme));
    // The scene is added and doesn't replace the old one, which would take the Input object with
    // it. Adding a scene doesn't make it the active one, so that is done separately.
    world_.LoadScene(R"({"objects": []})", "Level_" + std::to_string(c.level), -1, engine::LoadSceneMode::Additive);
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Level_" + std::to_string(c.level)));
    // Sets the control scheme directly, with no real device involved.
    holder->tracker()->UpdateKind(c.scheme);
    GameEvents::DialogFinished.Raise();
    EXPECT_EQ(hints_, c.hints);
  }
}

// An id and a level must belong together: 24 speaks in level 8 but not in 4. Ids 38 and 0 are not
// handled by the switch in the levels tried here.
TEST_F(HintsTest, TheSwitchSaysItsMessageOnlyInItsLevel) {
  RecordingMessages messages;
  RecordingMessages::s_current = &messages;
  ServiceLocator<InGameMessageService>::SetSource(&RecordingMessages::Located);
  struct Case {
    int id, level;
    bool says;
  };
  const Case cases[] = {{21, 4, true}, {24, 8, true}, {27, 12, true}, {29, 14, true}, {32, 16, true},
                        {24, 4, false}, {38, 15, false}, {0, 1, false}};
  for (const Case& c : cases) {
    messages.said.clear();
    InLevel(c.level);
    auto* s = world_.Spawn("Switch")->AddComponent<LevelConditionalSwitch>();
    // The id has to be set before the frame in which the switch starts and speaks.
    s->MessageId = c.id;
    world_.Frames(1);
    EXPECT_EQ(messages.said, c.says ? std::vector<int>{c.id} : std::vector<int>{}) << c.id << " in " << c.level;
  }
  // Cleared while messages still exists, so Located gives null and not a pointer to a dead local.
  RecordingMessages::s_current = nullptr;
  RegisterStoryTypes();
}

}  // namespace
}  // namespace game
