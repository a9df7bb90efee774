// The dialog screen: the level's conversation on the speaker and reply sides, the camera focus, the
// choices, the end signals in their order, the bubble list of the first dialog, and the start-up rule
// that opens the screen only in a level with a conversation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/GameServices.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputCameraTypes.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"
#include "story/DialogScreen.h"
#include "story/StoryTypes.h"
#include "story/tests/dialog_test_support.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

constexpr int kDialogPanel = UiPanelIds::DialogScreen;
constexpr int kTitlePanel = 3;

// A fixture in which one world, one screen and one list of recorded signals are shared by each
// test. StartLevel builds the setup of a real level, where the panel manager opens the screen by
// itself. MakeScreen builds a lone screen around a definition made in code, which the test must
// show by hand. From there Press moves the conversation on, and the results are read back through
// DialogLog, Focus, Active and Take.
class DialogScreenTest : public ::testing::Test {
 protected:
  // The type registrations and the start-up hook come before the settings service is looked up.
  // Language 10 is the default for the tests here; the conversation test switches to 14 for its
  // French pass.
  DialogScreenTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    RegisterInputCameraTypes();
    RegisterUiTypes();
    RegisterStoryTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    MainThreadDispatcher::EnsureCreated();
    settings_ = UserSettingsStore::Instance();
    if (settings_) settings_->SetLanguage(10);
    // The handlers write plain strings into one list, so the order between different signals can
    // be compared in a single expectation. The number beside each token says which signal it
    // belongs to, because the destructor has to hand it back to that same signal.
    tokens_.push_back({0, GameEvents::ModalScreenChanged.Add(
                              [this](bool closed) { events_.push_back(closed ? "modal closed" : "modal open"); })});
    tokens_.push_back({1, GameEvents::DialogFinished.Add([this] { events_.push_back("dialog finished"); })});
    tokens_.push_back({2, GameplayEventHub::DialogClosed.Add([this] { events_.push_back("dialog closed"); })});
    tokens_.push_back({3, GameEvents::DialogTagValue.Add(
                              [this](int v) { events_.push_back("tag value " + std::to_string(v)); })});
  }
  // The handlers capture this fixture and the signals outlive it, so they must be removed here. It
  // has to happen in the body: world_ is declared first and therefore destroyed last, after
  // events_, and a signal raised during that teardown would otherwise write into a vector that is
  // already gone.
  ~DialogScreenTest() override {
    for (auto [which, token] : tokens_) {
      if (which == 0) GameEvents::ModalScreenChanged.Remove(token);
      if (which == 1) GameEvents::DialogFinished.Remove(token);
      if (which == 2) GameplayEventHub::DialogClosed.Remove(token);
      if (which == 3) GameEvents::DialogTagValue.Remove(token);
    }
  }

  // The holder is added last, when the PlayerInput beside it already has its action map and its
  // asset.
  void AddInput() {
    engine::GameObject* input = world_.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_actions(asset);
    input->AddComponent<InputActionsHolder>();
  }
  // A level scene whose manager makes the camera focus over a three-slot target group.
  void LoadLevelScene(int level) {
    // The scene text names its components by type, so GameManager has to be registered before the
    // scene is loaded. The reference to id 1 ties the manager's camera target to the Group object.
    engine::TypeRegistry::Register<GameManager>("GameManager");
    // Made now: the manager asks for it when it goes, and one made while the world resets would leak.
    GameServices::Get(GameServiceId::TargetRegistry);
    world_.LoadScene(R"({"objects": [
        {"id": 1, "name": "Group", "components": [{"id": 2, "type": "CinemachineTargetGroup", "fields": {
          "m_Targets": [{"target": null, "weight": 1, "radius": 1}, {"target": null, "weight": 1, "radius": 1},
                        {"target": null, "weight": 1, "radius": 1}]}}]},
        {"id": 3, "name": "Manager", "components": [{"id": 4, "type": "GameManager", "fields": {
          "cameraTarget": {"ref": 1}}}]}]})",
                     "Level_" + std::to_string(level));
    // Read after the load, because it is the manager in the scene that brings the focus into
    // being.
    focus_ = CameraFocusHooks::Current();
  }
  // The tests expect 1 or 2, so -1 can't be mistaken for a real weight when no focus exists.
  float Focus() const { return focus_ ? focus_->FocusSlotWeight() : -1.f; }
  static engine::GameObject* Prefab(const std::string& path) {
    return dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load(path));
  }
  // Level scene `level` with the panel configuration levels carry: the title and the dialog screen.
  void StartLevel(int level) {
    LoadLevelScene(level);
    AddInput();
    // The dialog gets priority 1 and the title 2. Only the dialog is marked to show on start, so a
    // title appears just when a test opens it.
    PanelOptions title;
    title.priority = 2;
    PanelOptions dialog;
    dialog.priority = 1;
    dialog.showOnStart = true;
    dialog.sceneBound = true;
    engine::GameObject* notice = Prefab("prefabs/ui/TextNoticePanel.prefab");
    engine::GameObject* screen = Prefab("prefabs/ui/DialogScreen.prefab");
    manager_ = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
    ASSERT_NE(manager_, nullptr);
    // Each entry lists the same prefab three times, so the panel is the same whichever of the
    // three is picked.
    manager_->Initialize(ServiceArgs{PanelMap{{kTitlePanel, PanelPrefabEntry({notice, notice, notice}, title)},
                                              {kDialogPanel, PanelPrefabEntry({screen, screen, screen}, dialog)}}});
    screen_ = manager_->GetPanel<DialogScreen>(kDialogPanel);
  }
  // A screen of the prefab playing `dialogs`, closed by its own Closed handler as the manager does.
  void MakeScreen(DialogsManager* dialogs, int level) {
    if (!focus_) LoadLevelScene(level);
    AddInput();
    engine::GameObject* holder = world_.Spawn("Holder");
    holder->SetActive(false);
    screen_ = engine::Object::Instantiate(Prefab("prefabs/ui/DialogScreen.prefab")->GetComponent<DialogScreen>(),
                                          holder->transform());
    screen_->dialogs = dialogs;
    screen_->set_levelSource([level] { return level; });
    // The entry is written before Hide, so "raised closed" stands ahead of the signals that hiding
    // raises.
    screen_->set_Closed([this](IUiPanel* p) {
      events_.push_back("raised closed");
      p->Hide();
    });
    holder->SetActive(true);
  }
  // Waits for the selection, then presses the selected control.
  void Press() {
    world_.Frames(3);
    screen_->OnMenuSubmit();
  }
  // Keeps the log entries that start with "dialog: " and cuts off those 8 characters, so "dialog:
  // reply: On my way." becomes "reply: On my way.". Other log output doesn't disturb the
  // comparison.
  std::vector<std::string> DialogLog() {
    std::vector<std::string> out;
    for (const auto& e : world_.log().entries())
      if (e.message.rfind("dialog: ", 0) == 0) out.push_back(e.message.substr(8));
    return out;
  }
  // Looks at the object's own flag and not at its parents. A null component counts as inactive.
  bool Active(engine::Component* c) const { return c && c->gameObject()->activeSelf(); }
  // The swap empties events_, so the next check sees only what was raised since this call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
  }

  engine::test::TestWorld world_;
  SettingsService* settings_ = nullptr;
  UiPanelManager* manager_ = nullptr;
  DialogScreen* screen_ = nullptr;
  CameraTargetGroupFocus* focus_ = nullptr;
  std::vector<std::string> events_;
  std::vector<std::pair<int, HubToken>> tokens_;
};

