/*
 * Keeps a process-wide list of enabled cameras and runs each one's pipeline after LateUpdate.
 * OnEnable adds a camera to the list and OnDisable blanks its entry; blank entries are erased only
 * outside the frame's pass. A run hands one CameraState through Body, Aim and Noise, in each the
 * stage components first and then the extensions, and ends with Finalize, which goes to extensions
 * alone. The result is published at the end, so a callback that reads State() still gets the
 * previous one.
 */
#include "engine/cinemachine/CinemachineVirtualCamera.h"

#include <algorithm>

#include "engine/cinemachine/CinemachineExtension.h"
#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Registry {
  std::vector<Ref<CinemachineVirtualCamera>> items;
  // Set while UpdateAll walks items; Compact then leaves the list alone, so the indices stay
  // valid.
  bool iterating = false;
};

Registry& R() {
  static Registry r;
  return r;
}

void Compact() {
  if (!R().iterating) std::erase_if(R().items, [](const Ref<CinemachineVirtualCamera>& c) { return !c; });
}

void UpdateAll() {
  Registry& r = R();
  r.iterating = true;
  const float dt = Time::deltaTime();
  // The count is taken up front, so a camera enabled by a callback waits for the next frame; the
  // second bound covers a reset that empties the list midway.
  const size_t n = r.items.size();
  for (size_t i = 0; i < n && i < r.items.size(); ++i)
    if (CinemachineVirtualCamera* cam = r.items[i].get()) World::Guard([&] { cam->InternalUpdateCameraState(dt); });
  r.iterating = false;
  Compact();
}

void Track(CinemachineVirtualCamera* cam) {
  static const bool once = [] {
    World::AddHook(World::Phase::PostLateUpdate, [] { UpdateAll(); });
    World::OnReset([] { R().items.clear(); });
    return true;
  }();
  (void)once;
  // An equal address is not enough: the entry of a destroyed camera may hold the address a new one
  // now has, so the reference must also be live.
  for (auto& r : R().items)
    if (r.getUnchecked() == cam && r) return;
  R().items.emplace_back(cam);
}

void Untrack(CinemachineVirtualCamera* cam) {
  for (auto& r : R().items)
    if (r.getUnchecked() == cam) r = nullptr;
  Compact();
}

}  // namespace

CinemachineVirtualCamera* CinemachineExtension::VirtualCamera() const {
  return GetComponent<CinemachineVirtualCamera>();
}

CinemachineComponentBase* CinemachineVirtualCamera::GetCinemachineComponent(CinemachineCore::Stage stage) const {
  // Takes the first match in component order, enabled or not, whereas RunStage skips disabled
  // ones.
  for (CinemachineComponentBase* c : GetComponents<CinemachineComponentBase>())
    if (c->Stage() == stage) return c;
  return nullptr;
}

void CinemachineVirtualCamera::InternalUpdateCameraState(float deltaTime) {
  CameraState state;
  if (Transform* t = transform()) {
    state.RawPosition = t->position();
    state.RawOrientation = t->rotation();
  }
  state.Lens = m_Lens;
  RunStage(CinemachineCore::Stage::Body, state, deltaTime);
  RunStage(CinemachineCore::Stage::Aim, state, deltaTime);
  RunStage(CinemachineCore::Stage::Noise, state, deltaTime);
  InvokeExtensions(CinemachineCore::Stage::Finalize, state, deltaTime);
  state_ = state;
  ++updateCount_;
}

// The camera's own components, looked at every frame: walked by index (a callback may add a
// component; removals wait for the frame's end), so a frame allocates no list.
template <class T, class F>
static void ForEachOwnComponent(const GameObject* go, F&& f) {
  if (!go) return;
  const auto& all = go->components();
  for (size_t i = 0; i < all.size(); ++i)
    if (auto* c = dynamic_cast<T*>(all[i].get())) f(c);
}

void CinemachineVirtualCamera::RunStage(CinemachineCore::Stage stage, CameraState& state, float deltaTime) {
  // Runs every enabled component of the stage, not just the first. Each call has its own guard, so
  // one that throws stops neither the others nor the extensions.
  ForEachOwnComponent<CinemachineComponentBase>(gameObject(), [&](CinemachineComponentBase* c) {
    if (c->Stage() == stage && c->enabled()) World::Guard([&] { c->MutateCameraState(state, deltaTime); });
  });
  InvokeExtensions(stage, state, deltaTime);
}

void CinemachineVirtualCamera::InvokeExtensions(CinemachineCore::Stage stage, CameraState& state, float deltaTime) {
  ForEachOwnComponent<CinemachineExtension>(gameObject(), [&](CinemachineExtension* e) {
    if (e->enabled()) World::Guard([&] { e->PostPipelineStageCallback(this, stage, state, deltaTime); });
  });
}

std::vector<CinemachineVirtualCamera*> CinemachineVirtualCamera::AllCameras() {
  std::vector<CinemachineVirtualCamera*> out;
  for (auto& r : R().items)
    if (CinemachineVirtualCamera* c = r.get()) out.push_back(c);
  return out;
}

void CinemachineVirtualCamera::Serialize(Archive& a) {
  a("m_Priority", m_Priority);
  a("m_Follow", follow_);
  a("m_LookAt", lookAt_);
  a("m_Lens", m_Lens);
}

void CinemachineVirtualCamera::OnEnable() {
  if (Transform* t = transform()) {
    state_.RawPosition = t->position();
    state_.RawOrientation = t->rotation();
  }
  state_.Lens = m_Lens;
  Track(this);
}

void CinemachineVirtualCamera::OnDisable() { Untrack(this); }

}  // namespace engine
