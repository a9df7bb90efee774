/*
 * Serves asset loads and prefab instantiations as reference-counted operations that finish a set
 * number of frames after the request. A request queues an operation, and Tick counts it down once
 * per frame. Complete then takes a reference on the shared asset, fills in the result and runs the
 * callbacks; waiting on a handle calls Complete at once. The last release of an operation gives
 * its asset reference back, and an asset goes when no operation holds it. All tables sit in one
 * unlocked state object, so calls belong on one thread. A world reset starts a new epoch, which
 * invalidates every older handle.
 */
#include "engine/addressables/Addressables.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace addressables_detail {

// State behind a handle, for both loads and instances. refCount starts at 1 for the requester and
// is separate from the asset's own count: Acquire raises it but takes no further asset reference.
struct Operation {
  enum class Kind { Load, Instantiate };
  Kind kind = Kind::Load;
  int id = 0;
  uint64_t epoch = 0;  // world run it belongs to
  std::string key;
  const std::type_info* type = &typeid(Object);
  // Checks the loaded object's real type. Null means that no check is made.
  bool (*matches)(Object*) = nullptr;

  AsyncOperationStatus status = AsyncOperationStatus::None;
  // Set on failure as well as on success; status tells the two apart.
  bool done = false;
  bool released = false;
  int refCount = 1;
  int framesTotal = 1;
  int framesLeft = 1;
  Ref<Object> result;
  std::string error;
  std::string assetPath;  // set while the operation holds a reference on its asset

  // Instantiation.
  Ref<Transform> parent;
  // A destroyed parent reads as null, just like one never given. This flag keeps the cases apart,
  // so that only the first is warned about.
  bool hadParent = false;
  bool worldSpace = false;
  bool placed = false;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  // When false, the instance never enters the tracked table: ReleaseInstance will not find it, and
  // destroying it by other means does not return the asset reference. Only releasing the handle
  // does.
  bool track = true;

  std::vector<std::pair<int, Callback>> callbacks;
  // Incremented before use, so the first id is 1 and 0 remains free to mean that no callback was
  // added.
  int nextCallback = 0;
};

struct Access {
  static AsyncOperationHandleBase Make(std::shared_ptr<Operation> op) { return AsyncOperationHandleBase(std::move(op)); }
  static const std::shared_ptr<Operation>& Of(const AsyncOperationHandleBase& h) { return h.op_; }
};

}  // namespace addressables_detail

namespace {

using addressables_detail::Access;
using addressables_detail::Operation;
using OpPtr = std::shared_ptr<Operation>;

// One loaded asset, our own copy, shared by every operation that holds it.
struct AssetEntry {
  // Reads as null once the asset is destroyed elsewhere. TakeAsset then loads it again into the
  // same entry and keeps the count.
  Ref<Object> asset;
  // Counts operations, not handles: two loads of one key give 2, and an Acquire on either leaves
  // it at 2.
  int refs = 0;
};

struct State {
  uint64_t epoch = 1;
  int nextId = 1;
  int completionFrames = 1;
  bool catalogRead = false;
  std::unordered_map<std::string, std::string> catalog;
  std::vector<OpPtr> pending;
  std::vector<std::pair<OpPtr, int>> deferred;  // callbacks added after completion
  std::unordered_map<std::string, AssetEntry> assets;
  // Keeps the operation alive even if the caller drops its handle, so an instance can still be
  // released through the object itself.
  std::vector<std::pair<Ref<GameObject>, OpPtr>> tracked;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
State& S() {
  static State s;
  return s;
}

// The gate for nearly every handle call. An operation made in epoch 1 fails here as soon as a
// reset moves the state to epoch 2, even if nobody released it.
bool Valid(const OpPtr& op) { return op && !op->released && op->epoch == S().epoch; }

void DestroyAsset(Object* asset) {
  if (IsAlive(asset)) World::DestroyNow(asset);
}

// Old operations may live on in callers' handles, so they are invalidated through the epoch.
// nextId is not reset and ids go on counting across runs.
void ResetState() {
  State& s = S();
  ++s.epoch;  // every handle of the old run is invalid now
  s.completionFrames = 1;
  s.catalogRead = false;
  s.catalog.clear();
  s.pending.clear();
  s.deferred.clear();
  // The reset destroyed the objects already; only the tables go.
  s.assets.clear();
  s.tracked.clear();
}

void Tick();

void EnsureHooked() {
  // The static initialiser runs once however often requests come in. A second hook would run Tick
  // twice per frame and halve every waiting time.
  static const bool once = [] {
    World::AddHook(World::Phase::PreUpdate, &Tick);
    World::OnReset(&ResetState);
    return true;
  }();
  (void)once;
}

void ReadCatalog() {
  State& s = S();
  if (s.catalogRead) return;
  // Set before reading, so a missing or malformed catalog is not read and reported again for each
  // key. The next attempt comes after a reset.
  s.catalogRead = true;
  std::optional<std::string> text = AssetDatabase::ReadText(Addressables::kCatalogPath);
  if (!text) return;  // no catalog: asset paths are the only keys
  // With exceptions switched off, bad JSON yields a discarded value, which the check below turns
  // into a logged error.
  Json doc = Json::parse(*text, nullptr, false);
  auto entries = doc.is_object() ? doc.find("entries") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || entries == doc.end() || !entries->is_object()) {
    Debug::LogError(std::string("Addressables: the catalog '") + Addressables::kCatalogPath +
                    "' is malformed (expected {\"entries\": {\"key\": \"path\"}}); only asset paths work as keys");
    return;
  }
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    if (!it->is_string()) {
      Debug::LogWarning("Addressables: catalog entry '" + it.key() + "' is not an asset path; skipped");
      continue;
    }
    s.catalog[it.key()] = it->get<std::string>();
  }
}

