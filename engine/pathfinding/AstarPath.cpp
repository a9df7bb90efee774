#include "engine/pathfinding/AstarPath.h"
#include "engine/pathfinding/AIPath.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

NavGraph* AstarData::AddGraph(std::string name) {
  graphs.push_back(std::make_unique<NavGraph>(std::move(name)));
  return graphs.back().get();
}

void AstarPath::Scan(NavGraph* graph) {
  if (graph) {
    const bool ours = std::any_of(data_.graphs.begin(), data_.graphs.end(),
                                  [graph](const auto& g) { return g.get() == graph; });
    if (!ours) {
      Debug::LogError("AstarPath.Scan: the graph is not one of this instance's graphs");
      return;
    }
    ++graph->scans_;
  } else {
    for (auto& g : data_.graphs) ++g->scans_;
  }
  ++scans_;
}

void AstarPath::Serialize(Archive& a) {
  // Graphs by name: {"graphs": ["Grid Graph"]}.
  std::vector<std::string> names;
  for (const auto& g : data_.graphs) names.push_back(g->name());
  a("graphs", names);
  if (a.reading()) {
    data_.graphs.clear();
    for (auto& n : names) data_.AddGraph(std::move(n));
  }
}

void AstarPath::Awake() { active_ = this; }

void AstarPath::OnDestroy() {
  if (active_.get() == this) active_ = nullptr;
}

void AIPath::Serialize(Archive& a) {
  a("maxSpeed", maxSpeed);
  a("canMove", canMove);
  a("isStopped", isStopped);
}

void RegisterPathfindingTypes() {
  TypeRegistry::Register<AstarPath>("AstarPath");
  TypeRegistry::Register<AIPath>("AIPath");
}

}  // namespace engine