// Both passes run in the same world, so each one starts from a cleared log and ends by letting the
// hide routine finish and dropping its signals. The log must match in full, which also fixes where
// "tag value 1" falls: after the reply that carries it and before the partner's next line.
TEST_F(DialogScreenTest, LevelOnesConversationPlaysThroughInEnglishAndInFrench) {
  struct Case {
    int language;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {10,
       {"started (level 1)", "Chief Ward: Ward here. Can you hear me?", "reply: Loud and clear, Chief.",
        "Chief Ward: The east wing is dark and the doors are jammed.",
        "Chief Ward: Three technicians are still inside. They stopped answering an hour ago.",
        "choices 1. I'll find them. | 2. What happened here? | 3. Send someone else.", "choice taken: I'll find them.",
        "reply: I'll find them. Keep the line open.", "tag value 1", "Chief Ward: Good. Take the stairs, the lift is dead.",
        "Chief Ward: Watch for smoke near the doors.", "reply: On my way.", "finished (level 1)"}},
      {14,
       {"started (level 1)", "Chief Ward: Ici Ward. Vous m'entendez ?", "reply: Cinq sur cinq, chef.",
        "Chief Ward: L'aile est est plongée dans le noir et les portes sont bloquées.",
        "Chief Ward: Trois techniciens sont encore à l'intérieur. Ils ne répondent plus depuis une heure.",
        "choices 1. Je vais les trouver. | 2. Que s'est-il passé ? | 3. Envoyez quelqu'un d'autre.",
        "choice taken: Je vais les trouver.", "reply: Je vais les trouver. Gardez la ligne ouverte.", "tag value 1",
        "Chief Ward: Bien. Prenez l'escalier, l'ascenseur est en panne.",
        "Chief Ward: Attention à la fumée près des portes.", "reply: J'y vais.", "finished (level 1)"}},
  };
  ASSERT_NE(settings_, nullptr);
  for (const Case& c : cases) {
    // The language must be set before StartLevel, since the screen opens during that call and its
    // first line is already in the log when it returns.
    settings_->SetLanguage(c.language);
    world_.log().Clear();
    StartLevel(1);
    ASSERT_NE(screen_, nullptr);
    EXPECT_TRUE(screen_->IsVisible());
    EXPECT_TRUE(screen_->runner()->IsRunning());
    EXPECT_TRUE(Active(screen_->speakerPanel.get()));  // the partner speaks first
    // The weight is 2 while the partner speaks and 1 once the reply side or the end takes over.
    EXPECT_FLOAT_EQ(Focus(), 2.f);
    // Nine is an upper bound. The loop stops as soon as the runner does, and a conversation that
    // gets stuck fails on the log comparison and doesn't hang the test.
    for (int i = 0; i < 9 && screen_->runner()->IsRunning(); ++i) Press();
    EXPECT_EQ(DialogLog(), c.lines) << c.language;
    EXPECT_FALSE(screen_->IsVisible());
    EXPECT_FLOAT_EQ(Focus(), 1.f) << "the focus comes back at the end";
    world_.Frames(10);  // the hide routine lets the menu input go
    Take();
  }
}

