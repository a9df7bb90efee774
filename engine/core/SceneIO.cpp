/*
 * Builds game objects from a JSON document, writes a hierarchy back to one, and clones by doing
 * both in turn. Build creates all objects first, then links parents, then reads fields, because a
 * field may refer to something further down the document; a failure destroys what was built.
 * Pointers pass through reference adapters, which write them as ids, asset paths or live handles
 * and resolve them on reading. Build does not activate its objects: the caller hands the result to
 * Activate once they are in place.
 */
#include "engine/core/SceneIO.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Ids may be numbers or strings, so 12 and "12" name the same object. Anything unreadable or out
// of range becomes 0, which the object entries treat as no id.
long long IdOf(const Json& j) {
  if (j.is_number_integer()) return j.get<long long>();
  if (j.is_string()) {
    try {
      return std::stoll(j.get<std::string>());
    } catch (...) {
    }
  }
  return 0;
}

// One number of a {"live": [slot, generation]} handle; 0 (never a valid part) when it is no 32-bit count.
uint32_t HandlePart(const Json& j) {
  if (!j.is_number_unsigned()) return 0;
  const auto n = j.get<unsigned long long>();
  return n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0;
}

// {"ref": id} inside the document, {"asset": path}, {"live": [slot, generation]}, {"instanceID": n}.
class BuildReferences final : public Archive::References {
 public:
  // Keeps references to the map and the name, so both must outlive this adapter.
  BuildReferences(const std::unordered_map<long long, Object*>& ids, const std::string& source)
      : ids_(ids), source_(source) {}
  Json Write(const Object*) override { return nullptr; }
  Object* Read(const Json& v) override {
    if (!v.is_object()) return nullptr;
    if (auto it = v.find("ref"); it != v.end()) {
      // A ref that names nothing is logged and read as null; the build itself goes on.
      auto found = ids_.find(IdOf(*it));
      if (found == ids_.end()) {
        Debug::LogError(source_ + ": reference to unknown id " + it->dump());
        return nullptr;
      }
      return found->second;
    }
    if (auto it = v.find("asset"); it != v.end() && it->is_string())
      return AssetDatabase::Load(it->get<std::string>());
    if (auto it = v.find("live"); it != v.end()) {
      Object* found = nullptr;
      if (it->is_array() && it->size() == 2) {
        const uint32_t slot = HandlePart((*it)[0]);
        const uint32_t generation = HandlePart((*it)[1]);
        // The generation must match too, so a slot that was reused since the handle was written
        // gives null and not the new occupant.
        if (slot != 0 && generation != 0) found = ObjectTable::Get(slot, generation);
      }
      if (!found) Debug::LogError(source_ + ": reference to no live object " + it->dump());
      return found;
    }
    if (auto it = v.find("instanceID"); it != v.end() && it->is_number_integer())
      return ObjectTable::FindByInstanceId(it->get<int>());
    return nullptr;
  }

 private:
  const std::unordered_map<long long, Object*>& ids_;
  const std::string& source_;
};

// Names objects by instance id alone. Null is written as 0, and 0 is read back as null without a
// search.
class InstanceIdRefs final : public Archive::References {
 public:
  Json Write(const Object* o) override {
    return o ? Json{{"instanceID", o->GetInstanceID()}} : Json{{"instanceID", 0}};
  }
  Object* Read(const Json& v) override {
    if (!v.is_object()) return nullptr;
    auto it = v.find("instanceID");
    if (it == v.end() || !it->is_number_integer() || it->get<int>() == 0) return nullptr;
    return ObjectTable::FindByInstanceId(it->get<int>());
  }
};