// The catalog comes first: a key listed there uses its mapped path, and any other key is taken as
// a path itself. A null type is passed on as it is.
std::optional<std::string> Resolve(std::string_view key, const std::type_info* type) {
  if (key.empty()) return std::nullopt;
  ReadCatalog();
  const State& s = S();
  auto it = s.catalog.find(std::string(key));
  const std::string path = it != s.catalog.end() ? it->second : std::string(key);
  return AssetDatabase::Resolve(path, type);
}

AsyncOperationHandleBase Make(const OpPtr& op) { return Access::Make(op); }

void RunCallbacks(const OpPtr& op) {
  std::vector<std::pair<int, addressables_detail::Callback>> run;
  // The list is emptied before the first call. A callback may add another or release the
  // operation, and neither may disturb the loop or make a callback run twice.
  run.swap(op->callbacks);
  const AsyncOperationHandleBase handle = Make(op);
  for (auto& [id, cb] : run) World::Guard([&] { cb(handle); });
}

// Gives one reference back and destroys the asset at zero. With two holders, the first call goes
// from 2 to 1 and stops there.
void DropAsset(const std::string& path) {
  State& s = S();
  auto it = s.assets.find(path);
  if (it == s.assets.end()) return;
  if (--it->second.refs > 0) return;
  Object* asset = it->second.asset.get();
  // The entry goes before the asset does, so code that runs during the destruction cannot find a
  // dying asset in the table. The pointer has to be read first, because erasing invalidates the
  // iterator.
  s.assets.erase(it);
  DestroyAsset(asset);
}

void Fail(const OpPtr& op, std::string message) {
  op->status = AsyncOperationStatus::Failed;
  op->error = std::move(message);
  Debug::LogError("Addressables: " + op->error);
}

// Loads (or shares) the asset of the operation's key and takes one reference on it.
Object* TakeAsset(const OpPtr& op) {
  if (op->key.empty()) {
    Fail(op, "invalid key: the key is empty");
    return nullptr;
  }
  std::optional<std::string> path = Resolve(op->key, op->type);
  if (!path) {
    Fail(op, "no asset for key '" + op->key + "' (unknown key)");
    return nullptr;
  }
  State& s = S();
  // Creates an empty entry for a new path. The failure branches below must therefore erase it when
  // nobody holds it, while an entry with holders has to stay.
  AssetEntry& entry = s.assets[*path];
  Object* asset = entry.asset.get();
  if (!asset) {
    asset = AssetDatabase::LoadUncached(*path, op->type);
    entry.asset = asset;
  }
  if (!asset) {
    if (entry.refs == 0) s.assets.erase(*path);
    Fail(op, "the asset '" + *path + "' for key '" + op->key + "' could not be loaded");
    return nullptr;
  }
  if (op->matches && !op->matches(asset)) {
    // Copied now, since the asset may be destroyed before the message is built.
    const std::string kind(asset->typeName());
    // An asset that other operations hold survives a request with the wrong type. One loaded just
    // for this request is thrown away.
    if (entry.refs == 0) {
      s.assets.erase(*path);
      DestroyAsset(asset);
    }
    Fail(op, "the asset '" + *path + "' for key '" + op->key + "' is a " + kind + ", not the type asked for");
    return nullptr;
  }
  // Counted only after all checks have passed. The path stored next marks that this operation owes
  // the reference back, so a failed operation returns nothing on release.
  ++entry.refs;
  op->assetPath = *path;
  return asset;
}

