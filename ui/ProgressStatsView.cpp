/*
 * Fills the progress summary in three independent steps: record texts, completion bar, then the
 * player's rank. The first two finish at once, while the rank runs as a detached task that waits
 * for a localized placeholder and then for the download. Start opens the gate that Refresh checks,
 * and later enables pass through it. A step that lacks something it needs ends alone, without
 * stopping the others.
 */
#include "ui/ProgressStatsView.h"

#include <cmath>

#include "core/LocalizationAccess.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "persistence/AppBootstrap.h"
#include "persistence/DiscoverablesRegistry.h"
#include "persistence/IProgressService.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/LevelProgressRecord.h"

namespace game {

void LeaderboardRankPanel::SetText(const std::string& text) {
  if (engine::TMP_Text* t = label_.get()) t->set_text(text);
}

void LeaderboardRankPanel::Open() {
  if (engine::GameObject* go = panelObject_.get()) go->SetActive(true);
  gameObject()->SetActive(true);
}

void LeaderboardRankPanel::Close() {
  if (engine::GameObject* go = panelObject_.get()) go->SetActive(false);
  gameObject()->SetActive(false);
}

void LeaderboardRankPanel::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("panelObject", panelObject_);
  a("label", label_);
}

// A smaller margin lets the label reach further right: 0.1 gives 690, 0.5 gives 400 and 1 gives
// 55. Just above 0.15 the margin drops from 690 to about 641.5.
float ProgressStatsView::LabelRightMargin(float ratio) { return ratio <= 0.15f ? 690.0f : 745.0f - 690.0f * ratio; }

std::string ProgressStatsView::FormatPercent(float ratio) {
  // Rounds to the nearest whole percent, halves away from zero: 0.125 shows 13%, and 0.996 already
  // shows 100%.
  return std::to_string(static_cast<int>(std::lround(ratio * 100.0f))) + "%";
}

LevelProgressRecord* ProgressStatsView::CurrentRecord() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IProgressService* progress = hub ? hub->Get<IProgressService>() : nullptr;
  if (!progress) {
    engine::Debug::LogError("ProgressStatsView: no progress record yet");
    return nullptr;
  }
  // This is the service's own record, not a copy, so the caller must not delete it.
  return &progress->CurrentRecord();
}

void ProgressStatsView::set_discoverables(DiscoverablesRegistry* r) { discoverables_ = r; }

void ProgressStatsView::Start() {
  // Must be set before the call, since Refresh returns at once without it.
  started_ = true;
  Refresh();
}

// The first enable comes before Start and does nothing, so the opening refresh runs once.
void ProgressStatsView::OnEnable() { Refresh(); }

void ProgressStatsView::Refresh() {
  if (!started_) return;
  RefreshTexts();
  RefreshCompletion();
  // Counts attempts, including those that end early for want of a panel or a ready leaderboard.
  ++rankRefreshes_;
  engine::Forget(RefreshRankAsync());
}

void ProgressStatsView::RefreshTexts() {
  LevelProgressRecord* record = CurrentRecord();
  if (!record) return;
  // Both texts are checked before either is written, so the pair is never half updated.
  if (!scoreText_ || !upgradePointsText_) {
    engine::Debug::LogError("ProgressStatsView: a text is missing");
    return;
  }
  scoreText_->set_text(std::to_string(record->Score));
  const auto points = record->Counters.UpgradePoints;
  // 3 points show as "+3"; 0 clears the text instead of showing "+0".
  upgradePointsText_->set_text(points != 0 ? engine::StringFormat(kPointsFormat, points) : std::string());
}

void ProgressStatsView::RefreshCompletion() {
  if (!discoverables_ || !completionFill_ || !completionLabel_) {
    engine::Debug::LogError("ProgressStatsView: the registry, fill image or completion label is missing");
    return;
  }
  const float ratio = discoverables_->CompletionRatio();  // 0 with nothing registered
  completionFill_->set_fillAmount(ratio);
  completionLabel_->set_margin({0, 0, LabelRightMargin(ratio), 0});
  completionLabel_->set_text(FormatPercent(ratio));
}

engine::Task<> ProgressStatsView::RefreshRankAsync() {
  // Taken before the first wait, because the component may be destroyed while the task is
  // suspended.
  const engine::CancellationToken token = destroyCancellationToken();
  LeaderboardRankPanel* panel = rankPanel_.get();
  if (!panel) {
    engine::Debug::LogError("ProgressStatsView: no rank panel");
    co_return;
  }
  LeaderboardService* board = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance();
  if (!board || !board->IsReady()) {
    panel->Close();
    co_return;
  }
  // The key itself is shown when there is no localization service.
  std::string placeholder = kRankPlaceholderKey;
  if (LocalizationService* localization = LocalizationAccess::Get())
    placeholder = co_await localization->GetStringAsync(kRankPlaceholderKey);
  // The token is checked before any member is read again; the panel is then fetched anew, as it
  // can vanish on its own during the wait.
  token.ThrowIfCancellationRequested();
  if (!(panel = rankPanel_.get())) co_return;
  panel->Open();
  panel->SetText(placeholder);
  const int32_t rank = co_await board->DownloadOwnRankAsync();
  token.ThrowIfCancellationRequested();
  if (!(panel = rankPanel_.get())) co_return;
  // Rank 0 stands for no rank and shows "-"; 12 shows "12".
  panel->SetText(rank != 0 ? std::to_string(rank) : std::string(kNoRankText));
}

void ProgressStatsView::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("discoverables", discoverables_);
  a("scoreText", scoreText_);
  a("upgradePointsText", upgradePointsText_);
  a("completionFill", completionFill_);
  a("completionLabel", completionLabel_);
  a("rankPanel", rankPanel_);
}

}  // namespace game
