/*
 * Turns a path under the assets folder into a live object. Resolve cleans the path and settles on
 * an existing file, LoaderFor picks a loader by extension, ReadText fetches the text, and the
 * loader builds the object inside a NestedLoad scope. Load then records the result in a shared
 * cache, while the uncached variants hand it to the world or leave it in the asset scene. An asset
 * field inside a data asset calls Load again, so loads recurse, and the per-thread chain stops
 * cycles. Resources applies the same machinery under resources/ and completes unload operations
 * from a frame hook.
 */
#include "engine/core/Assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Ref.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneIO.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct LoaderEntry {
  std::string extension;
  AssetDatabase::Loader load;
  std::type_index produces;
};

// byPath and pathOf mirror each other: Load fills both and Untrack erases from both. Keys are raw
// addresses, so an entry left behind after its object died could make an unrelated object at the
// same address look like an asset.
struct Cache {
  std::unordered_map<std::string, Ref<Object>> byPath;
  std::unordered_map<const Object*, std::string> pathOf;
  std::unordered_map<const Object*, std::unique_ptr<Object>> owned;  // game objects belong to the asset scene
};

Cache& C() {
  static Cache c;
  return c;
}

// Turns object references into JSON and back for Archive. Tracked assets are written by path,
// other objects by instance ID, and null as JSON null.
class AssetRefs final : public Archive::References {
 public:
  Json Write(const Object* o) override {
    if (!o) return nullptr;
    if (AssetDatabase::IsAsset(o)) return Json{{"asset", AssetDatabase::PathOf(o)}};
    return Json{{"instanceID", o->GetInstanceID()}};
  }
  Object* Read(const Json& v) override {
    if (!v.is_object()) return nullptr;
    // This re-enters Load while the outer asset is still being built, which is how a load chain
    // grows. A null result leaves the outer loader running; the broken flag tells it afterwards
    // that the chain failed.
    if (auto it = v.find("asset"); it != v.end() && it->is_string()) return AssetDatabase::Load(it->get<std::string>());
    if (auto it = v.find("instanceID"); it != v.end() && it->is_number_integer())
      return ObjectTable::FindByInstanceId(it->get<int>());
    return nullptr;
  }
};

// Cuts at the first dot, unlike fs::path::stem, which cuts at the last: "levels/one.ink.json"
// gives "one", not "one.ink". A file name that starts with a dot gives an empty string.
std::string Stem(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::unique_ptr<Object> LoadPrefab(const std::string& path, const std::string& text) {
  // With exceptions turned off, a parse failure comes back as a discarded value, so it has to be
  // tested before use.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError("Prefab '" + path + "' is not valid JSON");
    return nullptr;
  }
  SceneIO::Result r = SceneIO::Build(doc, World::assetScene(), path);
  if (!r.ok || r.roots.empty()) return nullptr;
  GameObject* root = r.roots.front();
  // A prefab is handed around as one object, so further roots become children of the first: with
  // roots A, B and C, the result is A with B and C under it.
  for (size_t i = 1; i < r.roots.size(); ++i) r.roots[i]->transform()->SetParent(root->transform(), false);
  if (root->name() == "GameObject") root->set_name(Stem(path));
  // The asset scene owns it; the caller's unique_ptr must not.
  return std::unique_ptr<Object>(root);
}