void Complete(const OpPtr& op) {
  if (op->done || !Valid(op)) return;
  // Set before any work, because instantiating and the callbacks can run code that waits on this
  // same handle. Such a nested call returns at the top and does not take the asset twice.
  op->done = true;
  if (Object* asset = TakeAsset(op)) {
    if (op->kind == Operation::Kind::Load) {
      op->result = asset;
      op->status = AsyncOperationStatus::Succeeded;
    } else {
      // This cast needs the IsGameObject check that RequestInstance passes along and TakeAsset has
      // already applied.
      auto* prefab = static_cast<GameObject*>(asset);
      Transform* parent = op->parent.get();
      if (op->hadParent && !parent)
        Debug::LogWarning("Addressables: the parent for '" + op->key +
                          "' was destroyed before the instance arrived; the instance is placed at the scene root");
      GameObject* instance = op->placed ? Object::Instantiate(prefab, op->position, op->rotation, parent)
                                        : Object::Instantiate(prefab, parent, op->worldSpace);
      if (instance) {
        op->result = instance;
        op->status = AsyncOperationStatus::Succeeded;
        if (op->track) S().tracked.emplace_back(instance, op);
      } else {
        // No instance exists to carry the reference, so it goes back at once. Clearing the path
        // keeps the later release from returning it a second time.
        DropAsset(op->assetPath);
        op->assetPath.clear();
        Fail(op, "instantiating '" + op->key + "' failed");
      }
    }
  }
  // Reached after failures too, so a waiting caller hears of every outcome and has to look at the
  // status.
  RunCallbacks(op);
}

void FinalRelease(const OpPtr& op) {
  State& s = S();
  // Marked first, so that anything run by the steps below already sees an invalid handle and
  // cannot release it again.
  op->released = true;
  op->callbacks.clear();
  // The entry leaves the table before the instance is destroyed; otherwise Tick would find a dead
  // instance and release it once more.
  std::erase_if(s.tracked, [&](const auto& t) { return t.second == op; });
  if (op->kind == Operation::Kind::Instantiate)
    if (Object* instance = op->result.get()) Object::Destroy(instance);
  op->result = nullptr;
  if (!op->assetPath.empty()) {
    // The path is moved out and the field cleared before the drop, so the reference can be given
    // back only once.
    const std::string path = std::move(op->assetPath);
    op->assetPath.clear();
    DropAsset(path);
  }
}

void RunDeferred(const OpPtr& op, int id) {
  if (!Valid(op)) return;
  // Looked up by id because the callback may have been removed since it was queued.
  auto it = std::find_if(op->callbacks.begin(), op->callbacks.end(), [id](const auto& c) { return c.first == id; });
  if (it == op->callbacks.end()) return;  // removed meanwhile
  // Taken out of the list before the call, as the callback itself may add or remove entries.
  addressables_detail::Callback cb = std::move(it->second);
  op->callbacks.erase(it);
  const AsyncOperationHandleBase handle = Make(op);
  World::Guard([&] { cb(handle); });
}

// Runs before the world's update in each frame: first due operations, then late callbacks, then
// instances that were destroyed without a release.
void Tick() {
  State& s = S();
  if (!s.pending.empty()) {
    // Requests made during this pass wait for the next frame.
    std::vector<OpPtr> batch = s.pending;
    // With completionFrames 3, framesLeft goes 2, 1, 0 and the operation completes on the third
    // pass. Operations finished early by a wait, or released meanwhile, are skipped.
    for (const OpPtr& op : batch)
      if (Valid(op) && !op->done && --op->framesLeft <= 0) Complete(op);
    std::erase_if(s.pending, [](const OpPtr& op) { return op->done || !Valid(op); });
  }
  if (!s.deferred.empty()) {
    std::vector<std::pair<OpPtr, int>> batch;
    // Swapped out so that a callback which adds another to a finished operation queues it for the
    // next frame and does not extend this loop.
    batch.swap(s.deferred);
    for (auto& [op, id] : batch) RunDeferred(op, id);
  }
  if (!s.tracked.empty()) {
    // Instances destroyed by other means give their asset reference back.
    std::vector<OpPtr> gone;
    for (auto& [instance, op] : s.tracked)
      if (!instance) gone.push_back(op);
    // The operations were collected first because FinalRelease erases from the tracked table. It
    // ignores refCount: once the instance is gone, extra acquired references no longer hold the
    // asset.
    for (const OpPtr& op : gone)
      if (Valid(op)) FinalRelease(op);
  }
}

