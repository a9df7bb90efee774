/*
 * Asks the installed device-kind source once and shows one of two objects by its answer. Start
 * launches Run as a detached task, and Run hands the awaited kind to Apply.
 */
#include "core/DeviceKindObjectToggle.h"

#include "core/DeviceKindAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void DeviceKindObjectToggle::Serialize(engine::Archive& a) {
  a("firstObject", firstObject);
  a("secondObject", secondObject);
}

void DeviceKindObjectToggle::Start() { engine::Forget(Run(this, destroyCancellationToken())); }

engine::Task<> DeviceKindObjectToggle::Run(engine::Ref<DeviceKindObjectToggle> self, engine::CancellationToken token) {
  DeviceKindAccess::Source source = DeviceKindAccess::source();
  if (!source) {
    engine::Debug::LogError("DeviceKindObjectToggle: no input holder to ask for the device kind");
    co_return;
  }
  const int kind = co_await source(token);
  // The component may be destroyed during the wait, so self is tested before it is used.
  if (!self) co_return;
  if (kind < 0) {
    engine::Debug::LogError("DeviceKindObjectToggle: the input holder is gone; nothing toggled");
    co_return;
  }
  self->Apply(kind);
}

void DeviceKindObjectToggle::Apply(int kind) {
  // Kind 0 shows the first object and kind 1 the second. A kind such as 2 returns before the
  // references are checked, so it logs nothing.
  if (kind != 0 && kind != 1) return;
  if (!firstObject || !secondObject) {
    engine::Debug::LogError("DeviceKindObjectToggle: '" + name() + "' misses its first or second object");
    return;
  }
  firstObject->SetActive(kind == 0);
  secondObject->SetActive(kind == 1);
}

}  // namespace game
