#pragma once
// The path-finding kit's scene component, headless: it holds the navigation graphs and counts their
// scans (no graph computes paths yet). The last one to wake is the active instance.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class NavGraph {
 public:
  explicit NavGraph(std::string name = "Grid Graph") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  int scanCount() const { return scans_; }

 private:
  friend class AstarPath;
  std::string name_;
  int scans_ = 0;
};

struct AstarData {
  std::vector<std::unique_ptr<NavGraph>> graphs;
  NavGraph* AddGraph(std::string name);
};

class AstarPath : public MonoBehaviour {
 public:
  // Null when no instance is alive.
  static AstarPath* active() { return active_.get(); }

  AstarData& data() { return data_; }
  // Scans one graph (must be one of this instance's), or every graph when none is given.
  void Scan(NavGraph* graph = nullptr);
  int scanCount() const { return scans_; }

  void Serialize(Archive& a) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  AstarData data_;
  int scans_ = 0;
  static inline Ref<AstarPath> active_;
};

}  // namespace engine