// Does not check the key. An empty or unknown one still gets a valid handle and fails when the
// operation completes, so callers see errors in one place.
OpPtr NewOperation(Operation::Kind kind, std::string_view key, const std::type_info& type, bool (*matches)(Object*)) {
  EnsureHooked();
  State& s = S();
  auto op = std::make_shared<Operation>();
  op->kind = kind;
  op->id = s.nextId++;
  if (s.nextId <= 0) s.nextId = 1;
  op->epoch = s.epoch;
  op->key = std::string(key);
  op->type = &type;
  op->matches = matches;
  // Each operation keeps its own count, so changing completionFrames later affects new requests
  // only. The total stays for the progress calculation.
  op->framesTotal = op->framesLeft = s.completionFrames;
  s.pending.push_back(op);
  return op;
}

bool IsGameObject(Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; }

AsyncOperationHandle<GameObject> RequestInstance(std::string_view key, Transform* parent, bool worldSpace,
                                                 const Vector3* position, const Quaternion* rotation, bool track) {
  OpPtr op = NewOperation(Operation::Kind::Instantiate, key, typeid(GameObject), &IsGameObject);
  op->parent = parent;
  op->hadParent = parent != nullptr;
  op->worldSpace = worldSpace;
  op->track = track;
  // The values are copied because the pointers refer to the caller's arguments, which may be gone
  // when the operation completes frames later.
  if (position && rotation) {
    op->placed = true;
    op->position = *position;
    op->rotation = *rotation;
  }
  return AsyncOperationHandle<GameObject>(Make(op));
}

}  // namespace

namespace addressables_detail {

// Returns the id for RemoveCompleted, or 0 if the handle is invalid. On a finished operation the
// callback is queued, so it never runs inside this call.
int AddCompleted(const std::shared_ptr<Operation>& op, Callback cb) {
  if (!Valid(op)) {
    Debug::LogError("Addressables: Completed on an invalid operation handle; the callback is dropped");
    return 0;
  }
  const int id = ++op->nextCallback;
  op->callbacks.emplace_back(id, std::move(cb));
  if (op->done) S().deferred.emplace_back(op, id);  // runs in the next frame's pass
  return id;
}

// Also accepts released operations. A deferred entry for the id may remain, but RunDeferred then
// finds no callback and does nothing.
void RemoveCompleted(const std::shared_ptr<Operation>& op, int id) {
  if (!op) return;
  std::erase_if(op->callbacks, [id](const auto& c) { return c.first == id; });
}

}  // namespace addressables_detail

// --- handles --------------------------------------------------------------

bool AsyncOperationHandleBase::IsValid() const { return Valid(op_); }

// A pending operation reports None too, so this value alone does not tell it from an invalid
// handle; IsValid does.
AsyncOperationStatus AsyncOperationHandleBase::Status() const {
  return Valid(op_) ? op_->status : AsyncOperationStatus::None;
}

bool AsyncOperationHandleBase::IsDone() const { return Valid(op_) && op_->done; }

float AsyncOperationHandleBase::PercentComplete() const {
  if (!Valid(op_)) return 0.f;
  // Tested before the frames, since a wait can finish an operation with frames left. Otherwise 4
  // frames in total with 1 left give (4 - 1) / 4 = 0.75.
  if (op_->done) return 1.f;
  const int total = std::max(1, op_->framesTotal);
  return static_cast<float>(total - std::max(0, op_->framesLeft)) / static_cast<float>(total);
}

std::string AsyncOperationHandleBase::OperationException() const { return Valid(op_) ? op_->error : std::string(); }

// Works without the validity check, so a released handle can still be named in messages.
std::string AsyncOperationHandleBase::DebugName() const { return op_ ? op_->key : std::string(); }

void AsyncOperationHandleBase::Acquire() const {
  if (!Valid(op_)) {
    Debug::LogError("Addressables: Acquire on an invalid operation handle");
    return;
  }
  ++op_->refCount;
}

int AsyncOperationHandleBase::GetHashCode() const { return Valid(op_) ? op_->id : 0; }

Object* AsyncOperationHandleBase::ResultObject() const { return Valid(op_) ? op_->result.get() : nullptr; }