std::unique_ptr<Object> LoadScriptable(const std::string& path, const std::string& text) {
  Json doc = Json::parse(text, nullptr, false);
  // The order of these tests matters: the lookup by key needs an object, and on a non-const Json
  // the [] operator would insert a null "type" if contains had not been checked first.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    Debug::LogError("Asset '" + path + "' is not valid: expected {\"type\": ..., \"fields\": {...}}");
    return nullptr;
  }
  const std::string type = doc["type"].get<std::string>();
  std::unique_ptr<Object> made = TypeRegistry::Create(type);
  auto* so = dynamic_cast<ScriptableObject*>(made.get());
  if (!so) {
    Debug::LogError("Asset '" + path + "': unknown data asset type '" + type + "'");
    return nullptr;
  }
  if (auto name = doc.find("name"); name != doc.end() && name->is_string()) {
    so->set_name(name->get<std::string>());
  } else {
    // A missing or null name falls back to the file's name silently; a number or other non-text
    // value does the same but is logged.
    if (name != doc.end() && !name->is_null())
      Debug::LogError("Asset '" + path + "': \"name\" is not text; the file's name is used");
    so->set_name(Stem(path));
  }
  // Fields are optional. Without an object here Serialize is skipped and the type's defaults
  // stand, yet OnValidate and OnEnable still run. Field errors are only warnings, and the asset is
  // still returned.
  if (auto f = doc.find("fields"); f != doc.end() && f->is_object()) {
    AssetRefs refs;
    std::vector<std::string> errors;
    Archive a(Archive::Mode::Read, *f, &refs, &errors);
    World::Guard([&] { so->Serialize(a); });
    for (auto& e : errors) Debug::LogWarning("Asset '" + path + "': " + e);
  }
  // Validation comes after the fields are read and before OnEnable, so OnEnable sees values that
  // OnValidate has already had a chance to adjust.
  World::Guard([&] { so->OnValidate(); });
  World::Guard([&] { so->OnEnable(); });
  return made;
}

std::unique_ptr<Object> LoadText(const std::string& path, const std::string& text) {
  auto t = std::make_unique<TextAsset>(text);
  t->set_name(Stem(path));
  return t;
}

// Built on first use, so a loader can be registered at any point in startup. The order matters
// too: for a path without extension and no wanted type, Resolve tries these in sequence, so
// "notes" finds notes.prefab before notes.txt.
std::vector<LoaderEntry>& Loaders() {
  static std::vector<LoaderEntry> l = [] {
    std::vector<LoaderEntry> v;
    v.push_back({".prefab", LoadPrefab, typeid(GameObject)});
    v.push_back({".asset", LoadScriptable, typeid(ScriptableObject)});
    for (const char* ext : {".txt", ".json", ".bytes", ".csv", ".xml", ".md"})
      v.push_back({ext, LoadText, typeid(TextAsset)});
    return v;
  }();
  return l;
}

// Matches extensions as plain suffixes of the path. The returned pointer refers into the vector
// and is good only until RegisterLoader next changes it.
const LoaderEntry* LoaderFor(const std::string& path) {
  const auto& loaders = Loaders();
  // The longest matching extension wins (".ink.json" before ".json").
  const LoaderEntry* best = nullptr;
  // The length test must come first: the subtraction is unsigned and would wrap for a path shorter
  // than the extension, making compare throw.
  for (auto& l : loaders)
    if (path.size() >= l.extension.size() && path.compare(path.size() - l.extension.size(), l.extension.size(), l.extension) == 0)
      if (!best || l.extension.size() > best->extension.size()) best = &l;
  return best;
}

// Lexically normal and inside the assets folder, or nothing.
std::optional<std::string> Clean(std::string_view path) {
  // Normalising first lets harmless detours through: "a/../b.txt" becomes "b.txt", while in
  // "../b.txt" the leading ".." survives and is refused below.
  fs::path p = fs::path(std::string(path)).lexically_normal();
  if (p.empty() || p.is_absolute()) return std::nullopt;
  for (auto& part : p)
    if (part == "..") return std::nullopt;
  return p.generic_string();
}

// Files now being loaded on this thread, outermost first. Once broken is set it stays set until
// paths is empty again.
struct LoadChain {
  std::vector<std::string> paths;
  bool broken = false;
};
thread_local LoadChain t_chain;

std::string ChainText(const std::string& last) {
  std::string out;
  for (const std::string& p : t_chain.paths) out += p + " -> ";
  return out + last;
}

// What a broken chain built is thrown away: a prefab belongs to the asset scene until destroyed.
void Discard(std::unique_ptr<Object> obj) {
  // Other kinds of object are freed by the unique_ptr itself when this returns, and null needs no
  // handling because the cast yields null.
  if (dynamic_cast<GameObject*>(obj.get())) World::DestroyNow(obj.release());
}

