#pragma once
// The analytics question: calls the callback it is opened with once, with true for yes and false
// for no, then closes.
#include "engine/core/TypeRegistry.h"
#include "ui/UiPanel.h"
#include "ui/UiPanelIds.h"

namespace game {

class ConsentDialog : public UiPanel {
 public:
  static void Reflect(engine::TypeBuilder<ConsentDialog>& t) {
    t.Method("AnswerYes", &ConsentDialog::AnswerYes);
    t.Method("AnswerNo", &ConsentDialog::AnswerNo);
    t.Method("Answer", &ConsentDialog::Answer);
  }

  // The first answer after an opening goes to the callback; later ones are ignored.
  void Answer(bool yes);
  void AnswerYes() { Answer(true); }
  void AnswerNo() { Answer(false); }
  bool answered() const { return answered_; }

 protected:
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;

 private:
  ConsentAnswerCallback callback_;
  bool answered_ = false;
};

}  // namespace game
