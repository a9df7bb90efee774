/*
 * Turns requests to say a message into plays of the handler for that id. Initialize builds the
 * variant table and then one handler per configured id; Say either dispatches at once or leaves a
 * coroutine polling until the manager is free. Dispatch checks saved flags and picks the handler,
 * and a blocking play switches enabled_ off until its done callback switches it on again. The
 * callbacks and waiting coroutines hold the manager by raw pointer, so each tests a weak reference
 * to life_ before touching it.
 */
#include "story/InGameMessagesManager.h"

#include <charconv>

#include "core/GameEvents.h"
#include "core/SceneLoader.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/math/Random.h"
#include "persistence/ISaveStore.h"

namespace game {

namespace {

// Which handler class an id gets. The digit in Plain0 and Plain3 is the style value passed to
// InGameMessageHandler.
enum class Kind { None, Plain0, Plain3, OnceArmed, Once, OnceStored, Event, Level, PairFirst, PairSecond };

// The kind decides only how a handler behaves once it is played; whether Say reaches it at all is
// settled in Dispatch. An id therefore has to be placed in both.
Kind HandlerKind(int id) {
  switch (id) {
    case 0: case 13: case 14: case 15: case 16: case 36: case 37: case 48: case 49: case 50: return Kind::Plain0;
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 12:
    case 20: case 23: case 26: case 28: case 31: return Kind::Plain3;
    case 3: return Kind::OnceArmed;
    case 10: return Kind::PairFirst;
    case 11: return Kind::PairSecond;
    case 18: return Kind::OnceStored;
    case 19: return Kind::Event;
    case 51: return Kind::Level;
    case 47: return Kind::None;
    // The ids from 17 to 55 without a case of their own, such as 21 or 38, play once per handler.
    // An id outside that range, such as 56, gets no handler even when the table configures it.
    default: return id >= 17 && id <= 55 ? Kind::Once : Kind::None;
  }
}

// Covers just the ids that Dispatch sends straight to PlayBlocking. Message 2 and the gated ids 4
// to 9 block as well, but Dispatch handles them before it asks here, so false does not mean that a
// message leaves the manager enabled.
bool IsBlocking(int id) {
  switch (id) {
    case 0: case 1: case 3: case 10: case 11: case 12: case 17: case 18: case 21: case 22: case 24: case 25:
    case 27: case 29: case 30: case 32: case 33: case 34: case 35: case 36: case 46: case 48: case 49: case 50:
    case 52: case 54: case 55: return true;
    default: return false;
  }
}

// The saved flag that must be set before messages 4 to 9 may play; no value means the id has no
// gate here. Message 2 has its own flag check in Dispatch.
std::optional<SaveKey> GateKey(int id) {
  switch (id) {
    case 4: return SaveKey::TutorialHint0;
    case 5: return SaveKey::TutorialHint1;
    case 6: return SaveKey::TutorialHint9;
    case 7: return SaveKey::TutorialHint4;
    case 8: return SaveKey::TutorialHint10;
    case 9: return SaveKey::TutorialHint3;
    default: return std::nullopt;
  }
}

// Message 2 with a number plays the id at that index: "0" gives 2 and "3" gives 26. The bound in
// Dispatch (0 to 5) must follow the length of this array.
constexpr int kFriendGroup[] = {2, 20, 23, 26, 28, 31};

// args[0] as a whole decimal number; anything else is absent.
std::optional<int> WholeNumber(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& s = args[0];
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check rejects trailing text, so "3x" is absent rather than 3. A leading space, a plus
  // sign or a value too large for int is absent too, while "-1" parses and is left to the caller's
  // range check.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

// Waits until the manager is ready, then dispatches; ends when the manager goes.
engine::Task<> WaitAndSay(std::weak_ptr<int> life, InGameMessagesManager* manager, int id,
                          std::vector<std::string> args) {
  // The wait comes before the first test, so a deferred request is at least one poll late. The
  // life check must come right after the wait, before the manager is used. Nothing suspends
  // between the ready test and Say, so when several requests wait, the first blocking one disables
  // the manager and the others keep polling.
  for (;;) {
    co_await engine::Delay(InGameMessagesManager::kPollMilliseconds);
    if (life.expired()) co_return;
    if (manager->initialised() && manager->enabled()) break;
  }
  manager->Say(id, args);
}

}  // namespace

InGameMessagesManager::InGameMessagesManager() = default;

void InGameMessagesManager::Serialize(engine::Archive& a) { a("settings", settings_); }

DoneCallback InGameMessagesManager::EnableCallback() {
  return [life = std::weak_ptr<int>(life_), this] {
    if (!life.expired()) Enable();
  };
}

DoneCallback InGameMessagesManager::DisableCallback() {
  return [life = std::weak_ptr<int>(life_), this] {
    if (!life.expired()) Disable();
  };
}

// Messages 19 and 51 play from events without passing through Say, so each keeps its own enabled
// flag, which has to change together with enabled_.
void InGameMessagesManager::Enable() {
  enabled_ = true;
  for (int id : {19, 51})
    if (auto* h = handler(id)) h->SetEnabled(true);
}

void InGameMessagesManager::Disable() {
  enabled_ = false;
  for (int id : {19, 51})
    if (auto* h = handler(id)) h->SetEnabled(false);
}

IInGameMessageHandler* InGameMessagesManager::handler(int id) const {
  auto it = handlers_.find(id);
  return it == handlers_.end() ? nullptr : it->second.get();
}

// Fills table_ from the settings, or leaves it empty and returns false when there are no settings
// or an id appears twice.
bool InGameMessagesManager::BuildTable() {
  table_.clear();
  if (!settings_) {
    engine::Debug::LogError("InGameMessagesManager: no message settings");
    return false;
  }
  for (const InGameMessageEntry& entry : settings_->MessagesSettings) {
    if (table_.count(entry.InGameMessageType)) {
      engine::Debug::LogError("InGameMessagesManager: message " + std::to_string(entry.InGameMessageType) +
                              " is configured twice");
      // The sources are components of the manager's own object and would outlive the cleared
      // table, so they are destroyed first. Otherwise the next Initialize, which builds again
      // after a failure, would add a second set.
      for (auto& [id, list] : table_)
        for (auto& v : list)
          if (v->source) engine::Object::Destroy(v->source);
      table_.clear();
      return false;
    }
    std::vector<const InGameMessageSettings*> picked;
    // A one-time entry is reduced to a single variant drawn here. The table is built once, so that
    // choice stays for the manager's life; other entries keep all their variants.
    if (entry.OneTimePerScene && !entry.Messages.empty()) {
      const size_t n = entry.Messages.size();
      picked.push_back(&entry.Messages[n == 1 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(n)))]);
    } else {
      for (const auto& m : entry.Messages) picked.push_back(&m);
    }
    MessageVariants list;
    for (const InGameMessageSettings* m : picked) {
      auto v = std::make_shared<MessageVariant>();
      v->onceOnly = entry.OneTimePerScene;
      v->minTimeForSound = m->MinTimeForSound;
      v->cooldownSeconds = m->MinTimeBetweenMessage;
      v->key = m->MessageTranslationKey;
      // A variant without a clip keeps a null source, and its clip() then returns null.
      if (m->Clip) {
        auto* source = gameObject()->AddComponent<engine::AudioSource>();
        source->set_playOnAwake(false);
        source->set_clip(m->Clip.get());
        source->set_loop(false);
        source->set_outputAudioMixerGroup(m->Mixer.get());
        // Zero makes the sound fully 2D, so the distance to the listener does not change its
        // volume.
        source->set_spatialBlend(0.f);
        v->source = source;
      }
      list.push_back(std::move(v));
    }
    table_.emplace(entry.InGameMessageType, std::move(list));
  }
  return true;
}

