/*
 * Runs one level from wake-up to teardown. Awake publishes the instance, builds the helper objects
 * and subscribes to the hub; Start brings up services and queues the title; OnDestroy removes the
 * subscriptions and gives up the instance. In between, reported deaths start detached coroutines
 * that query the scene and raise the cleared and tally events. Work that outlives its call must
 * allow for the manager being gone, so it carries a cancellation token, a Ref or a shared handle.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "core/EventsMonitorHub.h"
#include "core/TextLibraryKinds.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/LevelUtility.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneComponentCache.h"
#include "core/SceneQueryAsync.h"
#include "core/TargetRegistryService.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/pathfinding/AstarPath.h"

namespace game {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

int GameManager::CurrentLevelNumber() { return LevelUtility::CurrentLevelNumber(); }

void GameManager::AddTeamMember(int instanceId) {
  // Keeps ids unique, so the size counts distinct characters: with 7 and 9 listed, adding 7 again
  // stops here, while adding 12 announces 3.
  if (std::find(engagedCharacters_.begin(), engagedCharacters_.end(), instanceId) != engagedCharacters_.end()) return;
  engagedCharacters_.push_back(instanceId);
  RaiseTeamSizeChanged();
}

void GameManager::RemoveTeamMember(int instanceId) {
  const auto it = std::find(engagedCharacters_.begin(), engagedCharacters_.end(), instanceId);
  if (it == engagedCharacters_.end()) return;
  // One erase is enough because AddTeamMember stores an id once; the raise comes after it, so
  // handlers that read the list find it already updated.
  engagedCharacters_.erase(it);
  RaiseTeamSizeChanged();
}

void GameManager::RaiseTeamSizeChanged() { GameEvents::TeamSizeChanged.Raise(TeamSize()); }

void GameManager::Serialize(engine::Archive& a) {
  a("startCollider", startCollider_);
  a("spawnRoot", spawnRoot_);
  a("monstersRoot", monstersRoot_);
  a("itemReference", itemReference_);
  a("virtualCamera", virtualCamera_);
  a("cameraTarget", cameraTarget_);
  a("memberSpawner", memberSpawner_);
}

void GameManager::Awake() {
  instance_ = this;
  componentCache_ = std::make_shared<SceneComponentCache>();
  sceneQueries_ = std::make_shared<SceneQueryAsync>();
  SubscribeEvents();
  // Comes after the cache and the queries are made, since the factory receives this manager and
  // may reach for them; without an installed factory the focus stays null.
  if (cameraFocusFactory_) cameraFocus_ = cameraFocusFactory_(*this);
  renderScaler_ = std::make_unique<RenderQualityScaler>();
}

namespace {

// One step of the level's bring-up: the service comes up (and says so) or the sequence ends.
bool BringUp(GameServiceId id) {
  if (!GameServices::InitializeOrReport(id, "GameManager.Start")) return false;
  engine::Debug::Log("service: " + std::string(GameServices::Name(id)) + " up");
  return true;
}

}  // namespace

void GameManager::Start() {
  // The first missing service returns from Start, so neither the analytics session nor the title
  // follows.
  for (GameServiceId id : {GameServiceId::UiSoundCues, GameServiceId::BackgroundMusic, GameServiceId::InGameMessages,
                           GameServiceId::PositionalCues, GameServiceId::EventsMonitor})
    if (!BringUp(id)) return;
  const int level = CurrentLevelNumber();
  if (!GameServices::StartAnalyticsSession(level)) {
    engine::Debug::LogError("GameManager.Start: no analytics service");
    return;
  }
  std::string title = engine::StringFormat(kLevelTitleFormat, level);
  // The title belongs to this level: it is dropped when the manager goes (destroyed or unloaded).
  MainThreadDispatcher::Enqueue([title = std::move(title), lifetime = destroyCancellationToken()] {
    engine::Forget(ShowLevelTitleLater(title, lifetime));
  });
  // The title is already queued here, so a missing journal does not stop it; the hints are tried
  // only once the journal is up.
  if (BringUp(GameServiceId::QuestJournal)) BringUp(GameServiceId::OneTimeHints);
}

engine::Task<> GameManager::ShowLevelTitleLater(std::string title, engine::CancellationToken lifetime) {
  co_await engine::Delay(std::chrono::milliseconds(kLevelTitleDelayMs), lifetime);
  MainThreadDispatcher::Enqueue([title = std::move(title), lifetime] {
    // The delay does not cover the wait in the dispatcher's queue, so the token is tested again
    // just before the panel opens.
    if (lifetime.IsCancellationRequested()) return;
    if (!GameServices::OpenPanel(kLevelTitlePanel, std::any(title)))
      engine::Debug::LogError("GameManager: no UI panel service for the level title");
  });
}

void GameManager::Update() {
  if (renderScaler_) renderScaler_->Tick();
}

void GameManager::OnDestroy() {
  UnsubscribeEvents();
  // A newer manager may have taken the slot in its own Awake; clearing it unconditionally would
  // leave that level without an instance.
  if (instance_.get() == this) instance_ = nullptr;
  if (IGameService* service = GameServices::Get(GameServiceId::TargetRegistry)) {
    if (auto* registry = dynamic_cast<TargetRegistryService*>(service)) registry->Clear();
  } else {
    engine::Debug::LogError("GameManager.OnDestroy: no TargetRegistryService service");
  }
  if (renderScaler_) renderScaler_->ResetScale();
}

void GameManager::SubscribeEvents() {
  // Hub events accept duplicates, so removing first keeps a repeated call from running this
  // manager's handlers twice per raise.
  UnsubscribeEvents();
  GameEvents::LevelFailed.Add<&GameManager::OnLevelFailed>(this);
  GameEvents::NavigationChanged.Add<&GameManager::RescanNavigation>();
  GameEvents::CharacterDeathReported.Add<&GameManager::OnCharacterDeathReported>(this);
}

void GameManager::UnsubscribeEvents() {
  GameEvents::LevelFailed.Remove<&GameManager::OnLevelFailed>(this);
  GameEvents::NavigationChanged.Remove<&GameManager::RescanNavigation>();
  GameEvents::CharacterDeathReported.Remove<&GameManager::OnCharacterDeathReported>(this);
}

void GameManager::OnLevelFailed(const std::string& reason) {
  // Shares the title's panel and payload type; the any holds its own copy of the string, not the
  // reference.
  if (!GameServices::OpenPanel(kLevelTitlePanel, std::any(reason)))
    engine::Debug::LogError("GameManager.OnLevelFailed: no UI panel service");
}

void GameManager::RescanNavigation() {
  engine::AstarPath* path = engine::AstarPath::active();
  if (!path) {
    engine::Debug::LogError("GameManager.RescanNavigation: no active pathfinding instance");
    return;
  }
  auto& graphs = path->data().graphs;
  // Only the first graph is handed over, or null when the list is empty.
  path->Scan(graphs.empty() ? nullptr : graphs.front().get());
}

void GameManager::OnCharacterDeathReported() { engine::Forget(CheckMonstersCleared()); }

engine::Task<> GameManager::CheckMonstersCleared() {
  // The queries object is shared so that it outlives a level unloaded while the routine waits.
  std::shared_ptr<SceneQueryAsync> queries = sceneQueries_;
  if (!queries) co_return;
  const engine::Ref<GameManager> self(this);  // the level may unload while the questions wait
  const bool cleared = co_await queries->AllMonstersDefeatedAsync();
  // Once per level: later deaths (a friend's, say) find the level still clear and announce nothing.
  GameManager* alive = self.get();
  if (cleared && alive && !alive->monstersClearedRaised_) {
    // Set before raising, with no suspension since the test, so overlapping checks from several
    // deaths, or a death reported by a handler, cannot announce twice.
    alive->monstersClearedRaised_ = true;
    engine::Debug::Log("level: monsters cleared");
    GameEvents::MonstersCleared.Raise();
    IGameService* service = GameServices::Get(GameServiceId::EventsMonitor);
    if (auto* hub = dynamic_cast<EventsMonitorHub*>(service)) {
      // A hub without that library skips the line.
      if (auto* progress = hub->Get<ProgressTextLibrary>()) progress->Show(ProgressTextLibrary::kMonstersClearedLine);
    } else {
      engine::Debug::LogError("GameManager: no EventsMonitorHub service for the monsters-cleared line");
    }
  }
  const int remaining = co_await queries->CountRemainingMonstersAsync();
  const int defeated = co_await queries->CountDefeatedMonstersAsync();
  // Reached whether or not the level was clear; defeated goes before remaining, so level 3 with 5
  // defeated and 2 left raises (3, 5, 2).
  GameEvents::MonsterTallyReported.Raise(CurrentLevelNumber(), defeated, remaining);
}

}  // namespace game
