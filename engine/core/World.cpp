/*
 * Runs the frame loop and the lifecycle of scenes, game objects and components. Step advances the
 * clocks, then drives starts, fixed steps, updates, invokes, coroutines, tasks, late updates and
 * finally destruction, with hooks between the phases. Enabling a component puts it on the
 * per-frame lists and the start queue, and disabling takes it off the lists. RequestDestroy only
 * queues an object; RunDestroys passes it to DestroyNow at the end of the frame. The queues and
 * lists live in one State reached through S(), and much of their handling exists because messages
 * may add or remove entries during a pass.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Resources.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

enum ListId { kUpdate = 0, kFixed = 1, kLate = 2 };
constexpr uint32_t kListMask[3] = {kMsgUpdate, kMsgFixedUpdate, kMsgLateUpdate};

// A per-frame message list that never changes under an iteration.
struct MessageList {
  std::vector<Component*> items;
  std::vector<Component*> pending;
  bool iterating = false;
  size_t holes = 0;
};

struct DelayedDestroy {
  Ref<Object> target;
  double time;
};

struct InvokeEntry {
  Ref<MonoBehaviour> owner;
  // Identity of the owner, for comparison only; it is not dereferenced, so it may outlive the
  // object.
  const MonoBehaviour* ownerKey;
  std::string method;
  double time;
  float repeat;
  bool cancelled = false;
  // Looked up by name once, when the call is scheduled; empty when the type has no such method.
  std::function<void(Object*)> fn;
};

struct Hook {
  int id;
  World::Phase phase;
  std::function<void()> fn;
  bool removed = false;
};

struct State {
  MessageList lists[3];
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<Component>> startRun;
  std::vector<Ref<Object>> destroyQueue;
  std::vector<Ref<Object>> destroyRun;
  std::vector<DelayedDestroy> delayed;
  std::vector<InvokeEntry> invokes;
  std::deque<Hook> hooks;  // stable while a hook adds another
  std::vector<std::function<void()>> resetHandlers;
  std::unordered_map<int, std::unique_ptr<SceneData>> scenes;
  std::unordered_map<const Object*, std::unique_ptr<Object>> loose;
  int nextScene = 1;
  int persistent = 0;
  int assets = 0;
  int nextHook = 1;
  int hookDepth = 0;
  bool hooksDirty = false;
  bool invoking = false;
  std::unique_ptr<CoroutineScheduler> coroutines = std::make_unique<CoroutineScheduler>();
  std::unique_ptr<TaskScheduler> tasks = std::make_unique<TaskScheduler>();
};

// Created on first use and never deleted, so it outlives other statics at exit.
// RegisterEngineTypes runs inside the initializer and must not reach S(), because re-entering the
// initialization of a function static is undefined.
State& S() {
  static State* s = [] {
    RegisterEngineTypes();
    auto* st = new State();
    TaskScheduler::SetCurrent(st->tasks.get());
    return st;
  }();
  return *s;
}

// listIndex_ holds the component's position in items, -2 while it waits in pending, and -1 when it
// is on neither. Adding during a pass goes to pending, so items cannot reallocate under RunList
// and the component first runs in the next pass.
void ListAdd(ListId id, Component* c) {
  MessageList& l = S().lists[id];
  if (l.iterating) {
    c->listIndex_[id] = -2;
    l.pending.push_back(c);
  } else {
    c->listIndex_[id] = static_cast<int>(l.items.size());
    l.items.push_back(c);
  }
}

void ListRemove(ListId id, Component* c) {
  MessageList& l = S().lists[id];
  int idx = c->listIndex_[id];
  if (idx >= 0) {
    // Only a hole is left, so the indexes of the other components and of a running pass stay
    // right.
    l.items[idx] = nullptr;
    ++l.holes;
  } else if (idx == -2) {
    auto it = std::find(l.pending.begin(), l.pending.end(), c);
    if (it != l.pending.end()) l.pending.erase(it);
  }
  c->listIndex_[id] = -1;
}

// Closes holes while keeping the order, then appends the pending components. With items A, null, C
// and pending D the list becomes A, C, D, with indexes 0, 1 and 2.
void ListSettle(ListId id) {
  MessageList& l = S().lists[id];
  if (l.holes) {
    size_t w = 0;
    for (size_t r = 0; r < l.items.size(); ++r) {
      if (Component* c = l.items[r]) {
        c->listIndex_[id] = static_cast<int>(w);
        l.items[w++] = c;
      }
    }
    l.items.resize(w);
    l.holes = 0;
  }
  for (Component* c : l.pending) {
    c->listIndex_[id] = static_cast<int>(l.items.size());
    l.items.push_back(c);
  }
  l.pending.clear();
}

template <class Call>
void RunList(ListId id, Call call) {
  MessageList& l = S().lists[id];
  l.iterating = true;
  const size_t n = l.items.size();
  // Components a few places ahead are fetched while this one runs (a long list outgrows the cache).
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (const Component* next = l.items[i + kAhead]) {
        __builtin_prefetch(next);
        __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
      }
    Component* c = l.items[i];
    if (c && c->started_) World::Guard([&] { call(c); });
  }
  l.iterating = false;
  ListSettle(id);
}

void RunHooks(World::Phase phase) {
  State& s = S();
  // A hook may lead to another RunHooks, so removed hooks are erased only when the outermost pass
  // ends; erasing earlier would shift the indexes in use.
  ++s.hookDepth;
  // Hooks added during the pass run from the next pass; removed ones are skipped.
  const size_t n = s.hooks.size();
  for (size_t i = 0; i < n; ++i)
    if (s.hooks[i].phase == phase && !s.hooks[i].removed) World::Guard([&] { s.hooks[i].fn(); });
  if (--s.hookDepth == 0 && s.hooksDirty) {
    std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
    s.hooksDirty = false;
  }
}

void RunStarts() {
  State& s = S();
  // Start may enable further components, so this repeats until the queue is empty and they start
  // in the same pass. Swapping keeps startRun fixed while startQueue grows.
  while (!s.startQueue.empty()) {
    s.startRun.swap(s.startQueue);
    for (auto& r : s.startRun) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even when Start is not called, so that a later EnableComponent can queue the
      // component again.
      c->startQueued_ = false;
      if (c->started_ || !c->enabledNotified_) continue;  // disabled before starting: starts when enabled
      c->started_ = true;
      World::Guard([&] { c->Start(); });
    }
    s.startRun.clear();
  }
}

void RunInvokes() {
  State& s = S();
  const double now = Time::state().time;
  s.invoking = true;
  // Entries added during the pass sit past `n` and wait for a later frame.
  const size_t n = s.invokes.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry& e = s.invokes[i];
    if (e.cancelled || e.time > now) continue;
    MonoBehaviour* mb = e.owner.get();
    if (!mb) {
      e.cancelled = true;
      continue;
    }
    // Adds to the planned time, not to the current one, so the rhythm does not drift: due at 1.0
    // with repeat 0.5 and run at 1.01, the next call is due at 1.5. An entry runs at most once per
    // frame.
    if (e.repeat > 0.f) e.time += e.repeat;
    else e.cancelled = true;
    if (!e.fn) {
      Debug::LogError("Trying to Invoke method: " + std::string(mb->typeName()) + "." + e.method +
                      " couldn't be called.");
      s.invokes[i].cancelled = true;
      continue;
    }
    auto fn = e.fn;  // the call may schedule more and move the entries
    World::Guard([&] { fn(mb); });
  }
  s.invoking = false;
  std::erase_if(s.invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void RunDestroys() {
  State& s = S();
  if (!s.delayed.empty()) {
    const double now = Time::state().time;
    for (auto& d : s.delayed)
      if (d.time <= now && d.target) s.destroyQueue.push_back(d.target);
    std::erase_if(s.delayed, [now](const DelayedDestroy& d) { return d.time <= now || !d.target; });
  }
  // OnDestroy may request more destruction, and that is carried out in this same frame.
  while (!s.destroyQueue.empty()) {
    s.destroyRun.swap(s.destroyQueue);
    for (auto& r : s.destroyRun)
      if (Object* o = r.get()) World::DestroyNow(o);
    s.destroyRun.clear();
  }
}

// Sends OnDestroy from the parent down before the hierarchy is freed, so handlers can still reach
// its other objects. A component that never woke gets no OnDestroy, though its coroutines and
// invokes are still stopped.
void NotifyDestroy(GameObject* go) {
  for (auto& c : go->components_) {
    Component* comp = c.get();
    if (comp->awoken_) World::Guard([&] { comp->OnDestroy(); });
    if (auto* mb = dynamic_cast<MonoBehaviour*>(comp)) {
      World::coroutines().StopAll(mb);
      World::CancelInvokes(mb, {}, true);
    }
  }
  for (Transform* child : go->transform_->children_) NotifyDestroy(child->gameObject());
}

}  // namespace

void LogMessageException(const char* what) { Debug::LogError(std::string("Exception: ") + what); }

CoroutineScheduler& World::coroutines() { return *S().coroutines; }
TaskScheduler& World::tasks() { return *S().tasks; }

size_t World::updateListSize() { return S().lists[kUpdate].items.size(); }

int World::AddHook(Phase phase, std::function<void()> fn) {
  State& s = S();
  int id = s.nextHook++;
  s.hooks.push_back({id, phase, std::move(fn)});
  return id;
}

// During a hook pass the entry is only marked, because RunHooks is indexing the deque and may be
// executing this very hook.
void World::RemoveHook(int id) {
  State& s = S();
  for (auto& h : s.hooks)
    if (h.id == id) h.removed = true;
  if (s.hookDepth == 0) std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
  else s.hooksDirty = true;
}

void World::OnReset(std::function<void()> fn) { S().resetHandlers.push_back(std::move(fn)); }

// A fixed step derived from the target rate, not from a wall clock: 30 gives about 0.0333 seconds,
// and zero or a negative rate counts as 60.
float World::FrameStep() {
  int fps = Application::targetFrameRate();
  return 1.f / static_cast<float>(fps > 0 ? fps : 60);
}

void World::Step() {
  State& s = S();
  Time::State& t = Time::state();
  const float dt = FrameStep();
  t.frameCount += 1;
  t.unscaledDeltaTime = dt;
  t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
  t.smoothDeltaTime = t.deltaTime;
  t.unscaledTime += dt;
  t.realtime += dt;
  t.time += t.deltaTime;

  SceneManager::ProcessPending();
  RunHooks(Phase::FrameStart);
  // Starts run here and again before the update and late-update lists. RunList passes over
  // components that have not started, so one enabled in between would otherwise miss a message
  // this frame.
  RunStarts();

  // Fixed steps catch the fixed clock up with the scaled clock.
  const double fixedDt = t.fixedDeltaTime;
  int steps = 0;
  // With both clocks at 0, a fixed step of 0.02, a timeScale of 1 and frames of 1/60, frame 1
  // reaches 0.0167 and runs no step, and frame 2 reaches 0.0333 and runs one. The 1e-9 absorbs
  // rounding, and the cap of 50 bounds a frame that has fallen far behind.
  while (t.fixedTime + fixedDt <= t.time + 1e-9 && steps < 50) {
    t.fixedTime += fixedDt;
    t.inFixed = true;
    RunList(kFixed, [](Component* c) { c->FixedUpdate(); });
    RunHooks(Phase::PrePhysics);
    RunHooks(Phase::FixedStep);
    t.inFixed = false;
    s.coroutines->TickFixedUpdate();
    ++steps;
  }
  // At the cap the remaining backlog is dropped; otherwise the next frames would have to work it
  // off.
  if (steps == 50) t.fixedTime = t.time;

  RunHooks(Phase::PreUpdate);
  RunStarts();
  RunList(kUpdate, [](Component* c) { c->Update(); });
  RunInvokes();
  s.coroutines->TickUpdate();
  s.tasks->Tick();
  RunHooks(Phase::PostUpdate);
  RunStarts();
  RunList(kLate, [](Component* c) { c->LateUpdate(); });
  RunHooks(Phase::PostLateUpdate);
  s.coroutines->TickEndOfFrame();
  RunHooks(Phase::FrameEnd);
  RunDestroys();

  if (Application::quitRequested() && !quitting_) Shutdown();
}

void World::StepFrames(int frames) {
  for (int i = 0; i < frames && !quitting_; ++i) Step();
}

void World::StepSeconds(float seconds) {
  // Measured on the unscaled clock, so it ends even when timeScale is 0. The 1e-6 keeps a rounding
  // error in the summed steps from costing an extra frame.
  const double end = Time::state().unscaledTime + seconds - 1e-6;
  while (Time::state().unscaledTime < end && !quitting_) Step();
}

void World::Shutdown() {
  if (quitting_) return;
  quitting_ = true;
  std::vector<Ref<Component>> all;
  // Collected first, because a handler may create or destroy objects, which must not happen while
  // the table is being walked; the Refs drop those that die.
  ObjectTable::ForEach([&](Object* o) {
    if (auto* c = dynamic_cast<Component*>(o); c && c->awoken_) all.emplace_back(c);
  });
  for (auto& r : all)
    if (Component* c = r.get()) Guard([&] { c->OnApplicationQuit(); });
  PlayerPrefs::Save();
}

// Empties the world and then creates a fresh active scene. Hooks, reset handlers and the scene
// counter are kept, so a handle from before the reset is not given out again.
void World::Reset() {
  State& s = S();
  s.coroutines->Clear();
  s.tasks->Clear();
  s.invokes.clear();
  s.delayed.clear();
  s.destroyQueue.clear();
  s.startQueue.clear();
  std::vector<int> handles;
  for (auto& [h, _] : s.scenes) handles.push_back(h);
  // The map has no fixed order; sorting unloads the scenes in the order they were created.
  std::sort(handles.begin(), handles.end());
  for (int h : handles) UnloadSceneNow(h);
  s.scenes.clear();
  s.loose.clear();
  AssetDatabase::Clear();
  for (auto& l : s.lists) {
    l.items.clear();
    l.pending.clear();
    l.holes = 0;
  }
  // Repeated because OnDisable and OnDestroy handlers may have started new coroutines or tasks
  // during the unload.
  s.coroutines->Clear();
  s.tasks->Clear();
  s.persistent = 0;
  s.assets = 0;
  activeScene_ = 0;
  quitting_ = false;
  for (auto& fn : s.resetHandlers) fn();
  RuntimeInitialize::Rearm();
  Application::ResetQuit();
  Time::Reset();
  SceneManager::ResetState();
  activeScene_ = CreateScene("Untitled", "", -1);
}

// --- scenes ---------------------------------------------------------------

SceneData* World::FindScene(int handle) {
  auto& scenes = S().scenes;
  auto it = scenes.find(handle);
  return it == scenes.end() ? nullptr : it->second.get();
}

int World::CreateScene(std::string name, std::string path, int buildIndex) {
  State& s = S();
  auto d = std::make_unique<SceneData>();
  d->handle = s.nextScene++;
  d->name = std::move(name);
  d->path = std::move(path);
  d->buildIndex = buildIndex;
  d->loaded = true;
  int h = d->handle;
  s.scenes[h] = std::move(d);
  return h;
}

int World::persistentScene() {
  State& s = S();
  if (!s.persistent) s.persistent = CreateScene("DontDestroyOnLoad", "", -1);
  return s.persistent;
}

int World::assetScene() {
  State& s = S();
  if (!s.assets) {
    s.assets = CreateScene("<assets>", "", -1);
    S().scenes[s.assets]->loaded = false;
  }
  return s.assets;
}

int World::activeScene() {
  if (!activeScene_ || !FindScene(activeScene_)) activeScene_ = CreateScene("Untitled", "", -1);
  return activeScene_;
}

bool World::isAssetScene(int handle) { return handle != 0 && handle == S().assets; }

std::vector<int> World::loadedScenes() {
  std::vector<int> out;
  for (auto& [h, d] : S().scenes)
    if (d->loaded && h != S().persistent) out.push_back(h);
  std::sort(out.begin(), out.end());
  return out;
}

void World::UnloadSceneNow(int handle, bool keepRecord) {
  SceneData* d = FindScene(handle);
  if (!d) return;
  // Roots may change while objects are destroyed: take one at a time.
  d->unloading = true;
  while (!d->roots.empty()) DestroyNow(d->roots.back());
  d->unloading = false;
  d->loaded = false;
  if (keepRecord) return;
  ForgetScene(handle);
}

void World::ForgetScene(int handle) {
  if (handle == S().assets) S().assets = 0;
  if (handle == S().persistent) S().persistent = 0;
  S().scenes.erase(handle);
}

void World::AddRoot(GameObject* go) {
  if (SceneData* d = FindScene(go->sceneHandle_)) d->roots.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
  SceneData* d = FindScene(go->sceneHandle_);
  if (!d) return;
  // Unloading takes roots from the back and new roots are destroyed soonest: searching from the
  // back keeps emptying a scene linear and keeps the order of the others.
  auto it = std::find(d->roots.rbegin(), d->roots.rend(), go);
  // it.base() points one past the found element, so next(it).base() is the element itself: for A,
  // B, C and a search for B, erasing there leaves A, C.
  if (it != d->roots.rend()) d->roots.erase(std::next(it).base());
}

void World::SetRootScene(GameObject* go, int sceneHandle) {
  const bool isRoot = go->transform_->parent_ == nullptr;
  // Must precede the walk below: RemoveRoot finds the old scene through sceneHandle_, which the
  // walk overwrites.
  if (isRoot) RemoveRoot(go);
  go->transform_->VisitHierarchy([&](Transform* t) {
    t->gameObject()->sceneHandle_ = sceneHandle;
    return true;
  });
  if (isRoot) AddRoot(go);
}

// The loose table owns the object from here on, until DestroyNow or Reset drops it; the returned
// pointer does not own it.
Object* World::Adopt(std::unique_ptr<Object> o) {
  Object* raw = o.get();
  S().loose[raw] = std::move(o);
  return raw;
}

// --- lifecycle ------------------------------------------------------------

void World::AwakeAndEnable(Component* c) {
  if (!c->awoken_) {
    // Set before Awake, so that an activation caused by Awake itself does not send it twice.
    c->awoken_ = true;
    Guard([&] { c->Awake(); });
  }
  if (c->gameObject() && c->gameObject()->activeInHierarchy() && IsAlive(c)) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
  // enabledNotified_ pairs each OnEnable with one OnDisable, so a repeated call does nothing.
  if (c->enabledNotified_ || !c->awoken_ || !c->enabledForMessages() || c->destroyRequested_) return;
  c->enabledNotified_ = true;
  for (int id = 0; id < 3; ++id)
    if (c->messageMask_ & kListMask[id]) ListAdd(static_cast<ListId>(id), c);
  // startQueued_ prevents a second entry when a component is disabled and enabled again before its
  // Start.
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    S().startQueue.emplace_back(c);
  }
  Guard([&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
  if (!c->enabledNotified_) return;
  c->enabledNotified_ = false;
  for (int id = 0; id < 3; ++id)
    if (c->listIndex_[id] != -1) ListRemove(static_cast<ListId>(id), c);
  Guard([&] { c->OnDisable(); });
}

void World::ActivateHierarchy(GameObject* root) {
  if (!root->activeInHierarchy()) return;
  Ref<GameObject> keep(root);
  root->activated_ = true;
  // Index loops: messages may add components or children.
  for (size_t i = 0; i < root->components_.size() && keep; ++i) {
    Component* c = root->components_[i].get();
    if (!c->destroyRequested_) AwakeAndEnable(c);
    if (!root->activeInHierarchy()) return;  // a message deactivated it
  }
  for (size_t i = 0; keep && i < root->transform_->children_.size(); ++i) {
    GameObject* child = root->transform_->children_[i]->gameObject();
    if (child->activeSelf_) ActivateHierarchy(child);
  }
}

void World::DeactivateHierarchy(GameObject* root) {
  Ref<GameObject> keep(root);
  for (size_t i = 0; i < root->components_.size() && keep; ++i) {
    Component* c = root->components_[i].get();
    DisableComponent(c);
    // Deactivating an object ends its coroutines, while DisableComponent alone does not. Scheduled
    // invokes are left in place in both cases.
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) coroutines().StopAll(mb);
  }
  for (size_t i = 0; keep && i < root->transform_->children_.size(); ++i) {
    GameObject* child = root->transform_->children_[i]->gameObject();
    if (child->activeSelf_) DeactivateHierarchy(child);
  }
}

void World::RequestDestroy(Object* o, float delay) {
  if (!IsAlive(o)) return;
  if (dynamic_cast<Transform*>(o)) {
    Debug::LogError("Destroying the transform component is not permitted; destroy the game object instead.");
    return;
  }
  if (delay > 0.f) {
    // destroyRequested_ is left unset, so the object can still be enabled meanwhile, and a later
    // call without delay still destroys it sooner.
    S().delayed.push_back({Ref<Object>(o), Time::state().time + delay});
    return;
  }
  if (o->destroyRequested_) return;
  o->destroyRequested_ = true;
  S().destroyQueue.emplace_back(o);
}

void World::DestroyNow(Object* o) {
  if (!IsAlive(o)) return;
  State& s = S();
  if (std::unique_ptr<Object> asset = AssetDatabase::Untrack(o)) return;  // destroyed here
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    Ref<GameObject> keep(go);
    go->destroyRequested_ = true;
    // The whole hierarchy is marked first, because EnableComponent refuses marked components and
    // so a handler cannot switch one on again during the teardown.
    go->transform_->VisitHierarchy([](Transform* t) {
      t->gameObject()->destroyRequested_ = true;
      for (auto& c : t->gameObject()->components_) c->destroyRequested_ = true;
      return true;
    });
    if (go->activeInHierarchy()) DeactivateHierarchy(go);
    NotifyDestroy(go);
    if (!keep) return;
    if (Transform* p = go->transform_->parent_) {
      std::erase(p->children_, go->transform_);
    } else {
      RemoveRoot(go);
    }
    go->transform_->parent_ = nullptr;
    delete go;  // a game object owns its components and its children
    return;
  }
  if (auto* c = dynamic_cast<Component*>(o)) {
    GameObject* go = c->gameObject();
    c->destroyRequested_ = true;
    DisableComponent(c);
    if (c->awoken_) Guard([&] { c->OnDestroy(); });
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
      coroutines().StopAll(mb);
      CancelInvokes(mb, {}, true);
    }
    // OnDestroy may already have led to the component's destruction. It is owned by go, so while
    // it is alive go is too.
    if (go && IsAlive(c)) {
      auto& v = go->components_;
      auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
      if (it != v.end()) {
        // Moved out before the erase, so the destructor runs only after components_ is consistent
        // again.
        std::unique_ptr<Component> dead = std::move(*it);
        v.erase(it);
      }
    }
    return;
  }
  auto it = s.loose.find(o);
  if (it != s.loose.end()) {
    std::unique_ptr<Object> dead = std::move(it->second);
    s.loose.erase(it);
  }
}

// --- delayed calls -----------------------------------------------------------

void World::AddInvoke(MonoBehaviour* owner, std::string method, float delay, float repeat) {
  std::function<void(Object*)> fn;
  // A missing method leaves fn empty; the error is logged when the call falls due, not here.
  if (const TypeInfo* info = TypeRegistry::Of(*owner))
    if (auto it = info->methods.find(method); it != info->methods.end()) fn = it->second;
  S().invokes.push_back({Ref<MonoBehaviour>(owner), owner, std::move(method),
                         Time::state().time + std::max(0.f, delay), repeat, false, std::move(fn)});
}

// Only marks the entries, since it can be called from inside RunInvokes, whose indexes an erase
// would shift; that function removes them after its pass.
void World::CancelInvokes(const MonoBehaviour* owner, std::string_view method, bool all) {
  for (auto& e : S().invokes)
    if (e.ownerKey == owner && (all || e.method == method)) e.cancelled = true;
}

bool World::HasInvokes(const MonoBehaviour* owner, std::string_view method, bool all) {
  for (auto& e : S().invokes)
    if (!e.cancelled && e.ownerKey == owner && (all || e.method == method)) return true;
  return false;
}

}  // namespace engine