// Decides what a clone shares and what it gets its own copy of. A target inside the copied
// hierarchy becomes a ref, so the clone points to its own counterpart. An asset is named by path,
// and anything else stays the same live object. The id map is asked first, so a copied object is
// never written as shared.
class CloneReferences final : public Archive::References {
 public:
  explicit CloneReferences(const std::unordered_map<const Object*, long long>& ids) : ids_(ids) {}
  Json Write(const Object* o) override {
    if (!o) return nullptr;
    if (auto it = ids_.find(o); it != ids_.end()) return Json{{"ref", it->second}};
    if (AssetDatabase::IsAsset(o)) return Json{{"asset", AssetDatabase::PathOf(o)}};
    // Good only within this run, while the object table still holds that slot and generation.
    return Json{{"live", Json::array({o->slot(), o->generation()})}};
  }
  Object* Read(const Json&) override { return nullptr; }

 private:
  const std::unordered_map<const Object*, long long>& ids_;
};

struct Pending {
  Component* component;
  // Points into the document, which must stay unchanged until the fields are read.
  const Json* fields;
};

// A key that is missing or of the wrong type leaves the object as it is. A prefab instance
// therefore keeps the prefab's name, tag and layer unless the outer entry gives its own.
bool ReadObjectHeader(const Json& o, GameObject* go, const std::string& source) {
  if (auto it = o.find("name"); it != o.end() && it->is_string()) go->set_name(it->get<std::string>());
  if (auto it = o.find("tag"); it != o.end() && it->is_string()) go->set_tag(it->get<std::string>());
  if (auto it = o.find("layer"); it != o.end()) {
    if (it->is_number_integer()) go->set_layer(it->get<int>());
    else if (it->is_string()) {
      int l = LayerMask::NameToLayer(it->get<std::string>());
      if (l < 0) Debug::LogWarning(source + ": unknown layer '" + it->get<std::string>() + "'");
      else go->set_layer(l);
    }
  }
  if (auto it = o.find("static"); it != o.end() && it->is_boolean()) go->isStatic = it->get<bool>();
  return true;
}

}  // namespace

Archive::References& SceneIO::InstanceIdReferences() {
  static InstanceIdRefs refs;
  return refs;
}

