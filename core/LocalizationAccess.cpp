/*
 * Holds the installed accessor in one atomic pointer, shared by all threads without a lock.
 */
#include "core/LocalizationAccess.h"

#include <atomic>

namespace game {

namespace {
std::atomic<LocalizationAccess::Source> g_source{nullptr};
}

void LocalizationAccess::SetSource(Source source) { g_source.store(source, std::memory_order_release); }

LocalizationAccess::Source LocalizationAccess::source() { return g_source.load(std::memory_order_acquire); }

LocalizationService* LocalizationAccess::Get() {
  // Loaded once, so the pointer tested is the one called.
  Source s = source();
  return s ? s() : nullptr;
}

}  // namespace game
