/*
 * Builds the surroundings that screens look up through global hooks, and detaches its cue and
 * panel fakes again when the test ends. The constructor registers the types and installs the fake
 * localization and cue service; a test then adds what it needs with Scene, Progress and
 * RecordPanels, and clones prefabs with Instantiate. The cue and panel hooks are lambdas without
 * captures that find the fixture's members through static pointers, so only one fixture may be
 * alive at a time.
 */
#pragma once
// A level or menu scene for screen tests: the game's types, a table localization, the progress
// hub over the test's data folder, the scene's input holder (the menu selection) and a recording
// message-box spawner.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/MainThreadDispatcher.h"
#include "core/PositionalCueService.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputCameraTypes.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/IScoreService.h"
#include "persistence/PersistenceTypes.h"
#include "ui/UiPanelService.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_localization_fake.h"

namespace game::ui_test {

// Ignores the cues themselves and counts only how often it is disposed.
class CountingBoxes : public PositionalCueService {
 public:
  int released = 0;
  void Initialize(const ServiceArgs&) override {}
  void CueAt(float, float, float) override {}
  // Counts instead of freeing anything: the object is a fixture member and must survive being
  // disposed, even repeatedly.
  void Dispose() override { ++released; }
};

// Records every open; panels it is given answer TryGetPanel.
class RecordingPanels : public UiPanelService {
 public:
  struct Opened {
    int id;
    // A test must read this back with std::any_cast to the exact type that the caller passed to
    // Open.
    std::any payload;
  };
  std::vector<Opened> opened;
  // Filled by the test and not owned here. Open does not add to it, so an opened id stays unknown
  // to TryGetPanel until the test enters a panel.
  std::map<int, IUiPanel*> panels;
  void Initialize(const ServiceArgs&) override {}
  void Open(int id, std::any payload, const ServiceArgs&) override { opened.push_back({id, std::move(payload)}); }
  void CloseAll() override {}
  IUiPanel* TryGetPanel(int id) override {
    // Uses find rather than the index operator, so asking for an unknown id returns null without
    // adding an entry to the map.
    auto it = panels.find(id);
    return it != panels.end() ? it->second : nullptr;
  }
  IUiPanel* GetOpenPanel(int) override { return nullptr; }
};

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() : located_(&loc_) {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterInputCameraTypes();
    RegisterUiTypes();
    located_.Reinstall();
    // Must be set before anything asks for the cue service, because the lambda below returns
    // whatever this pointer holds at that time.
    s_boxes = &boxes_;
    GameServices::Install(GameServiceId::PositionalCues, [] () -> IGameService* { return s_boxes; });
    MainThreadDispatcher::EnsureCreated();
    // Saved here and not in RecordPanels, so calling that twice still leaves the original source
    // to go back to.
    previousPanels_ = ServiceLocator<UiPanelService>::source();
  }
  // The recording panel service is the located one until the test ends.
  void RecordPanels() {
    s_panels = &panels_;
    ServiceLocator<UiPanelService>::SetSource([]() -> UiPanelService* { return s_panels; });
  }
  ~ScreenFixture() override {
    // Runs while boxes_ and panels_ still exist, since members are destroyed after this body.
    // world_ is declared first and so goes last, when the cue and panel hooks no longer lead to
    // the fakes.
    if (s_panels) ServiceLocator<UiPanelService>::SetSource(previousPanels_);
    s_panels = nullptr;
    GameServices::Install(GameServiceId::PositionalCues, nullptr);
    s_boxes = nullptr;
    // The time scale is global, so a screen that paused the game would otherwise slow or stop the
    // next test.
    engine::Time::set_timeScale(1.f);
  }

  // The active scene under `name` and `buildIndex`, with its input holder.
  void Scene(const std::string& name, int buildIndex) {
    engine::SceneManager::LoadBuildList();  // the project's build list
    world_.LoadScene(R"({"objects": []})", name, buildIndex);
    engine::GameObject* input = world_.Spawn("Input");
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Keyboard&Mouse");
    playerInput->set_actions(
        dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
    holder_ = input->AddComponent<InputActionsHolder>();
  }
  // The progress hub, started; its play mode and score set.
  PlayerProgressService* Progress(int playMode = 0, int score = 0) {
    PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    // Gives the hub frames to start before its play mode is set and its services are fetched.
    world_.Frames(3);
    hub->set_PlayMode(playMode);
    // AddScore takes a difference, so going from 30 to 75 adds 45. When the score already matches,
    // the call is skipped.
    if (IScoreService* s = hub->Get<IScoreService>(); s && s->Score() != score) s->AddScore(score - s->Score());
    return hub;
  }
  // Unlike Progress, this runs no frames, so the hub should have been started before.
  IProgressService* Records() {
    PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    return hub ? hub->Get<IProgressService>() : nullptr;
  }
  // Reports a missing prefab as a test failure but returns null instead of stopping, so callers
  // must check the result. The component is looked up on the clone's root object.
  template <class T>
  T* Instantiate(const std::string& prefab) {
    auto* source = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load(prefab));
    EXPECT_NE(source, nullptr) << prefab;
    if (!source) return nullptr;
    engine::GameObject* clone = engine::Object::Instantiate(source);
    return clone ? clone->GetComponent<T>() : nullptr;
  }
  // Null means either that there is no event system or that nothing is selected.
  engine::GameObject* Selected() const {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
  }
  // Counts log entries of every type that contain the text; an entry that contains it twice counts
  // once.
  int LogCount(std::string_view text) {
    int n = 0;
    for (const auto& e : world_.log().entries())
      if (e.message.find(text) != std::string::npos) ++n;
    return n;
  }

  engine::test::TestWorld world_;
  TableLocalization loc_;
  LocatedLocalization located_;
  CountingBoxes boxes_;
  InputActionsHolder* holder_ = nullptr;
  RecordingPanels panels_;
  ServiceLocator<UiPanelService>::Source previousPanels_ = nullptr;
  static inline CountingBoxes* s_boxes = nullptr;
  static inline RecordingPanels* s_panels = nullptr;
};

}  // namespace game::ui_test
