#pragma once
// An item offer placed in the level: holds an item kind and an amount, writes its localized offer text
// into its label, and, when collected, offers the item to the player's inventory and reports the
// outcome as an in-game message (48 a locked kind refused, 49 failed, 50 another item dropped to make
// room). Header-only: the level objects build it before this library links.
#include <functional>
#include <string>
#include <string_view>

#include "core/InGameMessageService.h"
#include "core/LocalizationAccess.h"
#include "core/SceneUtility.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/TextMeshPro.h"
#include "world/items/PlayerService.h"

namespace game {

class NoticeBase {
 public:
  static constexpr int kRefusedMessage = 48, kFailedMessage = 49, kDroppedMessage = 50;
  // The offer's format: {0} the item's name, {1} the mode's suffix.
  static constexpr std::string_view kNoticeKey = "notice_take";
  static constexpr std::string_view kModeZeroSuffix = "";
  static constexpr int kCollectMode = 2;

  NoticeBase(ItemKind kind, int amount, engine::GameObject* noticeObject, engine::TMP_Text* label)
      : kind_(kind), amount_(amount), object_(noticeObject), label_(label) {}
  virtual ~NoticeBase() = default;

  // The localization key of an item kind's name.
  static std::string ItemNameKey(ItemKind kind) { return "item_" + engine::EnumToString(kind); }
  static std::string Translate(const std::string& key) {
    LocalizationService* loc = LocalizationAccess::Get();
    return loc ? loc->Translate(key) : key;
  }

  // Modes 0, 1 and 3 write the offer with their suffix; mode 2 collects (through the owner's collect
  // when it set one, so that a taken item also removes its owner) and leaves the text. Every mode
  // shows the notice object.
  void Show(int mode) {
    mode_ = mode;
    if (mode == 0 || mode == 1 || mode == 3) {
      const std::string_view suffix = mode == 0   ? kModeZeroSuffix
                                      : mode == 1 ? GlyphTextDefaults::first
                                                  : GlyphTextDefaults::second;
      if (engine::TMP_Text* label = label_.get())
        label->set_text(Format(Translate(std::string(kNoticeKey)), Translate(ItemNameKey(kind_)), suffix));
    } else if (mode == kCollectMode) {
      if (collectRequested) collectRequested();
      else engine::Forget(CollectAsync());
    }
    if (engine::GameObject* go = object_.get()) go->SetActive(true);
  }
  void Hide() {
    if (engine::GameObject* go = object_.get()) go->SetActive(false);
  }

  // Offers (kind, amount) with replacement allowed and reports the result; true when it was accepted.
  virtual engine::Task<bool> CollectAsync() {
    PlayerService* items = ServiceLocator<PlayerService>::Get();
    if (!items) {
      engine::Debug::LogError("NoticeBase: there is no PlayerService (null reference)");
      co_return false;
    }
    const InventoryAddResult result = items->AddItemWithResult(kind_, amount_);
    ReportItemAdded(result);
    co_return result.status == InventoryAddStatus::Accepted;
  }

  // 48 for a locked kind refused, 49 for a failure, 50 naming an item dropped to make room, else nothing.
  void ReportItemAdded(const InventoryAddResult& result) const {
    InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get();
    if (!messages) return;
    if (result.status == InventoryAddStatus::Refused && kind_ == ItemKind::LockedPrimary) {
      messages->Say(kRefusedMessage, {});
    } else if (result.status == InventoryAddStatus::Failed) {
      messages->Say(kFailedMessage, {});
    } else if (result.displacedKind != ItemKind::None) {
      messages->Say(kDroppedMessage, {Translate(ItemNameKey(result.displacedKind))});
    }
  }

  ItemKind kind() const { return kind_; }
  int amount() const { return amount_; }
  void set_amount(int amount) { amount_ = amount; }
  int mode() const { return mode_; }
  engine::GameObject* noticeObject() const { return object_.get(); }

  // What mode 2 runs; empty: the notice's own collect, fire and forget.
  std::function<void()> collectRequested;

 private:
  // "{0}" and "{1}" replaced, every occurrence.
  static std::string Format(std::string format, const std::string& name, std::string_view suffix) {
    Replace(format, "{0}", name);
    Replace(format, "{1}", suffix);
    return format;
  }
  static void Replace(std::string& text, std::string_view token, std::string_view with) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
      text.replace(at, token.size(), with);
  }

  ItemKind kind_;
  int amount_;
  int mode_ = 0;
  engine::Ref<engine::GameObject> object_;
  engine::Ref<engine::TMP_Text> label_;
};

}  // namespace game
