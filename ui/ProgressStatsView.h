#pragma once
// A summary of the player's progress on a menu page: score and unspent upgrade points of the current
// progress record, the completion of the level's discoverable objects as a filled bar with a
// percentage label that travels along it, and the player's global rank in a small panel shown only
// while the leaderboard is ready. Every enable after the first start refreshes it and starts a new
// rank download; when two downloads overlap both write the label, the later one last.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class DiscoverablesRegistry;
struct LevelProgressRecord;

class LeaderboardRankPanel : public engine::MonoBehaviour {
 public:
  void SetText(const std::string& text);
  // Shows (hides) the extra object, when set, and the panel's own object.
  void Open();
  void Close();

  engine::GameObject* panelObject() const { return panelObject_.get(); }
  void set_panelObject(engine::GameObject* go) { panelObject_ = go; }
  engine::TMP_Text* label() const { return label_.get(); }
  void set_label(engine::TMP_Text* t) { label_ = t; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::GameObject> panelObject_;
  engine::Ref<engine::TMP_Text> label_;
};

class ProgressStatsView : public engine::MonoBehaviour {
 public:
  static constexpr const char* kPointsFormat = "+{0}";
  static constexpr const char* kRankPlaceholderKey = "Leaderboard_RankLoading";
  static constexpr const char* kNoRankText = "-";

  // The label's right margin for a completion ratio: 690 up to 0.15, then 745 - 690 x ratio.
  static float LabelRightMargin(float ratio);
  // "0%" .. "100%", rounded to whole percents.
  static std::string FormatPercent(float ratio);
  // The current progress record, or null (logged) before the progress service started.
  static LevelProgressRecord* CurrentRecord();

  void Start() override;
  void OnEnable() override;

  // Nothing before the first start. A missing record or reference is a logged error that ends the
  // refresh at that step.
  void Refresh();
  void RefreshTexts();
  void RefreshCompletion();

  bool started() const { return started_; }
  int rankRefreshesStarted() const { return rankRefreshes_; }

  void set_discoverables(DiscoverablesRegistry* r);
  void set_scoreText(engine::TMP_Text* t) { scoreText_ = t; }
  void set_upgradePointsText(engine::TMP_Text* t) { upgradePointsText_ = t; }
  void set_completionFill(engine::Image* i) { completionFill_ = i; }
  void set_completionLabel(engine::TMP_Text* t) { completionLabel_ = t; }
  void set_rankPanel(LeaderboardRankPanel* p) { rankPanel_ = p; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Task<> RefreshRankAsync();

  engine::Ref<DiscoverablesRegistry> discoverables_;
  engine::Ref<engine::TMP_Text> scoreText_;
  engine::Ref<engine::TMP_Text> upgradePointsText_;
  engine::Ref<engine::Image> completionFill_;
  engine::Ref<engine::TMP_Text> completionLabel_;
  engine::Ref<LeaderboardRankPanel> rankPanel_;
  bool started_ = false;
  int rankRefreshes_ = 0;
};

}  // namespace game
