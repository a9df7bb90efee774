#pragma once
// A pickup's notice: shows the offered item's value on its object, and offers the item to the item
// service, reporting the result as an in-game message (48 refused, 49 failed, 50 taken, with the
// item's localized name). Header-only: the level objects build it before this library links.
#include <string>

#include "core/InGameMessageService.h"
#include "core/LocalizationAccess.h"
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
  static constexpr int kRefusedMessage = 48, kFailedMessage = 49, kTakenMessage = 50;

  NoticeBase(ItemKind kind, int value, engine::GameObject* noticeObject, engine::TMP_Text* label)
      : kind_(kind), value_(value), object_(noticeObject), label_(label) {}
  virtual ~NoticeBase() = default;

  // The localization key of an item kind's name.
  static std::string ItemNameKey(ItemKind kind) { return "item_" + engine::EnumToString(kind); }

  // Writes the value and shows the object; the mode is kept for the notice's look.
  virtual void Show(int mode) {
    mode_ = mode;
    if (engine::TMP_Text* label = label_.get()) label->set_text(std::to_string(value_));
    if (engine::GameObject* go = object_.get()) go->SetActive(true);
  }
  void Hide() {
    if (engine::GameObject* go = object_.get()) go->SetActive(false);
  }

  // Offers (kind, value) and says the outcome; true when the item was taken.
  engine::Task<bool> AddAndReportAsync() {
    PlayerService* items = ServiceLocator<PlayerService>::Get();
    if (!items) {
      engine::Debug::LogError("NoticeBase: there is no PlayerService (null reference)");
      co_return false;
    }
    const InventoryAddResult result = items->AddItemWithResult(kind_, value_);
    InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get();
    if (result.status == InventoryAddStatus::Refused) {
      if (messages) messages->Say(kRefusedMessage, {});
      co_return false;
    }
    if (result.status == InventoryAddStatus::Failed) {
      if (messages) messages->Say(kFailedMessage, {});
      co_return false;
    }
    if (messages) {
      LocalizationService* loc = LocalizationAccess::Get();
      const std::string key = ItemNameKey(kind_);
      messages->Say(kTakenMessage, {loc ? loc->Translate(key) : key});
    }
    co_return true;
  }

  ItemKind kind() const { return kind_; }
  int value() const { return value_; }
  void set_value(int value) { value_ = value; }
  int mode() const { return mode_; }
  engine::GameObject* noticeObject() const { return object_.get(); }

 private:
  ItemKind kind_;
  int value_;
  int mode_ = 0;
  engine::Ref<engine::GameObject> object_;
  engine::Ref<engine::TMP_Text> label_;
};

}  // namespace game
