#pragma once
// Each tutorial hint at most once per save: the first request of a kind stores its flag ("1") and
// opens the tutorial popup (panel 17) with the hint; later requests do nothing.
#include <optional>

#include "core/OneTimeHintService.h"
#include "core/Singleton.h"
#include "story/SaveKey.h"

namespace game {

class OneTimeHints : public Singleton<OneTimeHints, OneTimeHintService>, public OneTimeHintService {
 public:
  static constexpr int kTutorialPanel = 17;

  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  void ShowOnce(const OneTimeHint& hint) override;
  // The flag key of a hint kind; nothing for a kind without one.
  static std::optional<SaveKey> FlagKey(int kind);

  void OnDestroy() override;

 private:
  void OnDialogFinished();
};

}  // namespace game
