#pragma once
// The voiced in-game messages: one handler per message id, built from the message table; at most one
// blocking message at a time (later requests wait, polling every 100 ms); some ids wait for a hint's
// flag or belong to one level; team growth and the feedback cues say a few by themselves.
#include <map>
#include <memory>
#include <string_view>

#include "core/InGameMessageService.h"
#include "core/Singleton.h"
#include "story/InGameMessageHandlers.h"

namespace game {

class InGameMessagesManager : public Singleton<InGameMessagesManager, InGameMessageService>,
                              public InGameMessageService {
 public:
  static constexpr std::string_view kSingletonPrefab = "InGameMessagesManager";
  static constexpr int kMessagePanel = 7;
  static constexpr InGameMessageType kLastMessage = 55;
  static constexpr int kPollMilliseconds = 100;

  InGameMessagesManager();

  // Builds the table and handlers once; every call (one per level) subscribes the manager's events
  // once and re-arms the event and level handlers the scene change disposed.
  using IGameService::Initialize;
  void Initialize(const ServiceArgs& args) override;
  using InGameMessageService::Say;
  void Say(InGameMessageType id, const std::vector<std::string>& args) override;

  void Enable();
  void Disable();
  bool initialised() const { return initialised_; }
  bool enabled() const { return enabled_; }
  // The handler of an id (ids 10 and 11 share the pair's handlers), or null.
  IInGameMessageHandler* handler(int id) const;
  const std::map<int, MessageVariants>& table() const { return table_; }
  void set_settings(InGameMessagesSettings* settings) { settings_ = settings; }

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;

 private:
  void Dispatch(InGameMessageType id, const std::vector<std::string>& args);
  void PlayBlocking(int handlerId, const std::vector<std::string>& args);
  bool BuildTable();
  void BuildHandlers();
  bool IsFlagSet(SaveKey key) const;
  void OnSceneReady();
  void OnTeamSizeChanged(int count);
  void OnCue(int cue);
  void Subscribe();
  void Unsubscribe();
  DoneCallback EnableCallback();
  DoneCallback DisableCallback();

  engine::Ref<InGameMessagesSettings> settings_;
  std::map<int, MessageVariants> table_;
  std::map<int, std::shared_ptr<InGameMessageHandler>> handlers_;
  std::unique_ptr<FirstTimeMessagePair> pair_;
  LevelGatedAction levelGate_;
  bool built_ = false;
  bool initialised_ = false;
  bool enabled_ = true;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);  // waiting requests and callbacks end with the manager
};

}  // namespace game