// Opening the title during the conversation only queues it. When the last press ends the dialog,
// the title must turn visible without a second Open.
TEST_F(DialogScreenTest, TheEndSignalsComeInOrderAndTheTitleWaitsForTheConversation) {
  StartLevel(1);
  ASSERT_NE(screen_, nullptr);
  manager_->Open(kTitlePanel, std::string("Level 1"));
  EXPECT_FALSE(manager_->GetPanel<UiPanel>(kTitlePanel)->IsVisible()) << "the title waits behind the dialog";
  // Drops the signals of the opening, so the list below holds only those of the conversation and
  // its end.
  Take();
  for (int i = 0; i < 9 && screen_->runner()->IsRunning(); ++i) Press();
  // There is no "raised closed" here, because this screen is closed by the panel manager and not
  // by the handler that MakeScreen installs.
  EXPECT_EQ(Take(), (std::vector<std::string>{"tag value 1", "modal closed", "dialog closed", "dialog finished"}));
  EXPECT_TRUE(manager_->GetPanel<UiPanel>(kTitlePanel)->IsVisible());
}

// Level 1 plays the first dialog and its list has no parent afterwards. The second half swaps
// screen_ for a screen playing definition 5, whose list must keep the parent it was created with.
TEST_F(DialogScreenTest, TheBubbleListShowsDetachedForTheFirstDialogOnly) {
  StartLevel(1);
  ASSERT_NE(screen_, nullptr);
  ASSERT_TRUE(screen_->bubbleList);
  EXPECT_EQ(screen_->bubbleList->transform()->parent(), nullptr) << "detached to the scene root";
  auto* dialogs = engine::ScriptableObject::CreateInstance<DialogsManager>();
  dialogs->Dialogs.emplace_back(test::MakeDefinition(5, {{10, test::ReadFixture("screen_cases.json")}}));
  MakeScreen(dialogs, 5);
  screen_->Show();
  EXPECT_NE(screen_->bubbleList->transform()->parent(), nullptr) << "other dialogs leave it alone";
}

