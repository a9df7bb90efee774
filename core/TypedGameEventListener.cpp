/*
 * Connects one code-held listener to GameEvent assets and hands each raise to the callback that
 * takes the same kind of value. The four Register overloads go through Enlist, which signs up with
 * the current asset and remembers it in registeredWith_. Unregister gives up the asset set now,
 * while the destructor walks all remembered ones, because gameEvent can be pointed elsewhere
 * between two registrations.
 */
#include "core/TypedGameEventListener.h"

#include <algorithm>

#include "engine/core/Archive.h"

namespace game {

TypedGameEventListener::~TypedGameEventListener() {
  for (auto& e : registeredWith_)
    if (GameEvent* asset = e.get()) asset->UnregisterListener(this);
}

void TypedGameEventListener::Serialize(engine::Archive& a) { a("gameEvent", gameEvent); }

bool TypedGameEventListener::Enlist() {
  GameEvent* asset = gameEvent.get();
  if (!asset) return false;
  asset->RegisterListener(this);
  // Adding an int and then a float callback on one asset keeps a single entry here.
  if (std::find(registeredWith_.begin(), registeredWith_.end(), gameEvent) == registeredWith_.end())
    registeredWith_.push_back(gameEvent);
  return true;
}

void TypedGameEventListener::Register(Callback cb) {
  if (Enlist()) callback = std::move(cb);
}
void TypedGameEventListener::Register(IntCallback cb) {
  if (Enlist()) intCallback = std::move(cb);
}
void TypedGameEventListener::Register(FloatCallback cb) {
  if (Enlist()) floatCallback = std::move(cb);
}
void TypedGameEventListener::Register(BoolCallback cb) {
  if (Enlist()) boolCallback = std::move(cb);
}

void TypedGameEventListener::Unregister() {
  GameEvent* asset = gameEvent.get();
  if (!asset) return;
  asset->UnregisterListener(this);
  std::erase(registeredWith_, gameEvent);
  callback = nullptr;
}

void TypedGameEventListener::OnEventRaised() {
  if (callback) callback();
}
void TypedGameEventListener::OnEventRaised(float value) {
  if (floatCallback) floatCallback(value);
}
void TypedGameEventListener::OnEventRaised(int value) {
  if (intCallback) intCallback(value);
}
void TypedGameEventListener::OnEventRaised(bool value) {
  if (boolCallback) boolCallback(value);
}

}  // namespace game
