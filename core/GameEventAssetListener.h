#pragma once
// The scene component designers use to react to a GameEvent asset: while enabled it listens to its
// asset and forwards each raise to the inspector-bound reaction of the raise's argument kind.
#include "core/GameEvent.h"
#include "core/IGameEventListener.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/UnityEvent.h"

namespace game {

// The serializable one-argument events, specialised so that scene files store their reactions.
class FloatEvent : public engine::UnityEvent<float> {};
class IntEvent : public engine::UnityEvent<int> {};
class BoolEvent : public engine::UnityEvent<bool> {};

class GameEventAssetListener : public engine::MonoBehaviour, public IGameEventListener {
 public:
  engine::Ref<GameEvent> gameEvent;  // may be empty: the listener then does nothing
  engine::UnityEvent<> response;
  FloatEvent floatResponse;
  IntEvent intResponse;
  BoolEvent boolResponse;

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnEventRaised() override;
  void OnEventRaised(float value) override;
  void OnEventRaised(int value) override;
  void OnEventRaised(bool value) override;

 private:
  void StopListening();
  // The asset registered with, so that changing gameEvent while enabled leaves nothing behind.
  engine::Ref<GameEvent> registeredWith_;
};

}  // namespace game
