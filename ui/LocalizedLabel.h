#pragma once
// A plain label keyed by a string (by default the name of its object): translated when enabled and
// again whenever the language changes. The text is written through the main thread's dispatcher.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace game {

class LocalizedLabel : public engine::MonoBehaviour {
 public:
  // The key when it is not empty, else the object's name.
  std::string Key() const;
  void Refresh();
  void set_key(std::string key) { key_ = std::move(key); }

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Queues the assignment of the text to the label's text component.
  virtual void ApplyText(std::string text) = 0;

 private:
  static engine::Task<> RefreshAsync(engine::Ref<LocalizedLabel> self, std::string key);

  std::string key_;
  int languageToken_ = 0;
};

}  // namespace game
