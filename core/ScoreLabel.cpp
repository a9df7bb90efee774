/*
 * Subscribes the label to the score service while it is enabled and shows the current score at
 * once. A change passes from the service's callback to OnScoreChanged, which posts the text write
 * to the main-thread dispatcher, so the text follows the score only when the posted action runs.
 */
#include "core/ScoreLabel.h"

#include <string>

#include "core/IScoreService.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void ScoreLabel::Serialize(engine::Archive& a) { a("text", text_); }

IScoreService* ScoreLabel::FindService(const char* step) const {
  IScoreService* service = ServiceLocator<IScoreService>::Get();
  if (!service) engine::Debug::LogError(std::string("ScoreLabel.") + step + ": no score service");
  return service;
}

void ScoreLabel::OnEnable() {
  IScoreService* service = FindService("OnEnable");
  if (!service) return;
  // The callback is read, edited locally and stored back, so the three steps belong together.
  ScoreChangedCallback callback = service->ScoreChanged();
  callback.Remove(this);  // enabling twice never doubles the handler
  callback.Add(this, [this](int32_t score) { OnScoreChanged(score); });
  service->set_ScoreChanged(std::move(callback));
  // Showing the current score by the same posted path fills the label before the first change
  // arrives.
  OnScoreChanged(service->Score());
}

void ScoreLabel::OnDisable() {
  IScoreService* service = FindService("OnDisable");
  if (!service) return;
  ScoreChangedCallback callback = service->ScoreChanged();
  callback.Remove(this);
  service->set_ScoreChanged(std::move(callback));
}

void ScoreLabel::OnScoreChanged(int32_t score) {
  // Only handles cross into the posted action: the label may be gone when it runs.
  engine::Ref<ScoreLabel> self(this);
  MainThreadDispatcher::Enqueue([self, score] {
    ScoreLabel* label = self.get();
    if (!label) return;
    if (!label->text_) {
      engine::Debug::LogError("ScoreLabel: no text component on '" + label->name() + "'");
      return;
    }
    label->text_->set_text(std::to_string(score));
  });
}

}  // namespace game
