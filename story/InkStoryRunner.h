#pragma once
// Plays one level's conversation from its compiled ink story: each call hands out one visible line
// (empty lines are skipped with their tags), the choices where the story branches, or the end. After
// each line its tags go in order to the sound sink (the first sound tag ends the line's tags) or to
// the tag handler. Callbacks run inside the call that raises them and may call back in.
#include <memory>

#include "input_camera/IDialogTagHandler.h"
#include "story/IDialogRunner.h"

namespace game {

class InkStoryRunner : public IDialogRunner {
 public:
  // The three collaborators must outlive the runner.
  InkStoryRunner(const IDialogProvider* provider, IDialogTagHandler* tagHandler, IDialogSoundSink* soundSink);

  const Callback& OnStarted() const override { return onStarted_; }
  void set_OnStarted(Callback c) override { onStarted_ = std::move(c); }
  const LineCallback& OnLine() const override { return onLine_; }
  void set_OnLine(LineCallback c) override { onLine_ = std::move(c); }
  const ChoicesCallback& OnChoices() const override { return onChoices_; }
  void set_OnChoices(ChoicesCallback c) override { onChoices_ = std::move(c); }
  const Callback& OnFinished() const override { return onFinished_; }
  void set_OnFinished(Callback c) override { onFinished_ = std::move(c); }

  bool IsRunning() const override { return !finished_; }
  // A dialog without definition, story text or a story that loads ends at once: logged, OnFinished
  // raised, OnStarted not.
  void StartDialog(int id) override;
  // A story error ends the conversation as its end does (logged, OnFinished).
  void ContinueStory() override;
  // An index the story refuses ends the conversation likewise.
  void ChooseChoice(int index) override;
  int DialogId() const override { return dialogId_; }
  // Releases the sink's sources; the story is dropped with the next start.
  void Dispose() override;

  // The story's current tags hold the bare reply word.
  static bool LineHasTag(const engine::ink::Story& story);
  engine::ink::Story* story() const { return story_.get(); }

 private:
  void ProcessTags(const std::vector<std::string>& tags);
  void Finish();

  Callback onStarted_;
  LineCallback onLine_;
  ChoicesCallback onChoices_;
  Callback onFinished_;
  bool finished_ = true;  // nothing runs before the first start
  std::unique_ptr<engine::ink::Story> story_;
  const IDialogProvider* provider_;
  IDialogTagHandler* tagHandler_;
  IDialogSoundSink* soundSink_;
  int dialogId_ = 0;
};

}  // namespace game
