#pragma once
// A button prompt with two icon images and a text that follow the device kind. The kind's two sprites
// load through Addressables on first use and stay cached; every load handle is released when the
// prompt is destroyed.
#include <array>
#include <string_view>

#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class InputPromptIcon : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kGamepadText = "Hold";
  static constexpr std::string_view kPointerText = "Tap";
  static constexpr int kKinds = 3;

  // Fill of the second image (hold-to-use prompts).
  void SetFill(float amount);
  // Shows the kind's icon pair (kind 0 swaps the pair); any other kind clears both images.
  void SetIcons(int kind);
  // The label text of the holder's current kind; without a holder nothing changes.
  void RefreshText();
  // Releases the load handles and forgets the cached sprites.
  void ReleaseSprites();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<InputPromptIcon>& t);

  // The sprite reference of a kind (0 to 2) and slot (0 first, 1 second); null outside.
  engine::AssetReferenceSprite* spriteReference(int kind, int slot);
  // Load handles held now.
  int heldHandleCount() const;

  engine::Ref<engine::Image> firstImage;
  engine::Ref<engine::Image> secondImage;  // also the fill image
  engine::Ref<engine::TMP_Text> label;

 private:
  static constexpr int kSprites = kKinds * 2;
  engine::Sprite* LoadSprite(int index);
  void OnDeviceChanged(int kind);
  void Subscribe();
  void Unsubscribe();

  std::array<engine::AssetReferenceSprite, kSprites> references_;
  std::array<engine::AsyncOperationHandle<engine::Sprite>, kSprites> handles_;
  std::array<engine::Ref<engine::Sprite>, kSprites> cached_;
  bool reportedNoHolder_ = false;
  bool started_ = false;
};

}  // namespace game
