/*
 * Holds small independent menu components: a link button, two animator triggers fired by game
 * events, random range sources and a pick between two assets. The link button resolves its stored
 * kind through Current before doing anything. The triggers listen only while enabled, and both
 * range sources carry settings of the kind NextIntIn draws from. Missing references are mostly
 * skipped quietly, while a bad link kind or absent range settings is logged.
 */
#include "ui/SmallMenuParts.h"

#include <filesystem>

#include "core/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/math/Random.h"
#include "persistence/AnalyticsService.h"

namespace game {

const UrlButton::Link* UrlButton::Current() const {
  // The kind comes from stored data, so it is checked against the table at each use.
  if (linkKind_ < 0 || linkKind_ >= static_cast<int>(kLinks.size())) {
    engine::Debug::LogWarning("UrlButton: link kind " + std::to_string(linkKind_) + " has no address");
    return nullptr;
  }
  return &kLinks[static_cast<size_t>(linkKind_)];
}

void UrlButton::OnClick() {
  // Checking here first means a bad kind logs one warning, not one from each step below.
  if (!Current()) return;
  TrackClick();
  OpenLink();
}

void UrlButton::OpenLink() {
  if (const Link* link = Current()) engine::Application::OpenURL(link->url);
}

void UrlButton::TrackClick() {
  if (const Link* link = Current()) AnalyticsService::TrackDesignEvent(std::string(link->eventName));
}

void UrlButton::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("linkKind", linkKind_);
}

// Paired with the removal in OnDisable, so the event does not keep calling a disabled component.
void EventAnimatorTrigger::OnEnable() { GameEvents::SubMenuArmed.Add<&EventAnimatorTrigger::OnEvent>(this); }
void EventAnimatorTrigger::OnDisable() { GameEvents::SubMenuArmed.Remove<&EventAnimatorTrigger::OnEvent>(this); }

void EventAnimatorTrigger::OnEvent() {
  // Looks at the object's own active flag, not its parents'; an event ignored here is not counted.
  if (!gameObject()->activeSelf()) return;
  ++fired_;
  if (engine::Animator* a = animator_.get()) a->SetTrigger(engine::Animator::StringToHash(kTriggerName));
}

void EventAnimatorTrigger::ShowVersion() {
  // The text is kept after the first call, so a version file changed later is not read again.
  if (versionString_.empty()) {
    const std::filesystem::path file = std::filesystem::path(engine::Application::streamingAssetsPath()) / kVersionFile;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
      if (auto text = engine::files::ReadAll(file)) {
        // "1.2.0 \r\n" is trimmed to "1.2.0"; a file with only spaces and line ends becomes empty
        // and falls through to the application's version.
        versionString_ = *text;
        // A file saved with a line end shows the version alone.
        while (!versionString_.empty() && (versionString_.back() == '\n' || versionString_.back() == '\r' ||
                                           versionString_.back() == ' '))
          versionString_.pop_back();
      }
  }
  if (versionString_.empty()) versionString_ = engine::Application::version();
  if (engine::TMP_Text* t = versionText_.get()) t->set_text(std::string(kVersionPrefix) + versionString_);
}

void EventAnimatorTrigger::ResetAnimator() {
  // Rebind puts the animator back to its default state, dropping what earlier triggers set in
  // motion.
  if (engine::Animator* a = animator_.get()) a->Rebind();
}

void EventAnimatorTrigger::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("animator", animator_);
  a("versionText", versionText_);
}

void EventAnimatorTriggerB::OnEnable() { GameEvents::SubMenuConfirmed.Add<&EventAnimatorTriggerB::OnEvent>(this); }
void EventAnimatorTriggerB::OnDisable() { GameEvents::SubMenuConfirmed.Remove<&EventAnimatorTriggerB::OnEvent>(this); }

// Unlike the first trigger, this one does not test the active flag. The count rises even without
// an animator.
void EventAnimatorTriggerB::OnEvent() {
  ++fired_;
  if (engine::Animator* a = animator_.get()) a->SetTrigger(engine::Animator::StringToHash(kTriggerName));
}

void EventAnimatorTriggerB::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("animator", animator_);
}

// The order of the bounds is not checked on loading; NextIntIn copes with a reversed pair.
void RangeSettings::Serialize(engine::Archive& a) {
  a("value", value);
  a("minimum", minimum);
  a("maximum", maximum);
}

int NextIntIn(const RangeSettings* settings) {
  if (!settings) {
    engine::Debug::LogError("RandomRangeSource: no range settings");
    return 0;
  }
  // An empty or reversed range yields its minimum without a draw: 5 to 5 gives 5, and 7 to 3 gives
  // 7.
  if (settings->maximum <= settings->minimum) return settings->minimum;
  return engine::Random::Range(settings->minimum, settings->maximum);
}

void RandomRangeSource::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("settings", settings);
}

void RandomRangeSourceB::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("tag", tag);
  a("settings", settings);
}

void ObjectValueAsset::Serialize(engine::Archive& a) { a("value", value); }

engine::Object* IndexedFieldPick::Pick(int index) const {
  // An index equal to kLowBelow already takes the high asset, and negative ones take the low. The
  // result is null when the chosen asset is unset or holds nothing.
  const ObjectValueAsset* asset = index < kLowBelow ? lowAsset_.get() : highAsset_.get();
  return asset ? asset->value.get() : nullptr;
}

void IndexedFieldPick::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("number", number_);
  a("target", target_);
  a("highAsset", highAsset_);
  a("lowAsset", lowAsset_);
}

}  // namespace game