Object* AsyncOperationHandleBase::WaitForCompletionObject() const {
  if (!Valid(op_)) {
    Debug::LogError("Addressables: WaitForCompletion on an invalid operation handle");
    return nullptr;
  }
  // Completes on the spot whatever the frames left, and runs the callbacks before returning. If
  // one of them releases the handle, the result below is null.
  if (!op_->done) Complete(op_);
  return ResultObject();
}

// --- Addressables -----------------------------------------------------------

AsyncOperationHandleBase Addressables::RequestLoad(std::string_view key, const std::type_info& type,
                                                   bool (*matches)(Object*)) {
  return Make(NewOperation(Operation::Kind::Load, key, type, matches));
}

AsyncOperationHandle<GameObject> Addressables::InstantiateAsync(std::string_view key, Transform* parent,
                                                                bool instantiateInWorldSpace, bool trackHandle) {
  return RequestInstance(key, parent, instantiateInWorldSpace, nullptr, nullptr, trackHandle);
}

AsyncOperationHandle<GameObject> Addressables::InstantiateAsync(std::string_view key, const Vector3& position,
                                                                const Quaternion& rotation, Transform* parent,
                                                                bool trackHandle) {
  // The world-space flag is passed as false but has no effect here, because a placed instance
  // takes the other Instantiate overload.
  return RequestInstance(key, parent, false, &position, &rotation, trackHandle);
}

AsyncOperationHandle<GameObject> Addressables::InstantiateAsync(const AssetReference& reference, Transform* parent,
                                                                bool instantiateInWorldSpace, bool trackHandle) {
  return InstantiateAsync(std::string_view(reference.RuntimeKey()), parent, instantiateInWorldSpace, trackHandle);
}

AsyncOperationHandle<GameObject> Addressables::InstantiateAsync(const AssetReference& reference,
                                                                const Vector3& position, const Quaternion& rotation,
                                                                Transform* parent, bool trackHandle) {
  return InstantiateAsync(std::string_view(reference.RuntimeKey()), position, rotation, parent, trackHandle);
}

void Addressables::Release(const AsyncOperationHandleBase& handle) {
  const OpPtr& op = Access::Of(handle);
  if (!Valid(op)) {
    Debug::LogError("Addressables: attempting to release an invalid operation handle (released already, or never "
                    "set); nothing is done");
    return;
  }
  // One Acquire on top makes the count 2, so the first release leaves 1 and changes nothing else.
  // A pending operation released to zero is discarded by the next Tick and never loads.
  if (--op->refCount > 0) return;
  FinalRelease(op);
}

bool Addressables::ReleaseInstance(GameObject* instance) {
  if (!IsAlive(instance)) {
    Debug::LogWarning("Addressables: ReleaseInstance of a null or destroyed object");
    return false;
  }
  State& s = S();
  auto it = std::find_if(s.tracked.begin(), s.tracked.end(),
                         [instance](const auto& t) { return t.first.get() == instance; });
  if (it == s.tracked.end()) {
    Debug::LogWarning("Addressables: ReleaseInstance of '" + instance->name() +
                      "', which Addressables did not instantiate; it is left alone");
    return false;
  }
  // Make copies the shared pointer into a temporary handle. Passing a reference into the table
  // would fail, as FinalRelease erases that very entry.
  Release(Access::Make(it->second));  // with references acquired on top, the instance stays until the last
  return true;
}

// Also false for a live instance that was requested without tracking.
bool Addressables::IsTrackedInstance(const GameObject* instance) {
  if (!IsAlive(instance)) return false;
  const State& s = S();
  return std::any_of(s.tracked.begin(), s.tracked.end(), [instance](const auto& t) { return t.first.get() == instance; });
}

int Addressables::completionFrames() { return S().completionFrames; }

void Addressables::set_completionFrames(int frames) {
  if (frames < 1) {
    Debug::LogWarning("Addressables: completionFrames must be at least 1; using 1");
    frames = 1;
  }
  S().completionFrames = frames;
}

// Uses the same lookup as a request but names no type and loads nothing.
std::optional<std::string> Addressables::ResolveKey(std::string_view key) { return Resolve(key, nullptr); }

// --- AssetReference -----------------------------------------------------------

void AssetReference::ReleaseAsset() {
  if (!handle_.IsValid()) {
    Debug::LogWarning("AssetReference '" + guid_ + "': cannot release an asset that is not loaded");
    // The stale handle is replaced as well, so both paths leave the reference empty and a second
    // call only warns.
    handle_ = AsyncOperationHandle<>();
    return;
  }
  Addressables::Release(handle_);
  handle_ = AsyncOperationHandle<>();
}

}  // namespace engine