// The handlers receive copies of the variant lists, but the elements are shared pointers, so
// table_ and the handlers see the same cooldowns and sources.
void InGameMessagesManager::BuildHandlers() {
  for (auto& [id, h] : handlers_) h->Dispose();
  handlers_.clear();
  pair_.reset();
  for (auto& [id, list] : table_) {
    std::shared_ptr<InGameMessageHandler> h;
    switch (HandlerKind(id)) {
      case Kind::Plain0: h = std::make_shared<InGameMessageHandler>(list, 0); break;
      case Kind::Plain3: h = std::make_shared<InGameMessageHandler>(list, 3); break;
      case Kind::OnceArmed: h = std::make_shared<OnceArmedMessageHandler>(list); break;
      case Kind::Once: h = std::make_shared<OnceMessageHandler>(list, SaveKey::NoStorage); break;
      case Kind::OnceStored: h = std::make_shared<OnceMessageHandler>(list, SaveKey::OnceMessage18); break;
      case Kind::Event:
        // Event id 3 with threshold 6: a count of 6 stays silent and 7 plays. The done callback
        // enables the manager again and the pre-play callback disables it, which lets a
        // self-played message block as PlayBlocking does.
        h = std::make_shared<EventMessageHandler>(list, 3, 6, EnableCallback(), DisableCallback(), SaveKey::NoStorage);
        break;
      case Kind::Level:
        h = std::make_shared<LevelMessageHandler>(list, EnableCallback(), DisableCallback(), 20, SaveKey::NoStorage);
        break;
      case Kind::PairFirst:
      case Kind::PairSecond: h = std::make_shared<InGameMessageHandler>(list, 3); break;
      case Kind::None: break;
    }
    if (!h) continue;
    h->set_messageId(id);
    // The event and level handlers start switched off, so a new one must be given the manager's
    // current state.
    h->SetEnabled(enabled_);
    handlers_.emplace(id, std::move(h));
  }
  // The pair needs both handlers. With only one of 10 and 11 configured there is no pair, and
  // Dispatch drops both ids.
  if (handler(10) && handler(11)) pair_ = std::make_unique<FirstTimeMessagePair>(handlers_[10], handlers_[11]);
}

