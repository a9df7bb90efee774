#pragma once
// Where core code finds a service whose implementation lives in a library built after core. That
// library installs the source when it registers its types, usually its accessor:
//   ServiceLocator<SettingsService>::SetSource(&Singleton<UserSettingsStore, SettingsService>::Instance);
// Until then (and after SetSource(nullptr)) Get answers null, which callers treat as a missing service.
#include <atomic>

namespace game {

template <class TService>
class ServiceLocator {
 public:
  using Source = TService* (*)();

  ServiceLocator() = delete;

  // Any thread; null uninstalls.
  static void SetSource(Source source) { source_.store(source, std::memory_order_release); }
  static Source source() { return source_.load(std::memory_order_acquire); }
  // The service, or null when no source is installed or the source has none. The source may create
  // the service, so the first call belongs on the main thread.
  static TService* Get() {
    Source s = source();
    return s ? s() : nullptr;
  }

 private:
  static inline std::atomic<Source> source_{nullptr};
};

}  // namespace game
