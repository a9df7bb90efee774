/*
 * Stands between callers and one leaderboard backend. Initialize creates the backend and starts
 * its search without awaiting it. Uploads and global downloads are passed straight on, while the
 * own-rank download polls until initialisation and the search are both done. Whether a backend
 * exists and whether Initialize has run are kept apart, and that polling reads both.
 */
#include "persistence/LeaderboardServiceHost.h"

#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "persistence/SteamLeaderboardService.h"

namespace game {

namespace {

engine::Task<LeaderboardEntryList> NoEntries() { co_return LeaderboardEntryList::Failed(); }

bool TimedOut(double deadline, const char* what) {
  if (engine::Time::realtimeSinceStartupAsDouble() < deadline) return false;
  engine::Debug::LogError(std::string("LeaderboardServiceHost.DownloadOwnRankAsync: ") + what + " within " +
                          std::to_string(static_cast<int>(kLeaderboardWaitSeconds)) + " s; rank 0");
  return true;
}

}  // namespace

LeaderboardServiceHost::BackendFactory& LeaderboardServiceHost::factory() {
  static BackendFactory f;
  static const bool armed = [] {
    // Hooked up once, on first access; a factory set before a world reset does not outlive it.
    engine::World::OnReset([] { factory() = nullptr; });
    return true;
  }();
  (void)armed;
  return f;
}

void LeaderboardServiceHost::SetBackendFactory(BackendFactory f) { factory() = std::move(f); }

std::unique_ptr<ILeaderboardBackend> LeaderboardServiceHost::CreateBackend() {
  if (const BackendFactory& f = factory()) return f();
  return std::make_unique<SteamLeaderboardService>(kRangeStart, kRangeEnd);
}

void LeaderboardServiceHost::Initialize(const ServiceArgs&) {
  if (!backend_) {
    backend_ = CreateBackend();
    if (backend_) {
      engine::Forget(backend_->FindAsync());
    } else {
      engine::Debug::LogError("LeaderboardServiceHost.Initialize: the backend factory gave no backend");
    }
  }
  // Set even without a backend, so a waiting rank download ends with 0 instead of polling to the
  // deadline; a later Initialize tries to create one again.
  initialized_ = true;
}

bool LeaderboardServiceHost::IsReady() { return backend_ && backend_->IsReady(); }

void LeaderboardServiceHost::UploadScore(int32_t score) {
  if (backend_) backend_->UploadScore(score);
}

engine::Task<int32_t> LeaderboardServiceHost::DownloadOwnRankAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  // One deadline for both waits: if initialisation takes 4 s, 6 s remain for the search. The
  // backend's own download is not covered by it.
  const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kLeaderboardWaitSeconds;
  while (!initialized_) {
    if (TimedOut(deadline, "the service was not initialised")) co_return 0;
    co_await engine::Delay(kPollMilliseconds, token);
  }
  if (!backend_) co_return 0;
  while (!backend_->IsReady()) {
    // Tested before the deadline, so a failed search ends without the time-out error.
    if (backend_->FindFailed()) co_return 0;
    if (TimedOut(deadline, "the leaderboard did not become ready")) co_return 0;
    co_await engine::Delay(kPollMilliseconds, token);
  }
  co_return co_await backend_->DownloadOwnRankAsync();
}

engine::Task<LeaderboardEntryList> LeaderboardServiceHost::DownloadGlobalAsync() {
  if (!backend_) {
    engine::Debug::LogError("LeaderboardServiceHost.DownloadGlobalAsync: the service is not initialised; no entries");
    return NoEntries();
  }
  return backend_->DownloadGlobalAsync();
}

}  // namespace game
