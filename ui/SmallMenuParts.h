#pragma once
// Small parts of the menus: link buttons, animator triggers fired by the sub-menu events (one also
// shows the build's version), and data components reading a value out of configured assets.
#include <array>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

// Opens one of four configured web pages and reports the click to analytics. Kinds outside 0 to 3
// do nothing (logged).
class UrlButton : public engine::MonoBehaviour {
 public:
  struct Link {
    std::string_view url;
    std::string_view eventName;
  };
  static constexpr std::array<Link, 4> kLinks = {{
      {"https://quillstone.example/news", "link_news"},
      {"https://quillstone.example/community", "link_community"},
      {"https://quillstone.example/support", "link_support"},
      {"https://quillstone.example/store", "link_store"},
  }};

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("OnClick", &UrlButton::OnClick);
  }

  void OnClick();
  void OpenLink();
  void TrackClick();

  int linkKind() const { return linkKind_; }
  void set_linkKind(int k) { linkKind_ = k; }
  void Serialize(engine::Archive& a) override;

 private:
  const Link* Current() const;
  int linkKind_ = 0;
};

// Fires its trigger when the sub-menu is armed, only while its own object is active; shows the
// build's version text (read once per run: the streaming-assets file, else the application version).
class EventAnimatorTrigger : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTriggerName = "SubMenuArmed";
  static constexpr const char* kVersionFile = "version.txt";
  static constexpr const char* kVersionPrefix = "v";

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { ShowVersion(); }
  void OnEvent();
  void ShowVersion();
  void ResetAnimator();

  // The version shared by every instance; empty until the first ShowVersion. For tests: forget it.
  static const std::string& versionString() { return versionString_; }
  static void ForgetVersion() { versionString_.clear(); }

  void set_animator(engine::Animator* a) { animator_ = a; }
  void set_versionText(engine::TMP_Text* t) { versionText_ = t; }
  int triggersFired() const { return fired_; }
  void Serialize(engine::Archive& a) override;

 private:
  static inline std::string versionString_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::TMP_Text> versionText_;
  int fired_ = 0;
};

// Fires its trigger when the sub-menu choice is confirmed, whatever its object's state.
class EventAnimatorTriggerB : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTriggerName = "SubMenuConfirmed";

  void OnEnable() override;
  void OnDisable() override;
  void OnEvent();

  void set_animator(engine::Animator* a) { animator_ = a; }
  int triggersFired() const { return fired_; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Animator> animator_;
  int fired_ = 0;
};

class RangeSettings : public engine::ScriptableObject {
 public:
  float value = 0;
  int minimum = 0;
  int maximum = 0;
  void Serialize(engine::Archive& a) override;
};

// A random whole number from minimum (included) to maximum (excluded); the minimum when they are equal.
int NextIntIn(const RangeSettings* settings);

class RandomRangeSource : public engine::MonoBehaviour {
 public:
  engine::Ref<RangeSettings> settings;
  int NextInt() const { return NextIntIn(settings.get()); }
  float Value() const { return settings ? settings->value : 0.0f; }
  void Serialize(engine::Archive& a) override;
};

class RandomRangeSourceB : public engine::MonoBehaviour {
 public:
  int tag = 0;
  engine::Ref<RangeSettings> settings;
  int NextInt() const { return NextIntIn(settings.get()); }
  float Value() const { return settings ? settings->value : 0.0f; }
  void Serialize(engine::Archive& a) override;
};

// An asset that holds one object value.
class ObjectValueAsset : public engine::ScriptableObject {
 public:
  engine::Ref<engine::Object> value;
  void Serialize(engine::Archive& a) override;
};

class IndexedFieldPick : public engine::MonoBehaviour {
 public:
  static constexpr int kLowBelow = 4;
  // The low asset's value for an index below 4, else the high asset's (null when that asset is missing).
  engine::Object* Pick(int index) const;
  int number() const { return number_; }
  engine::Object* target() const { return target_.get(); }

  void set_number(int n) { number_ = n; }
  void set_assets(ObjectValueAsset* high, ObjectValueAsset* low) {
    highAsset_ = high;
    lowAsset_ = low;
  }
  void Serialize(engine::Archive& a) override;

 private:
  int number_ = 0;
  engine::Ref<engine::Object> target_;
  engine::Ref<ObjectValueAsset> highAsset_;
  engine::Ref<ObjectValueAsset> lowAsset_;
};

}  // namespace game