// A lexically clean path may still leave through a symbolic link: the file it resolves to must lie
// inside the resolved assets folder.
bool Confined(const std::string& rel) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(Application::assetsPath(), ec);
  if (ec) return false;
  // The weak form accepts a path whose last parts do not exist yet, so a missing file is not an
  // error at this point.
  const fs::path target = fs::weakly_canonical(root / rel, ec);
  if (ec) return false;
  // Compares whole path components, so a sibling folder such as "assets2" does not pass as
  // "assets". The target is inside when the root runs out first; the end of target is passed
  // because it may be the shorter one.
  auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return r == root.end();
}

bool IsFile(const std::string& rel) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(Application::assetsPath()) / rel, ec);
}

}  // namespace

// The extension includes its dot, since it is both compared as a suffix and appended to paths.
// Registering one that exists replaces its loader and moves it to the end of the order Resolve
// tries.
void AssetDatabase::RegisterLoader(std::string extension, Loader loader, const std::type_info& produces) {
  auto& l = Loaders();
  std::erase_if(l, [&](const LoaderEntry& e) { return e.extension == extension; });
  l.push_back({std::move(extension), std::move(loader), std::type_index(produces)});
}

std::optional<std::string> AssetDatabase::Resolve(std::string_view path, const std::type_info* wanted) {
  std::optional<std::string> clean = Clean(path);
  if (!clean) {
    Debug::LogError("Asset path '" + std::string(path) + "' leaves the assets folder or is empty");
    return std::nullopt;
  }
  auto found = [&](const std::string& file) -> std::optional<std::string> {
    if (Confined(file)) return file;
    Debug::LogError("Asset path '" + std::string(path) + "' leads out of the assets folder through a link");
    return std::nullopt;
  };
  // A path that already names a loadable file is taken as it is. Otherwise extensions are
  // appended, even to a path that has one: a missing "a.txt" goes on to try "a.txt.prefab".
  if (LoaderFor(*clean) && IsFile(*clean)) return found(*clean);
  // Loaders producing exactly the wanted type go first, then the rest in registration order.
  // Wanting TextAsset, "cards/ace" tries ace.txt before ace.prefab. The type only reorders the
  // candidates and excludes none.
  std::vector<const LoaderEntry*> order;
  for (auto& l : Loaders())
    if (wanted && l.produces == std::type_index(*wanted)) order.push_back(&l);
  for (auto& l : Loaders())
    if (std::find(order.begin(), order.end(), &l) == order.end()) order.push_back(&l);
  for (const LoaderEntry* l : order) {
    std::string candidate = *clean + l->extension;
    if (IsFile(candidate)) return found(candidate);
  }
  return std::nullopt;
}

AssetDatabase::NestedLoad::NestedLoad(const std::string& path) {
  LoadChain& c = t_chain;
  if (c.broken) return;
  // If a loads b and b refers back to a, paths holds a and b when a is asked for again, and the
  // chain breaks. Testing this before the depth reports a cycle as a cycle.
  if (std::find(c.paths.begin(), c.paths.end(), path) != c.paths.end()) {
    Debug::LogError("Asset reference cycle: " + ChainText(path));
    c.broken = true;
    return;
  }
  // Sixteen files may be open at once; the seventeenth breaks the chain.
  if (static_cast<int>(c.paths.size()) >= kMaxNesting) {
    Debug::LogError("Assets nested more than " + std::to_string(kMaxNesting) + " deep: " + ChainText(path));
    c.broken = true;
    return;
  }
  c.paths.push_back(path);
  entered_ = true;
}

AssetDatabase::NestedLoad::~NestedLoad() {
  LoadChain& c = t_chain;
  // Only a scope that pushed may pop; a refused one would otherwise remove its parent's entry. A
  // break happens with at least one path present, so the flag outlives the refused scope and
  // clears with the outermost.
  if (entered_) c.paths.pop_back();
  if (c.paths.empty()) c.broken = false;
}

bool AssetDatabase::LoadChainBroken() { return t_chain.broken; }