SceneIO::Result SceneIO::Build(const Json& doc, int sceneHandle, const std::string& source) {
  Result r;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Debug::LogError(source + ": not a scene or prefab document (expected an object with an \"objects\" array)");
    return r;
  }
  const Json& objects = doc["objects"];
  struct Node {
    GameObject* go;
    const Json* desc;
    // Id of the parent, or 0 for an object at the top of the document.
    long long parent;
  };
  std::vector<Node> nodes;
  std::vector<Pending> pending;
  std::vector<std::pair<Component*, const Json*>> transforms;
  bool ok = true;

  // Once a nested load has broken the chain, its one error says it all.
  auto fail = [&](const std::string& why) {
    if (!AssetDatabase::LoadChainBroken()) Debug::LogError(source + ": " + why);
    ok = false;
  };

  // Pass 1: objects and components.
  for (const Json& o : objects) {
    if (!o.is_object()) {
      fail("an entry of \"objects\" is not an object");
      break;
    }
    const long long id = o.contains("id") ? IdOf(o["id"]) : 0;
    // Objects without an id all have 0, so that value may repeat.
    if (id != 0 && r.ids.count(id)) {
      fail("duplicate id " + std::to_string(id));
      break;
    }
    GameObject* go = nullptr;
    if (auto pit = o.find("prefab"); pit != o.end()) {
      if (!pit->is_string()) {
        fail("\"prefab\" must be an asset path");
        break;
      }
      const std::string prefabPath = pit->get<std::string>();
      std::optional<std::string> resolved = AssetDatabase::Resolve(prefabPath, &typeid(GameObject));
      std::optional<std::string> text = resolved ? AssetDatabase::ReadText(*resolved) : std::nullopt;
      Json pdoc = text ? Json::parse(*text, nullptr, false) : Json();
      if (!text || pdoc.is_discarded()) {
        fail("cannot read prefab '" + prefabPath + "'");
        break;
      }
      // Lives to the end of this entry, so it covers the inner Build, which may meet further
      // prefabs.
      AssetDatabase::NestedLoad nested(*resolved);
      if (!nested.entered()) {
        ok = false;  // logged by the chain
        break;
      }
      // The inner build runs all its passes, fields included, before it returns. Overrides queued
      // below are read later and so win over the prefab's own values.
      Result inner = Build(pdoc, sceneHandle, prefabPath);
      if (!inner.ok || inner.roots.empty()) {
        for (GameObject* g : inner.roots) World::DestroyNow(g);
        fail("prefab '" + prefabPath + "' failed to build");
        break;
      }
      go = inner.roots.front();
      // One entry stands for one object, so the first root represents the prefab and the other
      // roots become its children, keeping their local placement.
      for (size_t i = 1; i < inner.roots.size(); ++i) inner.roots[i]->transform()->SetParent(go->transform(), false);
      if (auto ov = o.find("overrides"); ov != o.end() && ov->is_array()) {
        for (const Json& e : *ov) {
          if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) continue;
          Component* c = go->GetComponent(e["type"].get<std::string>());
          // The prefab may have lost this component since the override was written; that costs a
          // warning, not the build.
          if (!c) {
            Debug::LogWarning(source + ": override for missing component " + e["type"].get<std::string>());
            continue;
          }
          if (auto en = e.find("enabled"); en != e.end() && en->is_boolean())
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(en->get<bool>());
          if (auto f = e.find("fields"); f != e.end()) pending.push_back({c, &*f});
        }
      }
    } else {
      go = GameObject::CreateIn("GameObject", sceneHandle);
    }
    // Recorded before the remaining checks, so that destroyBuilt finds this object if one of them
    // fails.
    nodes.push_back({go, &o, o.contains("parent") ? IdOf(o["parent"]) : 0});
    // Only the root of a prefab gets an id here. The ids inside the prefab are dropped with the
    // inner result, so they cannot clash with this document's ids, nor can this document refer to
    // them.
    if (id != 0) r.ids[id] = go;
    ReadObjectHeader(o, go, source);
    if (auto it = o.find("active"); it != o.end() && it->is_boolean()) go->activeSelf_ = it->get<bool>();
    if (auto it = o.find("transform"); it != o.end()) transforms.push_back({go->transform(), &*it});
    if (auto cit = o.find("components"); cit != o.end()) {
      if (!cit->is_array()) {
        fail("\"components\" of '" + go->name() + "' is not an array");
        break;
      }
      for (const Json& c : *cit) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          // The build has failed by now, but the loop goes on so that further bad components are
          // reported in the same run.
          fail("a component of '" + go->name() + "' has no type");
          continue;
        }
        const std::string type = c["type"].get<std::string>();
        Component* comp = nullptr;
        // The object already has its transform; the entry only supplies an id and fields for it.
        if (type == "Transform") {
          comp = go->transform();
        } else {
          const TypeInfo* info = TypeRegistry::Find(type);
          // An unknown type does not fail the build. Its id is not recorded, so a reference to it
          // is later logged and read as null.
          if (!info || !info->isComponent || !info->create) {
            Debug::LogError(source + ": unknown component type '" + type + "' on '" + go->name() + "' (skipped)");
            continue;
          }
          std::unique_ptr<Object> made = info->create();
          // The cast relies on the isComponent test above. Ownership goes straight from one
          // unique_ptr to the next.
          comp = go->AddComponentInternal(std::unique_ptr<Component>(static_cast<Component*>(made.release())), false);
        }
        if (auto en = c.find("enabled"); en != c.end() && en->is_boolean())
          if (auto* b = dynamic_cast<Behaviour*>(comp)) b->enabled_ = en->get<bool>();
        if (c.contains("id")) {
          const long long cid = IdOf(c["id"]);
          // Components and objects share one set of ids, so a ref can name either.
          if (r.ids.count(cid)) fail("duplicate id " + std::to_string(cid));
          else r.ids[cid] = comp;
        }
        if (auto f = c.find("fields"); f != c.end()) pending.push_back({comp, &*f});
      }
    }
  }

  // Pass 2: hierarchy. Children leave the scene's roots in one sweep afterwards, not one search each.
  if (ok) {
    for (Node& n : nodes) {
      if (n.parent == 0) continue;
      auto it = r.ids.find(n.parent);
      // The parent may stand later in the document, since all objects exist by now. It must be a
      // game object: the id of a component counts as missing.
      GameObject* p = it == r.ids.end() ? nullptr : dynamic_cast<GameObject*>(it->second);
      if (!p) {
        fail("'" + n.go->name() + "' names a missing parent " + std::to_string(n.parent));
        break;
      }
      // Checked against the links made so far. If A names B and B names A, A is linked first; then
      // B's turn finds that A is already below B and fails.
      if (p == n.go || p->transform()->IsChildOf(n.go->transform())) {
        fail("'" + n.go->name() + "' would be its own ancestor");
        break;
      }
      // Linked by hand on both sides, so the scene's root list is out of date until the sweep
      // below.
      n.go->transform()->parent_ = p->transform();
      n.go->transform()->InvalidateWorld();
      p->transform()->children_.push_back(n.go->transform());
      if (n.go->transform()->collidersBelow_) n.go->transform()->FlagCollidersUp();
    }
    if (SceneData* d = World::FindScene(sceneHandle))
      std::erase_if(d->roots, [](GameObject* g) { return g->transform()->parent() != nullptr; });
  }

  // A top object takes its children with it: name the tops before destroying any.
  auto destroyBuilt = [&] {
    // Weak handles, because destroying one top may run code that destroys another. After a failure
    // in the first pass nothing is linked yet, so each node is a top.
    std::vector<Ref<GameObject>> tops;
    for (Node& n : nodes)
      if (!n.go->transform()->parent()) tops.emplace_back(n.go);
    for (auto& g : tops) World::DestroyNow(g.get());
  };
  if (!ok) {
    destroyBuilt();
    return Result{};
  }

  // Pass 3: fields, now that every reference of the document exists.
  std::vector<std::string> errors;
  BuildReferences refs(r.ids, source);
  // All transforms are read before the first component, so component code that runs during
  // Serialize finds them in place.
  for (auto& [t, desc] : transforms) {
    Archive a(Archive::Mode::Read, const_cast<Json&>(*desc), &refs, &errors);
    t->Serialize(a);
  }
  for (Pending& p : pending) {
    if (!p.fields->is_object()) {
      Debug::LogWarning(source + ": fields of " + std::string(p.component->typeName()) + " are not an object");
      continue;
    }
    // Cleared for each component, so a message is reported under the component that caused it.
    errors.clear();
    Archive a(Archive::Mode::Read, const_cast<Json&>(*p.fields), &refs, &errors);
    World::Guard([&] { p.component->Serialize(a); });
    for (auto& e : errors)
      Debug::LogWarning(source + ": " + std::string(p.component->typeName()) + " on '" + p.component->name() + "': " + e);
  }
  // Reading a field can load an asset, and that load can break the chain. The build is then undone
  // as a whole, so no half-filled objects are left.
  if (AssetDatabase::LoadChainBroken()) {
    destroyBuilt();
    return Result{};
  }
  // Runs once the fields of all objects are read, so a check may look at other components of the
  // document.
  for (Node& n : nodes)
    for (auto& c : n.go->components()) World::Guard([&] { c->OnValidate(); });

  // Document order is kept, which lets callers take the first root as the main object.
  for (Node& n : nodes)
    if (!n.go->transform()->parent()) r.roots.push_back(n.go);
  r.ok = true;
  return r;
}