// Follows the focus through the steps: 2 for the partner, 1 at the first reply, still 1 at the
// second. A tag value is raised only when its text is a number, so "abc" leaves the list empty and
// the next reply gives 12.
TEST_F(DialogScreenTest, RepliesInARowAChoiceThatEndsAndAValueThatIsNoNumber) {
  auto* dialogs = engine::ScriptableObject::CreateInstance<DialogsManager>();
  dialogs->Dialogs.emplace_back(test::MakeDefinition(5, {{10, test::ReadFixture("screen_cases.json")}}));
  MakeScreen(dialogs, 5);
  // MakeScreen switches the screen on, so whatever that raised is dropped before Show.
  Take();
  ASSERT_NE(focus_, nullptr);
  screen_->Show();
  EXPECT_TRUE(Active(screen_->speakerPanel.get()));
  EXPECT_FALSE(Active(screen_->replyPanel.get()));
  EXPECT_FLOAT_EQ(Focus(), 2.f);
  Press();  // first reply: "abc" raises nothing
  EXPECT_FALSE(Active(screen_->speakerPanel.get()));
  EXPECT_TRUE(Active(screen_->replyPanel.get()));
  EXPECT_FLOAT_EQ(Focus(), 1.f);
  EXPECT_TRUE(Take().empty());
  Press();  // a second reply: the speaker stays hidden, the second release changes nothing
  EXPECT_FALSE(Active(screen_->speakerPanel.get()));
  EXPECT_TRUE(Active(screen_->replyPanel.get()));
  EXPECT_FLOAT_EQ(Focus(), 1.f);
  EXPECT_EQ(Take(), std::vector<std::string>{"tag value 12"});
  Press();  // the choices
  EXPECT_TRUE(screen_->replyPanel->choicePanel->AnyVisible());
  // With the continue control hidden, the submit in the next Press lands on the choice.
  EXPECT_FALSE(Active(screen_->replyPanel->continueControl.get()));
  Press();  // the only choice leads to the end
  EXPECT_FALSE(screen_->runner()->IsRunning());
  EXPECT_FALSE(Active(screen_->replyPanel.get()));
  EXPECT_EQ(Take(), (std::vector<std::string>{"raised closed", "modal closed", "dialog closed", "dialog finished"}));
  EXPECT_FALSE(screen_->IsVisible());
}

// The panel is created although level 2 has no conversation; only its opening is held back. A
// screen left open here would keep the title waiting as in the level 1 case.
TEST_F(DialogScreenTest, ALevelWithoutAConversationOpensNoScreenAndLaterPanelsStillShow) {
  StartLevel(2);
  ASSERT_NE(screen_, nullptr);
  EXPECT_FALSE(screen_->IsVisible());
  manager_->Open(kTitlePanel, std::string("Level 2"));
  EXPECT_TRUE(manager_->GetPanel<UiPanel>(kTitlePanel)->IsVisible());
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "dialog finished"), 0);
  // Opened all the same, it cannot start: it finishes inside its showing and ends closed.
  Take();
  manager_->Open(kDialogPanel);
  EXPECT_FALSE(screen_->IsVisible());
  EXPECT_TRUE(manager_->GetPanel<UiPanel>(kTitlePanel)->IsVisible());
  const std::vector<std::string> got = Take();
  // One finish signal with the close signal last means that the finish comes first here, the
  // reverse of a conversation that was played to its end.
  EXPECT_EQ(std::count(got.begin(), got.end(), "dialog finished"), 1);
  EXPECT_EQ(got.back(), "dialog closed");
}

// The screen is destroyed while it is still showing. The closing signals must go out even so, or
// listeners would go on treating a modal screen as open, but the conversation isn't reported as
// finished.
TEST_F(DialogScreenTest, DestroyingTheScreenRunsTheHiddenStepOnceMore) {
  auto* dialogs = engine::ScriptableObject::CreateInstance<DialogsManager>();
  dialogs->Dialogs.emplace_back(test::MakeDefinition(5, {{10, test::ReadFixture("screen_cases.json")}}));
  MakeScreen(dialogs, 5);
  screen_->Show();
  Take();
  engine::Object::Destroy(screen_->gameObject());
  // Destroy takes effect with the frame, so the signals are read only after one has passed.
  world_.Frames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"modal closed", "dialog closed"}));
}

}  // namespace
}  // namespace game
