/*
 * Queues scene loads and unloads and carries them out, keeping its state in one State object
 * reached through S(). A load by index or name is resolved against the build list, then waits in
 * the direct queue, waits in the async queue with an operation the caller can watch, or runs at
 * once through LoadSceneNow. ProcessPending empties the direct queue, then moves the front async
 * request one step. LoadEntry reads and parses a file and hands it to LoadDoc, which swaps or adds
 * scenes and raises the events. Listeners may call back in here, so a request leaves its queue
 * before it runs.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <deque>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneIO.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A load uses target and mode, an unload uses unloadHandle. The target is a copy, so reloading the
// build list does not disturb requests already queued.
struct Request {
  BuildScene target;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool unload = false;
  int unloadHandle = 0;
  std::shared_ptr<AsyncOperation> op;  // null for the direct form
};

struct State {
  bool buildLoaded = false;
  std::vector<BuildScene> build;
  std::deque<Request> direct;
  std::deque<Request> async;
  Event<Scene, LoadSceneMode> loaded;
  Event<Scene> unloaded;
  Event<Scene, Scene> activeChanged;
};

// The function-local static is built on first call, so the state is ready whichever code asks for
// it first.
State& S() {
  static State s;
  return s;
}

// The flag is also set by a failed read, so a missing build list is logged once here rather than
// at each lookup.
void EnsureBuild() {
  if (!S().buildLoaded) SceneManager::LoadBuildList();
}

const BuildScene* ResolveOrLog(const BuildScene* s, const std::string& what) {
  if (!s)
    Debug::LogError("Scene '" + what +
                    "' couldn't be loaded because it has not been added to the build list or the name is wrong");
  return s;
}

Scene LoadDoc(const Json& doc, const BuildScene& entry, LoadSceneMode mode);

// Reading and parsing come before LoadDoc, so an unreadable or invalid file returns an invalid
// Scene while the loaded scenes stay as they were.
Scene LoadEntry(const BuildScene& entry, LoadSceneMode mode) {
  std::optional<std::string> text = AssetDatabase::ReadText(entry.path);
  if (!text) {
    Debug::LogError("Scene file '" + entry.path + "' cannot be read");
    return Scene();
  }
  // The last argument turns exceptions off; a syntax error then gives a discarded value, which is
  // tested next.
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError("Scene file '" + entry.path + "' is not valid JSON");
    return Scene();
  }
  return LoadDoc(doc, entry, mode);
}

// The order matters: check the document, unload old scenes, build, set the active scene, activate
// objects, then raise loaded. The shape check must stay ahead of the unloading, so that a bad
// document costs no scene.
Scene LoadDoc(const Json& doc, const BuildScene& entry, LoadSceneMode mode) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Debug::LogError("Scene file '" + entry.path + "' has no \"objects\" array");
    return Scene();
  }
  // Taken before the unloading below, because activeChanged has to report the scene that was
  // active when the load began.
  const Scene previous(World::activeSceneHandle());
  if (mode == LoadSceneMode::Single) {
    for (int h : World::loadedScenes()) {
      Scene old(h);
      World::UnloadSceneNow(h, true);
      S().unloaded.Invoke(old);
      // The handle is forgotten after the unloaded listeners have run with it.
      World::ForgetScene(h);
    }
  }
  const int handle = World::CreateScene(entry.name.empty() ? entry.path : entry.name, entry.path, entry.buildIndex);
  SceneIO::Result r = SceneIO::Build(doc, handle, entry.path);
  if (!r.ok) {
    // The document was checked above; a failed build leaves an empty scene rather than nothing.
    Debug::LogError("Scene '" + entry.name + "' loaded with errors");
  }
  const Scene scene(handle);
  // An additive load also becomes active when the current active handle no longer finds a scene.
  if (mode == LoadSceneMode::Single || !World::FindScene(World::activeSceneHandle())) {
    World::SetActiveScene(handle);
    S().activeChanged.Invoke(previous, scene);
  }
  // Activation follows SetActiveScene, so Awake and OnEnable run with the new active scene in
  // place, and before the loaded listeners.
  SceneIO::Activate(r);
  S().loaded.Invoke(scene, mode);
  return scene;
}

}  // namespace

int AsyncOperation::AddCompletedListener(std::function<void(AsyncOperation&)> fn) {
  // A finished operation has already cleared its listeners, so the callback runs at once and 0 is
  // returned because nothing was registered.
  if (isDone_) {
    fn(*this);
    return 0;
  }
  return completed_.Add(std::move(fn));
}

// The fields are set before the listeners run, so they see the final result, and a listener added
// from within one is called immediately.
void AsyncOperation::Finish(Scene s, bool failed) {
  scene_ = s;
  failed_ = failed;
  progress_ = 1.f;
  isDone_ = true;
  completed_.Invoke(*this);
  completed_.Clear();
}

// Replaces the list. A file that cannot be used leaves it empty and returns false; a bad entry is
// logged and skipped, and the result is still true.
bool SceneManager::LoadBuildList(const std::string& relativePath) {
  State& s = S();
  s.buildLoaded = true;
  s.build.clear();
  std::optional<std::string> text = AssetDatabase::ReadText(relativePath);
  if (!text) {
    Debug::LogError("Build list '" + relativePath + "' cannot be read");
    return false;
  }
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    Debug::LogError("Build list '" + relativePath + "' is malformed (expected {\"scenes\": [...]})");
    return false;
  }
  for (const Json& e : doc["scenes"]) {
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("index") ||
        !e["index"].is_number_integer()) {
      Debug::LogError("Build list '" + relativePath + "': an entry lacks an index or a path");
      continue;
    }
    BuildScene b;
    b.buildIndex = e["index"].get<int>();
    b.path = e["path"].get<std::string>();
    if (auto name = e.find("name"); name != e.end() && name->is_string()) {
      b.name = name->get<std::string>();
    } else if (name != e.end() && !name->is_null()) {
      Debug::LogError("Build list '" + relativePath + "': the name of build index " + std::to_string(b.buildIndex) +
                      " is not text; the file's name is used");
    }
    // Takes the text after the last slash up to its first dot: "levels/intro.v2.json" gives
    // "intro". Without a slash, npos + 1 wraps to 0 and the whole path is used.
    if (b.name.empty()) {
      std::string file = b.path.substr(b.path.find_last_of('/') + 1);
      b.name = file.substr(0, file.find('.'));
    }
    // The first entry with an index wins. The int overload reads the list as it stands, so it can
    // be used while the list is being filled.
    if (FindBuildScene(b.buildIndex)) {
      Debug::LogError("Build list '" + relativePath + "': build index " + std::to_string(b.buildIndex) + " repeats");
      continue;
    }
    s.build.push_back(std::move(b));
  }
  std::sort(s.build.begin(), s.build.end(), [](auto& a, auto& b) { return a.buildIndex < b.buildIndex; });
  return true;
}

const std::vector<BuildScene>& SceneManager::buildList() {
  EnsureBuild();
  return S().build;
}

// Does not load the list itself; callers that may come first run EnsureBuild before it. The
// pointer refers into the shared vector and is good until the list is rebuilt.
const BuildScene* SceneManager::FindBuildScene(int buildIndex) {
  for (auto& b : S().build)
    if (b.buildIndex == buildIndex) return &b;
  return nullptr;
}

// When two entries match, the one with the lower build index is returned, since the list is
// sorted.
const BuildScene* SceneManager::FindBuildScene(std::string_view nameOrPath) {
  EnsureBuild();
  for (auto& b : S().build)
    if (b.name == nameOrPath || b.path == nameOrPath) return &b;
  return nullptr;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  EnsureBuild();
  if (const BuildScene* b = ResolveOrLog(FindBuildScene(buildIndex), "#" + std::to_string(buildIndex)))
    S().direct.push_back({*b, mode, false, 0, nullptr});
}

void SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
  if (const BuildScene* b = ResolveOrLog(FindBuildScene(nameOrPath), std::string(nameOrPath)))
    S().direct.push_back({*b, mode, false, 0, nullptr});
}

// An unknown scene gives null rather than a failed operation, so callers must test the result.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  EnsureBuild();
  const BuildScene* b = ResolveOrLog(FindBuildScene(buildIndex), "#" + std::to_string(buildIndex));
  if (!b) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  S().async.push_back({*b, mode, false, 0, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
  const BuildScene* b = ResolveOrLog(FindBuildScene(nameOrPath), std::string(nameOrPath));
  if (!b) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  S().async.push_back({*b, mode, false, 0, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  // ProcessPending checks this again, because the scene may be gone by the time the request
  // reaches the front.
  if (!scene.isLoaded()) {
    Debug::LogError("UnloadSceneAsync: the scene is not loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  Request r;
  r.unload = true;
  r.unloadHandle = scene.handle();
  r.op = op;
  S().async.push_back(std::move(r));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::GetActiveScene() { return Scene(World::activeScene()); }

bool SceneManager::SetActiveScene(Scene scene) {
  if (!scene.isLoaded() || scene.handle() == World::persistentScene()) return false;
  const Scene previous = GetActiveScene();
  World::SetActiveScene(scene.handle());
  // Setting the scene that is already active succeeds without raising the event.
  if (!(previous == scene)) S().activeChanged.Invoke(previous, scene);
  return true;
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (int h : World::loadedScenes())
    if (Scene(h).buildIndex() == buildIndex && buildIndex >= 0) return Scene(h);
  return Scene();
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  for (int h : World::loadedScenes())
    if (Scene(h).name() == name) return Scene(h);
  return Scene();
}

Scene SceneManager::GetSceneAt(int index) {
  auto scenes = World::loadedScenes();
  return index >= 0 && index < static_cast<int>(scenes.size()) ? Scene(scenes[index]) : Scene();
}

int SceneManager::sceneCount() {
  return static_cast<int>(World::loadedScenes().size());
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return S().loaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return S().unloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return S().activeChanged; }

Scene SceneManager::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
  EnsureBuild();
  const BuildScene* b = ResolveOrLog(FindBuildScene(buildIndex), "#" + std::to_string(buildIndex));
  // Loading gets its own copy, since listeners may reload the build list and invalidate the
  // pointer.
  return b ? LoadEntry(BuildScene(*b), mode) : Scene();
}

Scene SceneManager::LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode) {
  const BuildScene* b = ResolveOrLog(FindBuildScene(nameOrPath), std::string(nameOrPath));
  return b ? LoadEntry(BuildScene(*b), mode) : Scene();
}

Scene SceneManager::LoadSceneDocument(const Json& doc, const std::string& name, int buildIndex, LoadSceneMode mode) {
  BuildScene b;
  b.name = name;
  b.path = name;
  b.buildIndex = buildIndex;
  return LoadDoc(doc, b, mode);
}

Scene SceneManager::LoadSceneFile(const std::string& relativePath, LoadSceneMode mode) {
  BuildScene b;
  b.path = relativePath;
  std::string file = relativePath.substr(relativePath.find_last_of('/') + 1);
  b.name = file.substr(0, file.find('.'));
  return LoadEntry(b, mode);
}

// Direct loads all finish in this call, including those queued by listeners while it runs. Async
// requests advance one at a time, so a request held at the front also holds those behind it.
void SceneManager::ProcessPending() {
  State& s = S();
  while (!s.direct.empty()) {
    Request r = std::move(s.direct.front());
    s.direct.pop_front();
    LoadEntry(r.target, r.mode);
  }
  if (s.async.empty()) return;
  Request& r = s.async.front();
  if (r.unload) {
    Request done = std::move(r);
    s.async.pop_front();
    Scene scene(done.unloadHandle);
    if (!scene.isLoaded() || sceneCount() <= 1) {
      Debug::LogError("UnloadSceneAsync: cannot unload the last loaded scene");
      done.op->Finish(Scene(), true);
      return;
    }
    World::UnloadSceneNow(done.unloadHandle, true);
    if (World::activeSceneHandle() == done.unloadHandle) {
      auto left = World::loadedScenes();
      // A remaining scene takes over as active before the unloaded listeners run.
      World::SetActiveScene(left.empty() ? 0 : left.front());
    }
    s.unloaded.Invoke(scene);
    World::ForgetScene(done.unloadHandle);
    done.op->Finish(scene, false);
    return;
  }
  AsyncOperation& op = *r.op;
  // Progress goes 0.3, 0.6, 0.9 over three calls; the fourth loads the scene if activation is
  // allowed, otherwise the request waits at 0.9.
  if (op.progress_ < 0.9f) {
    op.progress_ = std::min(0.9f, op.progress_ + 0.3f);
    return;
  }
  if (!op.allowSceneActivation_) return;
  // Moving the request out keeps its operation alive after the pop, until Finish has run.
  Request done = std::move(r);
  s.async.pop_front();
  Scene scene = LoadEntry(done.target, done.mode);
  done.op->Finish(scene, !scene.IsValid());
}

// Drops queued requests and listeners but keeps the build list and its loaded flag.
void SceneManager::ResetState() {
  State& s = S();
  s.direct.clear();
  s.async.clear();
  s.loaded.Clear();
  s.unloaded.Clear();
  s.activeChanged.Clear();
}

bool SceneManager::busy() { return !S().direct.empty() || !S().async.empty(); }

}  // namespace engine
