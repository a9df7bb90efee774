#pragma once
// A discoverable object whose every discovery is also counted by analytics (a repeated one too,
// though the registry changes only once).
#include <string_view>

#include "persistence/DiscoverableObject.h"

namespace game {

class ReportingDiscoverableObject : public DiscoverableObject {
 public:
  static constexpr std::string_view kCounterName = "DiscoverableFound";

  void MarkFound() override;
};

}  // namespace game