// Each Remove before its Add keeps a single subscription however often Initialize runs; without it
// a cue would be said once per level visited.
void InGameMessagesManager::Subscribe() {
  SceneLoader::SceneReady.Remove<&InGameMessagesManager::OnSceneReady>(this);
  SceneLoader::SceneReady.Add<&InGameMessagesManager::OnSceneReady>(this);
  GameEvents::TeamSizeChanged.Remove<&InGameMessagesManager::OnTeamSizeChanged>(this);
  GameEvents::TeamSizeChanged.Add<&InGameMessagesManager::OnTeamSizeChanged>(this);
  GameEvents::FeedbackCue.Remove<&InGameMessagesManager::OnCue>(this);
  GameEvents::FeedbackCue.Add<&InGameMessagesManager::OnCue>(this);
}

void InGameMessagesManager::Unsubscribe() {
  SceneLoader::SceneReady.Remove<&InGameMessagesManager::OnSceneReady>(this);
  GameEvents::TeamSizeChanged.Remove<&InGameMessagesManager::OnTeamSizeChanged>(this);
  GameEvents::FeedbackCue.Remove<&InGameMessagesManager::OnCue>(this);
}

void InGameMessagesManager::Initialize(const ServiceArgs&) {
  if (!built_) {
    // On failure built_ and initialised_ stay false, so requests go on waiting and a later call
    // tries again.
    if (!BuildTable()) return;
    built_ = true;
    BuildHandlers();
  } else {
    // The scene change disposed the event and level handlers: new ones for this level.
    for (int id : {19, 51}) {
      auto it = handlers_.find(id);
      if (it == handlers_.end()) continue;
      it->second->Dispose();
      // The copied list holds the same variants, so cooldowns and sources carry over, while the
      // new handler's own played flag starts false and the message can play again in this level.
      const MessageVariants list = it->second->variants();
      if (id == 19)
        it->second = std::make_shared<EventMessageHandler>(list, 3, 6, EnableCallback(), DisableCallback(), SaveKey::NoStorage);
      else
        it->second = std::make_shared<LevelMessageHandler>(list, EnableCallback(), DisableCallback(), 20, SaveKey::NoStorage);
      it->second->set_messageId(id);
      it->second->SetEnabled(enabled_);
    }
  }
  Subscribe();
  initialised_ = true;
}

