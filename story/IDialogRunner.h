#pragma once
// What the dialog screen drives: a conversation by dialog id, one visible step per call, and the
// sound sink that plays the story's sound tags.
#include <functional>
#include <string>
#include <vector>

#include "engine/ink/Story.h"
#include "story/DialogAssets.h"

namespace game {

class IDialogSoundSink {
 public:
  virtual ~IDialogSoundSink() = default;
  // Builds the sources of one conversation's sounds.
  virtual void Setup(const DialogSoundSet* set) = 0;
  virtual void Play(const std::string& key) = 0;
  // Releases every source built so far.
  virtual void Dispose() = 0;
};

class IDialogRunner {
 public:
  using Callback = std::function<void()>;
  using LineCallback = std::function<void(bool isReply, const std::string& line)>;
  using ChoicesCallback = std::function<void(const std::vector<engine::ink::Choice>& choices)>;

  virtual ~IDialogRunner() = default;
  virtual const Callback& OnStarted() const = 0;
  virtual void set_OnStarted(Callback c) = 0;
  virtual const LineCallback& OnLine() const = 0;
  virtual void set_OnLine(LineCallback c) = 0;
  virtual const ChoicesCallback& OnChoices() const = 0;
  virtual void set_OnChoices(ChoicesCallback c) = 0;
  virtual const Callback& OnFinished() const = 0;
  virtual void set_OnFinished(Callback c) = 0;
  // A conversation runs: started and not yet ended.
  virtual bool IsRunning() const = 0;
  virtual void StartDialog(int id) = 0;
  virtual void ContinueStory() = 0;
  virtual void ChooseChoice(int index) = 0;
  // The running dialog's id; 0 while none has started.
  virtual int DialogId() const = 0;
  virtual void Dispose() = 0;
};

}  // namespace game
