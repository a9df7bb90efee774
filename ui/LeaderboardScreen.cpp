/*
 * Downloads the leaderboard and feeds it to a recycling list. The start hook wires the close
 * button and begins the first load, which hands this screen to the list as its data source. Each
 * load runs in sequence: own score, own rank, then the entries. The list reads entries_ through
 * Count and Bind, so entries_ must be filled before the list is initialised or reloaded.
 */
#include "ui/LeaderboardScreen.h"

#include <string>

#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IScoreService.h"
#include "persistence/LeaderboardServiceHost.h"

namespace game {

void LeaderboardEntryView::SetEntry(const LeaderboardEntry& entry) {
  if (engine::TMP_Text* t = rankNameText_.get()) {
    t->set_richText(false);  // a name is shown as written, never read as markup
    // Rank 3 with the name Ann becomes "3. Ann".
    t->set_text(engine::StringFormat(kRankNameFormat, entry.Rank, entry.Name));
  }
  if (engine::TMP_Text* t = scoreText_.get()) t->set_text(std::to_string(entry.Score));
}

void LeaderboardEntryView::Serialize(engine::Archive& a) {
  LoopScrollCell::Serialize(a);
  a("rankNameText", rankNameText_);
  a("scoreText", scoreText_);
}

void LeaderboardScreen::Bind(LoopScrollCell* cell, int index) {
  auto* view = dynamic_cast<LeaderboardEntryView*>(cell);
  if (!view) return;
  if (index < 0 || index >= Count()) {
    engine::Debug::LogError("LeaderboardScreen.Bind: row " + std::to_string(index) + " is not among the " +
                            std::to_string(Count()) + " entries");
    return;
  }
  view->SetEntry(entries_[static_cast<size_t>(index)]);
}

void LeaderboardScreen::OnStartHook() {
  // Dropping an earlier listener first keeps a repeated start hook from closing twice on one
  // click.
  RemoveClose();
  if (engine::Button* b = closeButton_.get()) closeListener_ = b->onClick().AddListener([this] { Close(); });
  engine::Forget(InitializeListAsync());
}

void LeaderboardScreen::OnShown() {
  UiScreen::OnShown();
  // While the first load is still running this starts no second one. The flag is set only after
  // the list has its data source, which RefreshAsync needs for its reload.
  if (initialised_) engine::Forget(RefreshAsync());
  SelectClose();
}

void LeaderboardScreen::OnHidden() { UiScreen::OnHidden(); }

void LeaderboardScreen::OnDestroyed() {
  RemoveClose();
  OnHidden();
}

void LeaderboardScreen::RemoveClose() {
  // An id of 0 means that nothing is registered. The id is cleared even if the button is gone, so
  // a repeated call does nothing.
  if (closeListener_ != 0)
    if (engine::Button* b = closeButton_.get()) b->onClick().RemoveListener(closeListener_);
  closeListener_ = 0;
}

void LeaderboardScreen::SelectClose() {
  engine::Button* b = closeButton_.get();
  if (!b) return;
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(b->gameObject());
}

engine::Task<> LeaderboardScreen::InitializeListAsync() {
  // The token is taken before the first wait because the screen may be destroyed during it, and
  // asking a dead object for its token would be too late.
  const engine::CancellationToken token = destroyCancellationToken();
  ++loadsStarted_;
  co_await ShowOwnEntryAsync(token);
  co_await LoadEntriesAsync(token);
  token.ThrowIfCancellationRequested();
  if (InfiniteScrollView* list = listView_.get()) {
    // The list is set up after the entries have arrived, so its first Count already matches the
    // rows it can bind.
    list->Initialize(this);
  } else {
    engine::Debug::LogError("LeaderboardScreen: no list view; the entries are not shown");
    co_return;
  }
  initialised_ = true;
}

engine::Task<> LeaderboardScreen::RefreshAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  ++loadsStarted_;
  co_await ShowOwnEntryAsync(token);
  co_await LoadEntriesAsync(token);
  token.ThrowIfCancellationRequested();
  // The list gets its own current data source back; only the contents behind it have changed.
  if (InfiniteScrollView* list = listView_.get()) list->Reload(list->dataSource());
}

engine::Task<> LeaderboardScreen::ShowOwnEntryAsync(engine::CancellationToken token) {
  int32_t score = 0;
  if (PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance())
    if (IScoreService* s = hub->Get<IScoreService>()) score = s->Score();
  // The score comes from the local service and is written before the rank download, so it does not
  // wait for the network.
  if (engine::TMP_Text* t = ownScoreText_.get()) t->set_text(std::to_string(score));
  int32_t rank = 0;
  if (LeaderboardService* board = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance())
    rank = co_await board->DownloadOwnRankAsync();
  // This check must stay ahead of the member access below: a screen destroyed during the download
  // must not be touched.
  token.ThrowIfCancellationRequested();
  if (engine::TMP_Text* t = ownRankText_.get()) t->set_text(std::to_string(rank));
}

engine::Task<> LeaderboardScreen::LoadEntriesAsync(engine::CancellationToken token) {
  LeaderboardEntryList list;
  if (LeaderboardService* board = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance())
    list = co_await board->DownloadGlobalAsync();
  token.ThrowIfCancellationRequested();
  if (!list.ok) engine::Debug::LogWarning("LeaderboardScreen: the leaderboard download failed; the list is empty");
  // The old rows stay in place until the download is over and are then replaced in one step, so
  // Bind never meets a half-filled list.
  entries_ = std::move(list.entries);
}

void LeaderboardScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("listView", listView_);
  a("ownRankText", ownRankText_);
  a("ownScoreText", ownScoreText_);
  a("closeButton", closeButton_);
}

}  // namespace game
