#pragma once
// The global leaderboard: the player's own score and global rank above a recycling list of the
// downloaded entries (rank and name, score). The first load runs at start and sets the list up; every
// later show downloads again and returns the list to the top. A failed download shows an empty list
// and rank 0. Other players' names are shown as they wrote them: the row text reads no tags, so a
// tag in a name appears as text.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/LeaderboardEntry.h"
#include "ui/ILoopScrollDataSource.h"
#include "ui/InfiniteScrollView.h"
#include "ui/UiScreen.h"

namespace game {

// One pooled row of the list.
class LeaderboardEntryView : public LoopScrollCell {
 public:
  static constexpr const char* kRankNameFormat = "{0}. {1}";

  void SetEntry(const LeaderboardEntry& entry);

  engine::TMP_Text* rankNameText() const { return rankNameText_.get(); }
  void set_rankNameText(engine::TMP_Text* t) { rankNameText_ = t; }
  engine::TMP_Text* scoreText() const { return scoreText_.get(); }
  void set_scoreText(engine::TMP_Text* t) { scoreText_ = t; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::TMP_Text> rankNameText_;
  engine::Ref<engine::TMP_Text> scoreText_;
};

class LeaderboardScreen : public UiScreen, public ILoopScrollDataSource {
 public:
  InfiniteScrollView* listView() const { return listView_.get(); }
  void set_listView(InfiniteScrollView* v) { listView_ = v; }
  engine::TMP_Text* ownRankText() const { return ownRankText_.get(); }
  void set_ownRankText(engine::TMP_Text* t) { ownRankText_ = t; }
  engine::TMP_Text* ownScoreText() const { return ownScoreText_.get(); }
  void set_ownScoreText(engine::TMP_Text* t) { ownScoreText_ = t; }
  engine::Button* closeButton() const { return closeButton_.get(); }
  void set_closeButton(engine::Button* b) { closeButton_ = b; }

  const std::vector<LeaderboardEntry>& entries() const { return entries_; }
  bool initialised() const { return initialised_; }
  // Number of downloads started (own values and entries count as one load).
  int loadsStarted() const { return loadsStarted_; }

  void Close() { RaiseClosed(); }

  // ILoopScrollDataSource
  int Count() const override { return static_cast<int>(entries_.size()); }
  // Cells of another class (or none) are left alone; an index outside the entries is refused.
  void Bind(LoopScrollCell* cell, int index) override;

  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnStartHook() override;
  void OnShown() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  engine::Task<> InitializeListAsync();
  engine::Task<> RefreshAsync();
  engine::Task<> ShowOwnEntryAsync(engine::CancellationToken token);
  engine::Task<> LoadEntriesAsync(engine::CancellationToken token);
  void SelectClose();
  void RemoveClose();

  engine::Ref<InfiniteScrollView> listView_;
  engine::Ref<engine::TMP_Text> ownRankText_;
  engine::Ref<engine::TMP_Text> ownScoreText_;
  engine::Ref<engine::Button> closeButton_;
  std::vector<LeaderboardEntry> entries_;
  bool initialised_ = false;
  int loadsStarted_ = 0;
  int closeListener_ = 0;
};

}  // namespace game
