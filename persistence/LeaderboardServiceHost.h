#pragma once
// The leaderboard service component: owns the leaderboard backend, created with the first
// Initialize (which also starts the backend's search), and adds the waiting callers need before the
// backend is usable. Created bare by Singleton on first request; survives scene loads.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Singleton.h"
#include "persistence/ILeaderboardBackend.h"
#include "persistence/LeaderboardService.h"

namespace game {

class LeaderboardServiceHost : public Singleton<LeaderboardServiceHost, LeaderboardService>, public LeaderboardService {
 public:
  using BackendFactory = std::function<std::unique_ptr<ILeaderboardBackend>()>;
  static constexpr int kPollMilliseconds = 10;
  static constexpr int32_t kRangeStart = 1;
  static constexpr int32_t kRangeEnd = 1000;

  // The backend the first Initialize creates: the factory's when one is set, else a
  // SteamLeaderboardService over ranks 1 to 1000.
  static std::unique_ptr<ILeaderboardBackend> CreateBackend();
  // Null goes back to the Steam backend. A world reset clears it.
  static void SetBackendFactory(BackendFactory factory);

  // The first call creates the backend and starts its search (not awaited); every call marks the
  // service initialised. The arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  // False before the first Initialize.
  bool IsReady() override;
  // Dropped before the first Initialize.
  void UploadScore(int32_t score) override;
  // Waits (10 ms steps) for the first Initialize and then for the backend to be ready, and gives the
  // backend's answer; 0 at once when the backend's search has failed, and 0 (logged) when both waits
  // together last longer than kLeaderboardWaitSeconds of real time.
  engine::Task<int32_t> DownloadOwnRankAsync() override;
  // The backend's download; before the first Initialize an error is logged and the result is a
  // failed, empty list.
  engine::Task<LeaderboardEntryList> DownloadGlobalAsync() override;

  ILeaderboardBackend* backend() const { return backend_.get(); }
  bool initialized() const { return initialized_; }

 private:
  static BackendFactory& factory();

  std::unique_ptr<ILeaderboardBackend> backend_;
  bool initialized_ = false;
};

}  // namespace game