std::optional<std::string> AssetDatabase::ReadText(std::string_view path) {
  std::optional<std::string> clean = Clean(path);
  if (!clean || !Confined(*clean)) return std::nullopt;
  // Binary mode keeps the bytes as stored, with no newline translation.
  std::ifstream in(fs::path(Application::assetsPath()) / *clean, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Object* AssetDatabase::Load(std::string_view path, const std::type_info* wanted, bool quiet) {
  std::optional<std::string> resolved = Resolve(path, wanted);
  if (!resolved) {
    if (!quiet) Debug::LogError("Asset not found: '" + std::string(path) + "'");
    return nullptr;
  }
  Cache& c = C();
  // An entry whose reference tests false counts as a miss, and the fresh object replaces it below.
  if (auto it = c.byPath.find(*resolved); it != c.byPath.end() && it->second) return it->second.get();
  const LoaderEntry* loader = LoaderFor(*resolved);
  std::optional<std::string> text = ReadText(*resolved);
  if (!loader || !text) {
    Debug::LogError("Asset '" + *resolved + "' cannot be read");
    return nullptr;
  }
  // Only a finished asset is cached, so a reference back to one still loading would load it again.
  NestedLoad nested(*resolved);
  if (!nested.entered()) return nullptr;
  std::unique_ptr<Object> obj = loader->load(*resolved, *text);
  // The loader may have returned an object although a nested load failed, leaving a null reference
  // in it. Such an object must not be cached. The flag is still set here because nested ends only
  // on return.
  if (LoadChainBroken()) {
    Discard(std::move(obj));
    return nullptr;
  }
  if (!obj) return nullptr;
  Object* raw = obj.get();
  if (dynamic_cast<GameObject*>(raw)) obj.release();  // owned by the asset scene
  else c.owned[raw] = std::move(obj);
  c.byPath[*resolved] = raw;
  c.pathOf[raw] = *resolved;
  return raw;
}

Object* AssetDatabase::LoadUncached(std::string_view path, const std::type_info* wanted) {
  std::optional<std::string> resolved = Resolve(path, wanted);
  if (!resolved) {
    Debug::LogError("Asset not found: '" + std::string(path) + "'");
    return nullptr;
  }
  std::optional<std::string> text = ReadText(*resolved);
  if (!LoaderFor(*resolved) || !text) {
    Debug::LogError("Asset '" + *resolved + "' cannot be read");
    return nullptr;
  }
  return LoadUncachedText(*resolved, *text);
}

// The path is used as given, without Resolve: it picks the loader, names the asset and is the
// entry in the load chain. Assets referred to from the text still go through Load and its cache.
Object* AssetDatabase::LoadUncachedText(std::string_view path, const std::string& text) {
  const std::string file(path);
  const LoaderEntry* loader = LoaderFor(file);
  if (!loader) {
    Debug::LogError("Asset '" + file + "': no loader reads files of that kind");
    return nullptr;
  }
  NestedLoad nested(file);
  if (!nested.entered()) return nullptr;
  std::unique_ptr<Object> obj = loader->load(file, text);
  if (LoadChainBroken()) {
    Discard(std::move(obj));
    return nullptr;
  }
  if (!obj) return nullptr;
  if (dynamic_cast<GameObject*>(obj.get())) return obj.release();  // owned by the asset scene
  return World::Adopt(std::move(obj));
}

std::vector<Object*> AssetDatabase::LoadAll(std::string_view folder, const std::type_info* wanted) {
  std::vector<Object*> out;
  std::optional<std::string> clean = Clean(folder);
  if (!clean) return out;
  if (!Confined(*clean)) {
    Debug::LogError("Asset folder '" + std::string(folder) + "' leads out of the assets folder through a link");
    return out;
  }
  const fs::path base = fs::path(Application::assetsPath()) / *clean;
  std::error_code ec;
  if (!fs::is_directory(base, ec)) return out;
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), Application::assetsPath()).generic_string());
  // Directory iteration has no specified order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  for (auto& f : files)
    if (LoaderFor(f))
      if (Object* o = Load(f, wanted, true)) out.push_back(o);
  return out;
}

std::string AssetDatabase::PathOf(const Object* asset) {
  auto it = C().pathOf.find(asset);
  return it == C().pathOf.end() ? std::string{} : it->second;
}

bool AssetDatabase::IsAsset(const Object* o) { return C().pathOf.count(o) != 0; }

