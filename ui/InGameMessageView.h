#pragma once
// The in-game message panel: a queue per message style, lower styles first, first in first out within
// a style; a style marked single drops its other waiting messages when one is picked. The show
// animation's end calls MessageDone, which shows the next message or lets the panel close.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Sprite.h"
#include "ui/InGameMessageArgs.h"
#include "ui/UiPanel.h"

namespace game {

class InGameMessageView : public UiPanel {
 public:
  static constexpr int kStyleCount = 4;  // styles 0 to 3
  static constexpr int kAltStyle = 3;    // the narrated line's own layout
  static constexpr int kSingleStyle = 2;  // its newest pick drops the others waiting
  static constexpr const char* kShowTrigger = "Show";

  // The animation's end event.
  void MessageDone();
  void DropCurrent();

  const std::optional<InGameMessageArgs>& current() const { return current_; }
  size_t pending(int style) const;
  const std::string& messageText() const { return messageText_; }
  const std::string& altText() const { return altText_; }
  bool altBlockShown() const { return altBlock_; }
  bool iconBlockShown() const { return iconBlock_; }
  engine::Sprite* icon() const { return icon_.get(); }

  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<InGameMessageView>& t) { t.Method("MessageDone", &InGameMessageView::MessageDone); }

 protected:
  void OnAwake() override;
  // A payload that is not an InGameMessageArgs is ignored (the panel still shows).
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  bool CanHide() override;
  void OnDestroyed() override;

 private:
  void Enqueue(const InGameMessageArgs& message);
  std::optional<InGameMessageArgs> PeekNext();
  void ShowNext();
  void SetIcon(int style);

  std::map<int, std::vector<InGameMessageArgs>> pending_;
  std::vector<std::pair<int, bool>> styles_;  // style, single
  std::optional<InGameMessageArgs> current_;
  std::string messageText_, altText_;
  bool altBlock_ = false, iconBlock_ = false;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Sprite> icon_;
  engine::AssetReferenceSprite sprites_[3];  // styles 0, 1, 2
  engine::Ref<engine::Sprite> cached_[3];
  engine::AsyncOperationHandle<engine::Sprite> handles_[3];
};

}  // namespace game
