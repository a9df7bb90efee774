#pragma once
// A label that shows the player's score and follows its changes while enabled. Changes may be raised
// on any thread: every update reaches the text through the main-thread dispatcher.
#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class IScoreService;

class ScoreLabel : public engine::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Serialize(engine::Archive& a) override;

  // Any thread: posts the new text.
  void OnScoreChanged(int32_t score);

  engine::TMP_Text* text() const { return text_.get(); }
  void set_text(engine::TMP_Text* t) { text_ = t; }

 private:
  // The score service, or null with an error in the log.
  IScoreService* FindService(const char* step) const;

  engine::Ref<engine::TMP_Text> text_;
};

}  // namespace game
