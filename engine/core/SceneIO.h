#pragma once
// Hierarchies to and from JSON: scene files, prefab files and clones for Instantiate.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Archive.h"

namespace engine {

class SceneIO {
 public:
  struct Result {
    bool ok = false;
    std::vector<GameObject*> roots;
    std::unordered_map<long long, Object*> ids;  // file id -> object built for it
  };
  // Builds the objects of a document {"objects": [...]} into a scene, without running messages.
  // Malformed documents build nothing and log why; `source` names the file in messages.
  static Result Build(const Json& doc, int sceneHandle, const std::string& source);
  // Runs Awake and OnEnable of the built roots that are active.
  static void Activate(const Result& r);
  // Writes a game object and its children as a document; references to objects outside are kept live.
  static Json Write(const GameObject* root);
  // Reference writer/reader for JsonUtility: objects by instance id.
  static Archive::References& InstanceIdReferences();
};

}  // namespace engine
