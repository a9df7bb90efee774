#pragma once
// Scripted behaviour: messages, coroutines, delayed and repeating calls.
#include <any>
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Task.h"

namespace engine {

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  // Runs to the first suspension now; null (with an error) on an inactive object.
  Coroutine StartCoroutine(IEnumerator routine);
  Coroutine StartCoroutine(std::string_view methodName);
  Coroutine StartCoroutine(std::string_view methodName, std::any argument);
  void StopCoroutine(const Coroutine& routine);
  void StopCoroutine(std::string_view methodName);
  void StopAllCoroutines();

  // Delayed calls by method name (scaled time), methods from the type's Reflect table.
  void Invoke(std::string_view methodName, float time);
  void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view methodName) const;

  // Cancelled when this behaviour is destroyed: awaited tasks tie their lifetime to it.
  CancellationToken destroyCancellationToken();

  static void print(std::string_view message);

 protected:
  MonoBehaviour() = default;

 private:
  friend class World;
  std::unique_ptr<CancellationTokenSource> destroyToken_;
};

}  // namespace engine