// Works on weak handles, since activating one root can destroy another. Roots that are gone or
// inactive are passed over.
void SceneIO::Activate(const Result& r) {
  std::vector<Ref<GameObject>> roots(r.roots.begin(), r.roots.end());
  for (auto& g : roots)
    if (GameObject* go = g.get(); go && go->activeInHierarchy()) World::ActivateHierarchy(go);
}

// Walks the hierarchy twice. The first walk numbers everything, so that in the second a reference
// to a later object already has its id. A root with two components besides its transform gets 1,
// the components 2 and 3, and the next object 4.
Json SceneIO::Write(const GameObject* root) {
  std::unordered_map<const Object*, long long> ids;
  long long next = 1;
  std::vector<GameObject*> order;
  const_cast<GameObject*>(root)->transform()->VisitHierarchy([&](Transform* t) {
    GameObject* go = t->gameObject();
    order.push_back(go);
    ids[go] = next++;
    ids[go->transform()] = ids[go];  // a transform is named by its object's id
    for (auto& c : go->components())
      if (c.get() != go->transform()) ids[c.get()] = next++;
    return true;
  });
  CloneReferences refs(ids);
  Json objects = Json::array();
  for (GameObject* go : order) {
    Json o = Json::object();
    o["id"] = ids[go];
    o["name"] = go->name();
    o["tag"] = go->tag();
    o["layer"] = go->layer();
    o["active"] = go->activeSelf();
    // The root's own parent is left out, since it is not part of the document; where a clone
    // belongs is up to the caller.
    if (go != root && go->transform()->parent()) o["parent"] = ids[go->transform()->parent()->gameObject()];
    Json tj = Json::object();
    Archive ta(Archive::Mode::Write, tj, &refs);
    go->transform()->Serialize(ta);
    o["transform"] = std::move(tj);
    Json comps = Json::array();
    for (auto& c : go->components()) {
      // The transform has its own key above, so it is not listed again.
      if (c.get() == go->transform()) continue;
      Json cj = Json::object();
      cj["id"] = ids[c.get()];
      cj["type"] = std::string(c->typeName());
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->enabled();
      Json fields = Json::object();
      Archive a(Archive::Mode::Write, fields, &refs);
      c->Serialize(a);
      cj["fields"] = std::move(fields);
      comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    objects.push_back(std::move(o));
  }
  return Json{{"objects", std::move(objects)}};
}

// --- Instantiate ---------------------------------------------------------------

Object* InstantiateObject(const Object* original, Transform* parent, bool worldPositionStays,
                          const Vector3* position, const Quaternion* rotation) {
  if (!IsAlive(original)) {
    Debug::LogError("Instantiate: the object to instantiate is null or destroyed");
    return nullptr;
  }
  const GameObject* srcGo = dynamic_cast<const GameObject*>(original);
  // Cloning a component copies its whole object. The index remembers which component was meant, so
  // its counterpart can be returned; Write and Build keep the order of components.
  int componentIndex = -1;
  if (!srcGo)
    if (auto* c = dynamic_cast<const Component*>(original)) {
      srcGo = c->gameObject();
      const auto& cs = srcGo->components();
      for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i].get() == c) componentIndex = static_cast<int>(i);
    }
  if (!srcGo) {
    // Assets: a fresh object of the same type with the same serialized state.
    if (auto* text = dynamic_cast<const TextAsset*>(original)) {
      auto* clone = static_cast<TextAsset*>(World::Adopt(std::make_unique<TextAsset>(text->text())));
      clone->set_name(original->name() + "(Clone)");
      return clone;
    }
    auto* so = dynamic_cast<const ScriptableObject*>(original);
    const TypeInfo* info = TypeRegistry::Of(*original);
    if (!so || !info || !info->create) {
      Debug::LogError("Instantiate: cannot clone an object of type " + std::string(original->typeName()));
      return nullptr;
    }
    // Stays the owner until Adopt takes over, so an exception while copying frees the new object.
    // The raw pointer remains valid after the move.
    std::unique_ptr<Object> made = info->create();
    auto* copy = static_cast<ScriptableObject*>(made.get());
    Json j = Json::object();
    // With no ids, each reference is written as an asset or a live object, so the copy shares its
    // targets with the original.
    const std::unordered_map<const Object*, long long> noIds;
    CloneReferences refs(noIds);
    Archive w(Archive::Mode::Write, j, &refs);
    const_cast<ScriptableObject*>(so)->Serialize(w);
    const std::unordered_map<long long, Object*> noObjects;
    const std::string source = original->name();
    BuildReferences reader(noObjects, source);
    Archive rd(Archive::Mode::Read, j, &reader);
    copy->Serialize(rd);
    copy->set_name(original->name() + "(Clone)");
    World::Adopt(std::move(made));
    // Comes last, so the copied fields and the new name are set when it runs.
    copy->OnEnable();
    return copy;
  }

  const Json doc = SceneIO::Write(srcGo);
  int sceneHandle = parent ? parent->gameObject()->scene().handle() : World::activeScene();
  // A parent inside an asset scene, or in a scene that no longer exists, cannot decide where the
  // clone is built; the active scene is used instead.
  if (World::isAssetScene(sceneHandle) || !World::FindScene(sceneHandle)) sceneHandle = World::activeScene();
  SceneIO::Result r = SceneIO::Build(doc, sceneHandle, srcGo->name());
  if (!r.ok || r.roots.empty()) return nullptr;
  GameObject* root = r.roots.front();
  root->set_name(srcGo->name() + "(Clone)");
  // Hold activation until the clone sits where it belongs.
  const bool active = root->activeSelf();
  root->activeSelf_ = false;
  // The clone has no parent yet, so local values are world values here.
  if (position) root->transform()->set_localPosition(*position);
  if (rotation) root->transform()->set_localRotation(*rotation);
  // A given position is meant in world space, so it is kept when the parent is set: placed at x =
  // 5 under a plain parent at x = 2, the clone gets local x = 3. Without a position the caller's
  // flag decides.
  if (parent) root->transform()->SetParent(parent, position ? true : worldPositionStays);
  root->activeSelf_ = active;
  SceneIO::Activate(r);
  // Code run by the activation may have destroyed the clone.
  if (!IsAlive(root)) return nullptr;
  if (componentIndex >= 0) {
    const auto& cs = root->components();
    // Activation may also have removed components, hence the range check.
    return componentIndex < static_cast<int>(cs.size()) ? cs[componentIndex].get() : nullptr;
  }
  return root;
}

