#pragma once
// The player's items on screen: a slot's picture by item kind, a growable row of slots, the HUD's bag
// button (shown once the player owns a bag, with up to three key pips) and the inventory page of a
// menu (slots, bag, and four text blocks: level, vitals, weapon, bag fill).
#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextMeshPro.h"
#include "world/items/ItemKind.h"

namespace engine {
class Sprite;
}

namespace game {

struct LevelProgressRecord;

// The player's current weapon as the inventory page shows it: its display value and its stat.
struct PlayerWeaponValues {
  std::string display;
  float stat = 0.0f;
};
PlayerWeaponValues CurrentPlayerWeaponValues();

class ItemSlotIcon : public engine::MonoBehaviour {
 public:
  // Kind 0 shows the empty-slot picture fully opaque; 1 to 9 their pictures; other values only
  // change the stored kind.
  void SetItem(int kind);
  bool HasKind(int kind) const { return kind_ == kind; }
  int kind() const { return kind_; }

  void set_image(engine::Image* i) { image_ = i; }
  // The picture of a kind 1 to 9.
  void set_sprite(int kind, engine::Sprite* sprite);
  engine::Image* image() const { return image_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  static int FieldIndex(int kind);

  // Serialized in the order of kinds 9, 4, 3, 6, 8, 5, 1, 2, 7.
  std::array<engine::Ref<engine::Sprite>, 9> sprites_;
  engine::Ref<engine::Image> image_;
  int kind_ = 0;
};

class IItemSlotList {
 public:
  virtual ~IItemSlotList() = default;
  virtual void AddItem(int kind) = 0;
  virtual void RemoveItem(int kind) = 0;
  virtual void EnsureSlots(int count) = 0;
};

class InventorySlotList : public engine::MonoBehaviour, public IItemSlotList {
 public:
  // Fills the first empty slot; nothing when all are full.
  void AddItem(int kind) override;
  // Empties the first slot holding the kind.
  void RemoveItem(int kind) override;
  // Adds slots up to count; slots are never removed.
  void EnsureSlots(int count) override;

  const std::vector<engine::Ref<ItemSlotIcon>>& slots() const { return slots_; }
  void set_slotPrefab(ItemSlotIcon* prefab) { slotPrefab_ = prefab; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<ItemSlotIcon> slotPrefab_;
  std::vector<engine::Ref<ItemSlotIcon>> slots_;
};

// Copies the bag's entries once, at its first change, then follows single changes.
class InventorySlotWidget : public engine::Selectable {
 public:
  static constexpr float kDimPip = 0.1f;

  void Awake() override;
  void OnDestroy() override;
  void OnBagChanged();
  void OnBagItemChanged(int operation, int kind);
  void ToggleList();
  void Activate() { OnBagChanged(); }
  void EnsureSlots(int count);
  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }
  void Reinitialise();
  void RefreshPips();

  bool filled() const { return filled_; }
  void set_parts(engine::GameObject* listHolder, engine::Graphic* first, engine::Graphic* second, engine::Graphic* third);
  void Serialize(engine::Archive& a) override;

 private:
  void Subscribe();
  void Unsubscribe();

  engine::Ref<engine::GameObject> listHolder_;
  engine::Ref<engine::Graphic> pips_[3];
  IItemSlotList* list_ = nullptr;
  bool filled_ = false;
};

class InventoryPanel : public engine::MonoBehaviour {
 public:
  static constexpr float kLockedAlpha = 0.2f;
  static constexpr const char* kPairFormatA = "{0} / {1}";
  static constexpr const char* kPairFormatB = "{0}/{1}";
  static constexpr const char* kNumberFormat = "{0:0.#}";
  static constexpr std::array<const char*, 4> kCaptionKeys = {"inventory_caption_level", "inventory_caption_vitals",
                                                              "inventory_caption_weapon", "inventory_caption_bag"};
  static constexpr std::array<const char*, 3> kLevelKeys = {"inventory_level", "inventory_experience",
                                                            "inventory_upgrade_points"};
  static constexpr std::array<const char*, 4> kVitalsKeys = {"inventory_health", "inventory_damage",
                                                             "inventory_resistance", "inventory_extra"};
  // Title and stat keys by weapon type 0, 1, 2; any other type uses the empty key for both.
  static constexpr std::array<std::array<const char*, 2>, 3> kWeaponKeys = {{
      {"inventory_weapon_0", "inventory_weapon_stat_0"},
      {"inventory_weapon_1", "inventory_weapon_stat_1"},
      {"inventory_weapon_2", "inventory_weapon_stat_2"},
  }};
  static constexpr const char* kBagKey = "inventory_bag_fill";

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  void Resubscribe();
  void OnBagChanged();
  void OnBagItemChanged(int operation, int kind);
  void RefreshAll();
  void RefreshIcons();
  void ApplyBagAvailability();
  void FillBag();

  bool filled() const { return filled_; }
  struct Parts {
    std::vector<ItemSlotIcon*> slotViews;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::GameObject* lockOverlay = nullptr;
    engine::TMP_Text* levelBlock = nullptr;
    engine::TMP_Text* vitalsBlock = nullptr;
    engine::TMP_Text* weaponBlock = nullptr;
    engine::TMP_Text* bagLine = nullptr;
    std::array<engine::TMP_Text*, 4> captions{};
  };
  void set_parts(const Parts& parts);
  void Serialize(engine::Archive& a) override;

 private:
  void Unsubscribe();
  engine::Task<> CaptionJob();
  engine::Task<> LevelJob();
  engine::Task<> VitalsJob();
  engine::Task<> WeaponJob();
  engine::Task<> BagJob();

  std::vector<engine::Ref<ItemSlotIcon>> slotViews_;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  engine::Ref<engine::GameObject> lockOverlay_;
  engine::Ref<engine::TMP_Text> levelBlock_;
  engine::Ref<engine::TMP_Text> vitalsBlock_;
  engine::Ref<engine::TMP_Text> weaponBlock_;
  engine::Ref<engine::TMP_Text> bagLine_;
  std::array<engine::Ref<engine::TMP_Text>, 4> captions_;
  IItemSlotList* bagList_ = nullptr;
  bool started_ = false;
  bool filled_ = false;
};

}  // namespace game
