#pragma once
// Ties an object to one or more source transforms. The headless layer keeps the source list (what
// the game reads: which object a piece belongs to); weights and offsets are kept but not applied.
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

struct ConstraintSource {
  Ref<Transform> sourceTransform;
  float weight = 1.f;
  void Serialize(Archive& a) {
    a("sourceTransform", sourceTransform);
    a("weight", weight);
  }
};

class ParentConstraint : public Behaviour {
 public:
  void Serialize(Archive& a) override {
    a("constraintActive", constraintActive);
    a("sources", sources_);
  }

  int sourceCount() const { return static_cast<int>(sources_.size()); }
  // An empty source for an index outside the list.
  ConstraintSource GetSource(int index) const {
    if (index < 0 || index >= sourceCount()) return {};
    return sources_[static_cast<size_t>(index)];
  }
  // The index of the new source.
  int AddSource(const ConstraintSource& source) {
    sources_.push_back(source);
    return sourceCount() - 1;
  }
  void RemoveSource(int index) {
    if (index >= 0 && index < sourceCount()) sources_.erase(sources_.begin() + index);
  }

  bool constraintActive = true;

 private:
  std::vector<ConstraintSource> sources_;
};

}  // namespace engine
