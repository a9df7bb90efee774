#pragma once
// A data asset holding two authored lists of names.
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"

namespace game {

class ListPairDataAsset : public engine::ScriptableObject {
 public:
  void Serialize(engine::Archive& a) override {
    a("first", first);
    a("second", second);
  }

  std::vector<std::string> first;
  std::vector<std::string> second;
};

}  // namespace game
