/*
 * Plays short in-game messages: a handler picks a variant, starts its clip, opens a text panel and
 * reports done after the clip's length. The once-only handler puts a played flag and a saved flag
 * in front of that, and the event and level handlers subscribe on construction and call Play when
 * their signal matches. Handlers need a shared_ptr owner, because Play takes shared_from_this. The
 * subscriptions hold a bare this until Dispose removes them.
 */
#include "story/InGameMessageHandlers.h"

#include <cmath>

#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/LevelUtility.h"
#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/core/Task.h"
#include "engine/math/Random.h"
#include "persistence/ISaveStore.h"
#include "persistence/SettingsService.h"

namespace game {

namespace {

constexpr int kMessagePanel = 7;
constexpr const char* kFlagText = "1";

// Without a localization service the key itself is shown.
std::string Translate(const std::string& key) {
  LocalizationService* loc = LocalizationAccess::Get();
  return loc ? loc->Translate(key) : key;
}

// Arguments are passed as ready text, so "Wave {0}" with "3" gives "Wave 3".
std::string FormatLine(const std::string& line, const std::vector<std::string>& args) {
  std::vector<engine::format_detail::Arg> list(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    list[i].kind = engine::format_detail::Arg::Kind::Text;
    list[i].text = args[i];
  }
  return engine::format_detail::Format(line, list.data(), list.size());
}

void PlayClip(MessageVariant& variant, engine::DateTime start) {
  SettingsService* settings = ServiceLocator<SettingsService>::Get();
  if (settings && settings->IsChannel5Muted()) return;
  // The clip is skipped, not queued, while the variant is used up, cooling down or still sounding.
  if (!variant.available || start < variant.nextAllowed || !variant.source || variant.source->isPlaying()) return;
  engine::AudioClip* clip = variant.clip();
  if (!clip) return;
  if (!variant.loaded) {
    // Audio data is loaded on first use. A failed load leaves the flag false, so the next play
    // tries again.
    variant.loaded = clip->LoadAudioData();
    if (!variant.loaded) return;
  }
  variant.source->Play();
}

// The handler's done callback after the clip's length; the handler is kept alive meanwhile.
engine::Task<> FinishAfterClipAsync(std::shared_ptr<InGameMessageHandler> /*keptAlive*/, int milliseconds,
                                    std::function<void()> done) {
  if (milliseconds > 0) co_await engine::Delay(milliseconds);
  if (done) done();
}

}  // namespace

void InGameMessageSettings::Serialize(engine::Archive& a) {
  a("MessageTranslationKey", MessageTranslationKey);
  a("Clip", Clip);
  a("Mixer", Mixer);
  a("MinTimeBetweenMessage", MinTimeBetweenMessage);
  a("MinTimeForSound", MinTimeForSound);
  a("DefintionOfUseCase", DefintionOfUseCase);
}

void InGameMessageEntry::Serialize(engine::Archive& a) {
  a("Label", Label);
  a("InGameMessageType", InGameMessageType);
  a("OneTimePerScene", OneTimePerScene);
  a("Messages", Messages);
}

void InGameMessagesSettings::Serialize(engine::Archive& a) { a("MessagesSettings", MessagesSettings); }

// Also makes a used-up once-only variant available again, but a running cooldown stays in force.
void MessageVariant::UnloadAudio() {
  loaded = false;
  available = true;
  if (engine::AudioClip* c = clip()) c->UnloadAudioData();
}

InGameMessageHandler::InGameMessageHandler(MessageVariants variants, int style) : variants_(std::move(variants)) {
  args_.style = style;
}

void InGameMessageHandler::InvokeDone() {
  if (onDone_) onDone_();
}

void InGameMessageHandler::Play(DoneCallback onDone, const std::vector<std::string>& args) {
  onDone_ = std::move(onDone);
  if (variants_.empty()) {
    InvokeDone();
    return;
  }
  // The upper bound has to be exclusive, since the result indexes the list: three variants allow 0
  // to 2.
  const int index = variants_.size() == 1 ? 0 : engine::Random::Range(0, static_cast<int>(variants_.size()));
  MessageVariant& variant = *variants_[static_cast<size_t>(index)];
  const engine::DateTime now = engine::DateTime::Now();
  // Must come before the loops below, which start the cooldown and use up once-only variants;
  // after them the clip would be refused.
  StartClip(variant, now);
  // With minTimeForSound set, the cooldown holds back only the sound and the text still appears.
  if (variant.available && (now >= variant.nextAllowed || variant.minTimeForSound)) {
    std::string line = Translate(variant.key);
    if (!args.empty()) line = FormatLine(line, args);
    ShowText(line);
  }
  // Every variant whose cooldown has run out starts a new one, not just the one picked. With 10
  // seconds, a play at second 0 blocks until second 10, and another at second 5 does not extend
  // that.
  for (const auto& v : variants_) {
    if (v->nextAllowed < now) v->nextAllowed = now.AddSeconds(v->cooldownSeconds);
  }
  // One play uses up all once-only variants of this handler, whichever was chosen.
  for (const auto& v : variants_) v->available = !v->onceOnly;
  // A 2.5 second clip delays the done callback by 2500 ms, even if muting or the cooldown kept it
  // silent. Without a clip there is no delay.
  int ms = 0;
  if (engine::AudioClip* clip = variant.clip()) ms = static_cast<int>(clip->lengthAsDouble() * 1000.0);
  engine::Forget(FinishAfterClipAsync(shared_from_this(), ms, onDone_));
}

void InGameMessageHandler::StartClip(MessageVariant& variant, engine::DateTime start) { PlayClip(variant, start); }

void InGameMessageHandler::ShowText(const std::string& text) {
  args_.text = text;
  engine::Debug::Log("message " + std::to_string(messageId_) + ": \"" + text + "\"");
  GameServices::OpenPanel(kMessagePanel, std::any(args_));
}

OnceMessageHandler::OnceMessageHandler(MessageVariants variants, SaveKey storage)
    : InGameMessageHandler(std::move(variants), 3), storage_(storage) {}

void OnceMessageHandler::Play(DoneCallback onDone, const std::vector<std::string>&) {
  if (played_) {
    if (onDone) onDone();
    return;
  }
  // This path leaves played_ unset, so without storage the handler does not block a later Play.
  if (storage_ == SaveKey::NoStorage) {
    InGameMessageHandler::Play(std::move(onDone), {});
    return;
  }
  // Set before the store is consulted, so a missing store or an earlier saved flag also makes
  // later calls report done at once.
  played_ = true;
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  if (!store) {
    engine::Debug::LogError("OnceMessageHandler: no save store");
    if (onDone) onDone();
    return;
  }
  // Any non-empty stored value counts as already played.
  if (!store->GetString(storage_).value_or("").empty()) {
    if (onDone) onDone();
    return;
  }
  // Saved and flushed before the message starts, so quitting halfway through does not bring it
  // back.
  store->SetString(storage_, kFlagText);
  store->Flush();
  InGameMessageHandler::Play(std::move(onDone), {});
}

EventMessageHandler::EventMessageHandler(MessageVariants variants, int eventId, int threshold, DoneCallback done,
                                         DoneCallback prePlay, SaveKey storage)
    : OnceMessageHandler(std::move(variants), storage),
      eventId_(eventId),
      threshold_(threshold),
      done_(std::move(done)),
      prePlay_(std::move(prePlay)) {
  token_ = GameEvents::MonsterTallyReported.Add([this](int a, int b, int c) { OnGameEvent(a, b, c); });
}

void EventMessageHandler::Dispose() {
  GameEvents::MonsterTallyReported.Remove(token_);
  token_ = 0;
}

void EventMessageHandler::OnGameEvent(int a, int b, int) {
  // The count must exceed the threshold: with 5, a report of 5 is ignored and 6 passes.
  if (a != eventId_ || !enabled_ || threshold_ >= b) return;
  // Runs on every matching report, even when Play then finds the message already played and only
  // calls done_.
  if (prePlay_) prePlay_();
  Play(done_, {});
}

LevelMessageHandler::LevelMessageHandler(MessageVariants variants, DoneCallback done, DoneCallback prePlay, int level,
                                         SaveKey storage)
    : OnceMessageHandler(std::move(variants), storage), done_(std::move(done)), prePlay_(std::move(prePlay)), level_(level) {
  token_ = LevelGatedAction::AddRaised([this] { OnLevelEvent(); });
}

void LevelMessageHandler::Dispose() {
  LevelGatedAction::RemoveRaised(token_);
  token_ = 0;
}

void LevelMessageHandler::OnLevelEvent() {
  // The level is compared when the event arrives, not when the handler is built.
  if (level_ != LevelUtility::CurrentLevelNumber() || !enabled_) return;
  if (prePlay_) prePlay_();
  Play(done_, {});
}

void OnceArmedMessageHandler::StartClip(MessageVariant& variant, engine::DateTime start) {
  if (armed_) InGameMessageHandler::StartClip(variant, start);
}

// Disarming happens here because the base Play starts the clip before the text, so the clip of the
// same play still gets through. Later plays are silent but still report done. If the cooldown
// suppresses the text, the handler stays armed.
void OnceArmedMessageHandler::ShowText(const std::string& text) {
  if (!armed_) return;
  InGameMessageHandler::ShowText(text);
  armed_ = false;
}

void FirstTimeMessagePair::Play(DoneCallback onDone) {
  if (!firstPlayed_) {
    // Set before playing, so a done callback that calls Play again reaches the second handler.
    firstPlayed_ = true;
    first_->Play(std::move(onDone), {});
  } else {
    second_->Play(std::move(onDone), {});
  }
}

}  // namespace game