Object* Object::Instantiate(const Object* original) {
  return InstantiateObject(original, nullptr, false, nullptr, nullptr);
}

// --- helpers of Archive ---------------------------------------------------------

double ShortestFloat(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  // Gives the fewest digits that read back to the same float. A plain cast turns 0.1f into
  // 0.10000000149011612; going through the text gives the double 0.1. The result has no
  // terminator, so its end comes from the returned pointer.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

// Lets a reference to one part of a game object fill a field of another type. The object itself is
// tried first, then the components of a game object, or for a component its game object and the
// components beside it; the first match wins. A ref to a game object can thus fill a Transform
// field, which Write relies on when it gives both the same id.
Object* AdaptReference(Object* found, const std::type_info& wanted, Object* (*cast)(Object*)) {
  if (!found) return nullptr;
  if (Object* direct = cast(found)) return direct;
  if (auto* go = dynamic_cast<GameObject*>(found)) {
    for (auto& c : go->components())
      if (Object* hit = cast(c.get())) return hit;
  }
  if (auto* c = dynamic_cast<Component*>(found)) {
    if (Object* hit = cast(c->gameObject())) return hit;
    for (auto& other : c->gameObject()->components())
      if (Object* hit = cast(other.get())) return hit;
  }
  (void)wanted;
  return nullptr;
}

}  // namespace engine
