/*
 * Gives a behaviour its coroutines, delayed calls and cancellation token. Routines and invokes are
 * held by World under this object's pointer, so the destructor has to withdraw them. Starting by
 * name looks the coroutine up in the type's registered table, while invokes pass the bare name on
 * to World.
 */
#include "engine/core/MonoBehaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

// Routines and pending calls are dropped before the token is cancelled, so they are gone when
// cancellation reaches its listeners. A null token means nobody asked for one.
MonoBehaviour::~MonoBehaviour() {
  World::coroutines().StopAll(this);
  World::CancelInvokes(this, {}, true);
  if (destroyToken_) destroyToken_->Cancel();
}

Coroutine MonoBehaviour::StartCoroutine(IEnumerator routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return World::coroutines().Start(this, std::move(routine));
}

Coroutine MonoBehaviour::StartCoroutine(std::string_view methodName) { return StartCoroutine(methodName, std::any{}); }

Coroutine MonoBehaviour::StartCoroutine(std::string_view methodName, std::any argument) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine '" + std::string(methodName) + "' couldn't be started because the game object '" +
                    name() + "' is inactive!");
    return {};
  }
  const TypeInfo* info = TypeRegistry::Of(*this);
  // Without type info the iterator is only a placeholder; the test below checks info first and
  // never compares it.
  auto it = info ? info->coroutines.find(std::string(methodName)) : decltype(info->coroutines.end()){};
  if (!info || it == info->coroutines.end()) {
    Debug::LogError("Coroutine '" + std::string(methodName) + "' couldn't be started: no such coroutine on " +
                    std::string(typeName()));
    return {};
  }
  return World::coroutines().Start(this, it->second(this, argument), std::string(methodName));
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) { World::coroutines().Stop(routine); }
void MonoBehaviour::StopCoroutine(std::string_view methodName) { World::coroutines().StopByName(this, methodName); }
void MonoBehaviour::StopAllCoroutines() { World::coroutines().StopAll(this); }

void MonoBehaviour::Invoke(std::string_view methodName, float time) {
  World::AddInvoke(this, std::string(methodName), time, 0.f);
}

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
  // Refuses negative and tiny rates such as 0.000005 but lets exactly 0 through, which makes the
  // same request as Invoke.
  if (repeatRate <= 0.00001f && repeatRate != 0.f) {
    Debug::LogError("InvokeRepeating: repeat rate must be positive");
    return;
  }
  World::AddInvoke(this, std::string(methodName), time, repeatRate);
}

void MonoBehaviour::CancelInvoke() { World::CancelInvokes(this, {}, true); }
void MonoBehaviour::CancelInvoke(std::string_view methodName) { World::CancelInvokes(this, methodName, false); }
bool MonoBehaviour::IsInvoking() const { return World::HasInvokes(this, {}, true); }
bool MonoBehaviour::IsInvoking(std::string_view methodName) const { return World::HasInvokes(this, methodName, false); }

CancellationToken MonoBehaviour::destroyCancellationToken() {
  if (!destroyToken_) {
    destroyToken_ = std::make_unique<CancellationTokenSource>();
    // A token first requested while the object is being destroyed starts out cancelled, so a task
    // awaiting it does not outlive the behaviour unnoticed.
    if (!alive() || destroyRequested()) destroyToken_->Cancel();
  }
  return destroyToken_->Token();
}

void MonoBehaviour::print(std::string_view message) { Debug::Log(message); }

}  // namespace engine