void InGameMessagesManager::Say(InGameMessageType id, const std::vector<std::string>& args) {
  // The cue and level messages never wait for a blocking one (they play over it).
  const bool overlays = (id >= 13 && id <= 16) || id == 37 || (id >= 38 && id <= 45) || id == 53;
  // While message 17 blocks, Say(13) goes through and Say(12) waits. Before initialisation even
  // the overlaying ids wait, as there may be no handlers yet.
  if (!initialised_ || (!enabled_ && !overlays)) {
    engine::Forget(WaitAndSay(life_, this, id, args));
    return;
  }
  Dispatch(id, args);
}

// Any non-empty string counts as set, even "0". A missing store or key counts as not set.
bool InGameMessagesManager::IsFlagSet(SaveKey key) const {
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  return store && !store->GetString(key).value_or("").empty();
}

void InGameMessagesManager::PlayBlocking(int handlerId, const std::vector<std::string>& args) {
  IInGameMessageHandler* h = handler(handlerId);
  // Must return before Disable: without a handler no done callback would come to enable the
  // manager again.
  if (!h) return;
  // Disabling comes before Play so that a done callback raised during Play is not undone
  // afterwards.
  Disable();
  h->Play(EnableCallback(), args);
}

// The order of the tests matters: message 2, the gated ids and the pair have rules of their own
// and must be caught before the general blocking case. A request that fails its flag is dropped,
// not kept for later.
void InGameMessagesManager::Dispatch(InGameMessageType id, const std::vector<std::string>& args) {
  if (id == 2) {
    if (!IsFlagSet(SaveKey::TutorialHint6)) return;
    const std::optional<int> n = WholeNumber(args);
    int target = 2;
    if (n) {
      // A number outside the group says nothing, whereas an absent or unreadable one falls back to
      // message 2 itself.
      if (*n < 0 || *n > 5) return;
      target = kFriendGroup[*n];
    }
    PlayBlocking(target, {});
    return;
  }
  if (auto key = GateKey(id)) {
    if (IsFlagSet(*key)) PlayBlocking(id, {});
    return;
  }
  if (id == 10 || id == 11) {
    if (!pair_) return;
    Disable();
    // Either id plays the pair, which picks the handler by whether it has played before. Say(11)
    // as the first request therefore plays the handler of 10.
    pair_->Play(EnableCallback());
    return;
  }
  if (IsBlocking(id)) {
    if (id == 0)
      if (auto* armed = dynamic_cast<OnceArmedMessageHandler*>(handler(3))) armed->Arm();
    PlayBlocking(id, id == 50 ? args : std::vector<std::string>{});
    return;
  }
  switch (id) {
    case 13: case 14: case 15: case 16: case 37:
      if (auto* h = handler(id)) h->Play(EnableCallback(), {});
      return;
    case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 53:
      if (auto* h = handler(id)) levelGate_.PlayIfLevelMatches(id, EnableCallback(), *h);
      return;
    // Ids 19 and 51 end here because they play from their events, and 20, 23, 26, 28 and 31
    // because they are reached only through message 2 with a number.
    default: return;
  }
}

// Frees the clips' sample data and ends the event and level subscriptions. The disposed handlers
// stay in the map until Initialize replaces 19 and 51.
void InGameMessagesManager::OnSceneReady() {
  for (auto& [id, list] : table_)
    for (auto& v : list)
      if (v->loaded) v->UnloadAudio();
  for (int id : {0, 1, 2, 3, 19, 51})
    if (auto* h = handler(id)) h->Dispose();
}

void InGameMessagesManager::OnTeamSizeChanged(int count) {
  if (count > 1) Say(12);
}

// The cue numbers do not follow the message order: 0 gives 14 and 1 gives 13. Cue 4 has no
// message.
void InGameMessagesManager::OnCue(int cue) {
  switch (cue) {
    case 0: Say(14); break;
    case 1: Say(13); break;
    case 2: Say(16); break;
    case 3: Say(15); break;
    case 5: Say(37); break;
    default: break;
  }
}

void InGameMessagesManager::OnDestroy() {
  Unsubscribe();
  for (auto& [id, h] : handlers_) h->Dispose();
  // Drops the only strong reference, so pending polls and done callbacks find it expired and leave
  // the manager alone.
  life_.reset();
}

}  // namespace game