// Null and untracked objects are ignored, as neither is found in pathOf.
void AssetDatabase::Forget(Object* asset) {
  if (IsAsset(asset)) World::DestroyNow(asset);
}

std::unique_ptr<Object> AssetDatabase::Untrack(const Object* asset) {
  Cache& c = C();
  auto it = c.pathOf.find(asset);
  if (it == c.pathOf.end()) return nullptr;
  // The path must be used before the pathOf entry that holds it is erased.
  c.byPath.erase(it->second);
  c.pathOf.erase(it);
  auto owned = c.owned.find(asset);
  // Null also for a tracked prefab, since its ownership lies with the asset scene and not with
  // this map.
  if (owned == c.owned.end()) return nullptr;
  std::unique_ptr<Object> out = std::move(owned->second);
  c.owned.erase(owned);
  return out;
}

void AssetDatabase::Clear() {
  Cache& c = C();
  c.byPath.clear();
  c.pathOf.clear();
  c.owned.clear();
}

std::string Resources::Prefix(std::string_view path) {
  // Cleaning happens before the prefix is added. Done afterwards, "resources/../x" would normalise
  // to "x", which is inside the assets folder but outside resources/.
  std::optional<std::string> clean = Clean(path);
  if (!clean) {
    Debug::LogError("Resources: path '" + std::string(path) + "' leaves the resources folder");
    return "resources/\x01invalid";
  }
  return "resources/" + *clean;
}

namespace {

struct UnloadState {
  int frames = 1;
  std::vector<std::pair<std::shared_ptr<AsyncOperation>, int>> pending;  // operation, frames left
};

UnloadState& U() {
  static UnloadState s;
  return s;
}

}  // namespace

void Resources::InstallUnloadHooks() {
  // The static initialiser runs once, so repeated calls do not add a second hook that would count
  // frames down twice as fast.
  static const bool once = [] {
    World::AddHook(World::Phase::FrameStart, [] {
      auto& pending = U().pending;
      if (pending.empty()) return;
      std::vector<std::shared_ptr<AsyncOperation>> done;
      for (auto& [op, left] : pending)
        if (left > 0 && --left == 0) done.push_back(op);
      // Finished entries leave the list before Finish is called, so code reacting to completion
      // can request another unload without changing a vector being iterated. The copies in done
      // keep the operations alive meanwhile.
      std::erase_if(pending, [](const auto& p) { return p.second == 0; });
      for (auto& op : done) op->Finish(Scene(), false);
    });
    // A reset drops pending operations without finishing them and restores the one-frame default.
    World::OnReset([] { U() = UnloadState{}; });
    return true;
  }();
  (void)once;
}

// With frames set to 3 the operation finishes at the third frame start from now; 0 is raised to 1,
// so it does not complete within this call.
std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  InstallUnloadHooks();
  auto op = std::make_shared<AsyncOperation>();
  // A never-ending unload stays pending with a negative count (never reaches 0).
  U().pending.emplace_back(op, U().frames < 0 ? -1 : std::max(1, U().frames));
  return op;
}

// Affects later unloads only, since pending ones carry their own count.
void Resources::SetUnloadFrames(int frames) {
  InstallUnloadHooks();
  U().frames = frames;
}

void Resources::UnloadAsset(Object* asset) {
  if (dynamic_cast<GameObject*>(asset) || dynamic_cast<Component*>(asset)) {
    Debug::LogError("UnloadAsset may only be used on individual assets, not on game objects or components");
    return;
  }
  AssetDatabase::Forget(asset);
}

ScriptableObject* ScriptableObject::CreateInstance(std::string_view typeName) {
  std::unique_ptr<Object> made = TypeRegistry::Create(typeName);
  auto* so = dynamic_cast<ScriptableObject*>(made.get());
  if (!so) {
    Debug::LogError("CreateInstance: unknown data asset type '" + std::string(typeName) + "'");
    return nullptr;
  }
  made.release();
  // The world takes ownership before OnEnable runs, so the hook sees an object that is already
  // adopted.
  World::Adopt(std::unique_ptr<Object>(so));
  so->OnEnable();
  return so;
}

}  // namespace engine
