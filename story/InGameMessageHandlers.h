#pragma once
// The players of the voiced in-game messages: a handler shows one variant's line on the message panel
// (7) and plays its clip, keeps the variants' cooldowns on the wall clock, and calls its done callback
// once the clip's length has passed (whether it sounded or not).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/HubEvent.h"
#include "core/LevelGatedAction.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "story/SaveKey.h"
#include "ui/InGameMessageArgs.h"

namespace game {

// One variant of a message, as authored.
struct InGameMessageSettings {
  std::string MessageTranslationKey;
  engine::Ref<engine::AudioClip> Clip;
  engine::Ref<engine::AudioMixerGroup> Mixer;
  int MinTimeBetweenMessage = 1;  // seconds
  bool MinTimeForSound = false;   // the line shows every time, the sound keeps the cooldown
  std::string DefintionOfUseCase;
  void Serialize(engine::Archive& a);
};

// The variants of one message id.
struct InGameMessageEntry {
  std::string Label;
  int InGameMessageType = 0;
  bool OneTimePerScene = false;
  std::vector<InGameMessageSettings> Messages;
  void Serialize(engine::Archive& a);
};

// The message table asset ("InGameMessagesSettings").
class InGameMessagesSettings : public engine::ScriptableObject {
 public:
  std::vector<InGameMessageEntry> MessagesSettings;
  void Serialize(engine::Archive& a) override;
};

// A variant at run time.
struct MessageVariant {
  bool available = true;
  bool onceOnly = false;
  bool minTimeForSound = false;
  int cooldownSeconds = 1;
  std::string key;
  engine::DateTime nextAllowed;  // the earliest time
  engine::AudioSource* source = nullptr;
  bool loaded = false;

  engine::AudioClip* clip() const { return source ? source->clip() : nullptr; }
  // Scene change: the sample data goes and the variant may play again.
  void UnloadAudio();
};

using MessageVariants = std::vector<std::shared_ptr<MessageVariant>>;
using DoneCallback = std::function<void()>;

// What the messages manager drives: play a line (done called when it ends), release the handler's
// subscriptions, switch it on or off.
class IInGameMessageHandler {
 public:
  virtual ~IInGameMessageHandler() = default;
  virtual void Play(DoneCallback onDone, const std::vector<std::string>& args) = 0;
  virtual void Dispose() = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class InGameMessageHandler : public IInGameMessageHandler, public std::enable_shared_from_this<InGameMessageHandler> {
 public:
  InGameMessageHandler(MessageVariants variants, int style);
  ~InGameMessageHandler() override = default;

  // args format the line (only message 50 passes any).
  void Play(DoneCallback onDone, const std::vector<std::string>& args) override;
  void Dispose() override {}
  void SetEnabled(bool) override {}
  const MessageVariants& variants() const { return variants_; }
  // The id named in the log line of a shown message.
  void set_messageId(int id) { messageId_ = id; }

 protected:
  virtual void StartClip(MessageVariant& variant, engine::DateTime start);
  virtual void ShowText(const std::string& text);
  void InvokeDone();

  MessageVariants variants_;
  InGameMessageArgs args_;
  DoneCallback onDone_;
  int messageId_ = -1;
};

// Plays once per handler and, with a storage key other than NoStorage, once per save.
class OnceMessageHandler : public InGameMessageHandler {
 public:
  OnceMessageHandler(MessageVariants variants, SaveKey storage);
  void Play(DoneCallback onDone, const std::vector<std::string>& args) override;

 private:
  SaveKey storage_;
  bool played_ = false;
};

// Plays by itself when the monster tally reports its event id with a count above the threshold.
class EventMessageHandler : public OnceMessageHandler {
 public:
  EventMessageHandler(MessageVariants variants, int eventId, int threshold, DoneCallback done, DoneCallback prePlay,
                      SaveKey storage);
  ~EventMessageHandler() override { Dispose(); }
  void Dispose() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  void OnGameEvent(int a, int b, int c);
  int eventId_;
  int threshold_;
  DoneCallback done_, prePlay_;
  bool enabled_ = false;
  HubToken token_ = 0;
};

// Plays by itself when the level-gated action is raised in its level.
class LevelMessageHandler : public OnceMessageHandler {
 public:
  LevelMessageHandler(MessageVariants variants, DoneCallback done, DoneCallback prePlay, int level, SaveKey storage);
  ~LevelMessageHandler() override { Dispose(); }
  void Dispose() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  void OnLevelEvent();
  DoneCallback done_, prePlay_;
  bool enabled_ = false;
  int level_;
  int token_ = 0;
};

// Shows and sounds only after Arm, once per arming.
class OnceArmedMessageHandler : public InGameMessageHandler {
 public:
  explicit OnceArmedMessageHandler(MessageVariants variants) : InGameMessageHandler(std::move(variants), 3) {}
  void Arm() { armed_ = true; }
  bool armed() const { return armed_; }

 protected:
  void StartClip(MessageVariant& variant, engine::DateTime start) override;
  void ShowText(const std::string& text) override;

 private:
  bool armed_ = false;
};

// The first play plays the first handler, every later one the second.
class FirstTimeMessagePair {
 public:
  FirstTimeMessagePair(std::shared_ptr<InGameMessageHandler> first, std::shared_ptr<InGameMessageHandler> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  void Play(DoneCallback onDone);

 private:
  std::shared_ptr<InGameMessageHandler> first_, second_;
  bool firstPlayed_ = false;
};

}  // namespace game
