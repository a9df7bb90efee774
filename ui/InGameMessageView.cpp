/*
 * Queues in-game messages by style and shows them one at a time. A payload is enqueued, and
 * OnShown picks the next message and triggers the animator. MessageDone then drops the shown
 * message and either shows another or, with all queues empty, raises the close.
 */
#include "ui/InGameMessageView.h"

#include <algorithm>

#include "engine/core/Archive.h"

namespace game {

namespace {
bool Same(const InGameMessageArgs& a, const InGameMessageArgs& b) { return a.style == b.style && a.text == b.text; }
}  // namespace

void InGameMessageView::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("animator", animator_);
  a("style0Icon", sprites_[0]);
  a("style1Icon", sprites_[1]);
  a("style2Icon", sprites_[2]);
}

void InGameMessageView::OnAwake() {
  styles_.clear();
  // The order of this list is the display priority: PeekNext and CanHide walk it from style 0
  // upwards.
  for (int s = 0; s < kStyleCount; ++s) styles_.emplace_back(s, s == kSingleStyle);
}

void InGameMessageView::OnPayload(const std::any& payload, const ServiceArgs&) {
  // The pointer form of any_cast gives null for a payload of another type, which is ignored
  // instead of throwing.
  if (const auto* message = std::any_cast<InGameMessageArgs>(&payload)) Enqueue(*message);
}

void InGameMessageView::Enqueue(const InGameMessageArgs& message) {
  auto& list = pending_[message.style];
  // A shown message of a queued style stays in its list until done, so repeating it meanwhile adds
  // nothing.
  if (std::any_of(list.begin(), list.end(), [&](const InGameMessageArgs& m) { return Same(m, message); })) return;
  list.push_back(message);
}

size_t InGameMessageView::pending(int style) const {
  auto it = pending_.find(style);
  return it == pending_.end() ? 0 : it->second.size();
}

std::optional<InGameMessageArgs> InGameMessageView::PeekNext() {
  for (const auto& [style, single] : styles_) {
    auto it = pending_.find(style);
    if (it == pending_.end() || it->second.empty()) continue;
    InGameMessageArgs next = it->second.front();
    // The single style empties its whole list, so messages waiting behind the first are never
    // shown. `next` is a copy and survives the clear.
    if (single) it->second.clear();
    return next;
  }
  return std::nullopt;
}

void InGameMessageView::OnShown() { ShowNext(); }

void InGameMessageView::ShowNext() {
  std::optional<InGameMessageArgs> next = PeekNext();
  // The message already on screen is not triggered again.
  if (!next || (current_ && Same(*current_, *next))) return;
  current_ = next;
  SetIcon(next->style);
  iconBlock_ = next->style != kAltStyle;
  altBlock_ = next->style == kAltStyle;
  if (altBlock_) altText_ = next->text;
  messageText_ = next->text;
  if (animator_) animator_->SetTrigger(kShowTrigger);
}

void InGameMessageView::SetIcon(int style) {
  // Only styles 0 to 2 have a sprite; others leave the icon as it was.
  if (style < 0 || style > 2) return;
  if (!cached_[style] && sprites_[style].RuntimeKeyIsValid()) {
    handles_[style] = engine::Addressables::LoadAssetAsync<engine::Sprite>(sprites_[style]);
    // Blocks until the sprite is loaded, once per style; later calls use the cache.
    cached_[style] = handles_[style].WaitForCompletion();
  }
  if (cached_[style]) icon_ = cached_[style];
}

void InGameMessageView::DropCurrent() {
  if (!current_) return;
  auto& list = pending_[current_->style];
  auto it = std::find_if(list.begin(), list.end(), [&](const InGameMessageArgs& m) { return Same(m, *current_); });
  // A single-style message was removed when peeked, so not finding it is normal.
  if (it != list.end()) list.erase(it);
  current_.reset();
}

void InGameMessageView::MessageDone() {
  // Dropping comes first, or CanHide would still count the finished message.
  DropCurrent();
  if (CanHide()) RaiseClosed();
  else ShowNext();
}

bool InGameMessageView::CanHide() {
  for (const auto& [style, single] : styles_) {
    auto it = pending_.find(style);
    if (it != pending_.end() && !it->second.empty()) return false;
  }
  return true;
}

void InGameMessageView::OnDestroyed() {
  for (auto& h : handles_)
    if (h.IsValid()) engine::Addressables::Release(h);
}

}  // namespace game
