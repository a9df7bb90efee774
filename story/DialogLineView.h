#pragma once
// The speaker side of the dialog screen: the level's avatar and name, the typed line and its continue
// control. Re-activated with text left, it resumes typing and selects the continue control again.
#include "audio_fx/TypewriterText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "story/DialogAssets.h"
#include "story/DialogAvatarAnim.h"

namespace game {

class DialogLineView : public DialogAvatarAnim {
 public:
  static constexpr int kPollMilliseconds = 100;

  // The current level's avatar and name; without an entry both stay as they were (logged).
  void RefreshAvatar();
  void ShowLine(const std::string& line);
  // Unless portrait: once the input holder is up, selects the continue control.
  void SelectContinue();
  // The avatar of this level number; RefreshAvatar passes the current level.
  void RefreshAvatar(int level);

  void OnEnable() override;
  void Serialize(engine::Archive& a) override;

  engine::Ref<TypewriterText> typer;
  engine::Ref<engine::TMP_Text> nameText;
  engine::Ref<engine::GameObject> continueControl;
  engine::Ref<engine::Image> avatarImage;
  engine::Ref<AvatarsDefinition> avatars;

 private:
  engine::Task<> SelectContinueAsync(engine::CancellationToken token);
  engine::Task<> ResumeWhenTyperReady(engine::CancellationToken token);
};

}  // namespace game
