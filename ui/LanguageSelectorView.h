#pragma once
// The language selector of the options menu: shows the current language's flag and name and, unless
// it only displays, cycles to the next language of the flag table on its button, wrapping from the
// last to the first, and applies it at once.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/GameLanguage.h"
#include "ui/LanguageFlagTable.h"

namespace game {

class LanguageSelectorView : public engine::MonoBehaviour {
 public:
  // The button's click.
  void SelectNext();
  void Show(GameLanguage language);
  // Chooses the language through the localization service's language selection.
  static void ApplyLanguage(GameLanguage language);

  const std::vector<engine::Sprite*>& flagSprites() const { return flagSprites_; }
  bool setupDone() const { return setupDone_; }

  void Serialize(engine::Archive& a) override;
  void Start() override;

 private:
  static engine::Task<> SetupAsync(engine::Ref<LanguageSelectorView> self, int run);
  engine::Sprite* FlagOf(GameLanguage language) const;

  std::vector<engine::Sprite*> flagSprites_;
  bool displayOnly_ = false;
  engine::Ref<LanguageFlagTable> flagTable_;
  engine::Ref<engine::Image> flagImage_;
  engine::Ref<engine::TMP_Text> languageName_;
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::GameObject> hint_;
  std::vector<GameLanguage> languages_;
  std::vector<std::pair<GameLanguage, engine::Sprite*>> flagsByLanguage_;
  int setupRun_ = 0;  // a newer setup ends an older one
  bool setupDone_ = false;
};

}  // namespace game
