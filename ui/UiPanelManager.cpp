/*
 * Creates panels from a configuration map and decides which of them are visible as they open and
 * close. Initialize fills the registry of created panels; Open shows one of them and appends it to
 * the open list, whose last entry counts as the top. The handlers that Open attaches bring
 * closing, showing and hiding back here, where ReShowAfterClose picks the panel that returns.
 * Panel calls can re-enter the manager, so loops that hide panels run over copies of the list.
 * Initialize must come before Open, which ignores ids absent from the configuration.
 */
#include "ui/UiPanelManager.h"

#include <algorithm>
#include <utility>

#include "core/PlatformContext.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "ui/UiPanelIds.h"
#include "ui/UiScreen.h"

namespace game {

void UiPanelManager::Initialize(const ServiceArgs& args) {
  // The pointer form of any_cast gives null for another type instead of throwing, so the argument
  // must hold exactly a PanelMap.
  const PanelMap* config = args.empty() ? nullptr : std::any_cast<PanelMap>(&args.front());
  if (!config) {
    engine::Debug::LogError("UiPanelManager.Initialize: no panel configuration was given; no panel is created");
    // With an empty configuration each later Open stops at its first lookup; panels already
    // created stay registered.
    config_.clear();
    return;
  }
  config_ = *config;
  for (const auto& [id, entry] : config_) {
    if (id == UiPanelIds::NeverSpawned) continue;
    // A panel that outlived an earlier start is reused with the new options instead of being
    // cloned again. An entry whose panel is gone reads as null and falls through to Spawn, which
    // overwrites it.
    auto it = registry_.find(id);
    if (IUiPanel* kept = it != registry_.end() ? it->second.get() : nullptr) {
      kept->SetOptions(entry.options());
      OpenOrHide(id, kept);
      continue;
    }
    Spawn(id, entry);
  }
}

void UiPanelManager::Spawn(int id, const PanelPrefabEntry& entry) {
  engine::GameObject* prefab = entry.GetPrefab(PlatformContext::Instance().Variant());
  // An entry without a prefab for this variant is skipped without an error; a later Open of the id
  // logs that the panel was not created.
  if (!engine::IsAlive(prefab)) return;
  engine::GameObject* clone = engine::Object::Instantiate(prefab);
  IUiPanel* panel = clone ? clone->GetComponent<IUiPanel>() : nullptr;
  if (!panel) {
    engine::Debug::LogError("UiPanelManager: the prefab of panel " + std::to_string(id) + " ('" + prefab->name() +
                            "') carries no panel; it is not registered");
    if (clone) engine::Object::Destroy(clone);
    return;
  }
  // The options are set before OnSpawned so that the hook can rely on them, and the registry entry
  // must exist before OpenOrHide, because Open looks the panel up by id.
  panel->SetOptions(entry.options());
  panel->OnSpawned();
  registry_[id] = panel;
  OpenOrHide(id, panel);
  // Opening may already have destroyed the clone, hence the second alive check.
  if (!panel->SceneBound() && engine::IsAlive(clone)) engine::Object::DontDestroyOnLoad(clone);
}

// A panel whose Hide returns false cannot start hidden, so it goes through Open and gets its
// handlers and a place in the open list.
void UiPanelManager::OpenOrHide(int id, IUiPanel* panel) {
  if (panel->OpensAtStart()) {
    Open(id);
  } else if (!panel->Hide()) {
    Open(id);
  }
}

bool UiPanelManager::CanStand(IUiPanel* a, IUiPanel* b) {
  if (!a || a->KeepOpen() || a == b || !a->IsVisible()) return true;
  // A smaller number wins and a tie loses: priority 1 stands against a visible 2, but 2 does not
  // stand against another visible 2.
  return b->Priority() < a->Priority();
}

void UiPanelManager::Open(int id, std::any payload, const ServiceArgs& args) {
  auto entry = config_.find(id);
  if (entry == config_.end()) {
    engine::Debug::Log("ui: no panel is configured under id " + std::to_string(id) + "; nothing opens");
    return;
  }
  // A configured panel that was never created opens nothing and hides nothing.
  const bool listed = std::any_of(open_.begin(), open_.end(), [id](const OpenPair& e) { return e.first == id && e.second; });
  if (!listed && !TryGetPanel(id)) {
    engine::Debug::Log("ui: panel " + std::to_string(id) + " is configured but was not created; nothing opens");
    return;
  }
  {
    const auto* text = std::any_cast<std::string>(&payload);
    engine::Debug::Log("ui: open panel " + std::to_string(id) + (text ? " \"" + *text + "\"" : std::string()));
  }
  const int priority = entry->second.Priority();
  // Hidden panels stay listed: they come back when the panel above them closes.
  const std::vector<OpenPair> snapshot = open_;
  // Opening at priority 2 hides open panels of priority 2 and 3 and leaves one of priority 1
  // visible.
  for (const auto& [openId, ref] : snapshot)
    if (IUiPanel* p = ref.get(); p && !p->IsDestroyed() && p->Priority() >= priority) p->Hide();

  // A listed panel that can stand is shown in place, keeping its position and its handlers. If it
  // is blocked, it goes on to the code below and is appended again, which is how an id comes to be
  // listed twice.
  auto found = std::find_if(open_.begin(), open_.end(), [id](const OpenPair& e) { return e.first == id; });
  if (found != open_.end()) {
    IUiPanel* panel = found->second.get();
    IUiPanel* top = open_.back().second.get();
    if (panel && CanStand(top, panel)) {
      panel->Show(payload, args);
      return;
    }
  }

  auto registered = registry_.find(id);
  IUiPanel* panel = registered != registry_.end() ? registered->second.get() : nullptr;
  if (!panel) return;
  // The handlers hold a reference instead of a bare this, so a panel that outlives the manager
  // calls into nothing.
  const engine::Ref<UiPanelManager> self(this);
  panel->set_Closed([self](IUiPanel* p) {
    if (UiPanelManager* m = self.get()) m->OnPanelClosed(p);
  });
  panel->set_Shown([self](IUiPanel* p) {
    if (UiPanelManager* m = self.get()) m->OnPanelShown(p);
  });
  panel->set_Hidden([self](IUiPanel* p) {
    if (UiPanelManager* m = self.get()) m->OnPanelHidden(p);
  });
  const engine::Ref<IUiPanel> top = open_.empty() ? engine::Ref<IUiPanel>() : open_.back().second;
  const engine::Ref<IUiPanel> keep(panel);
  // Shown once: a panel that stands shows with its payload; one that waits takes the payload and
  // stays hidden until the re-show rule brings it back.
  if (!CanStand(top.get(), panel)) {
    panel->SetPayload(payload, args);
    if (IUiPanel* p = keep.get()) p->Hide();
    open_.emplace_back(id, keep);
    return;
  }
  // The panel is not listed yet while Show runs, so OnPanelClosed recognizes it through this
  // record. Show may open another panel; the outer record is put back afterwards so that nested
  // opens do not mix.
  Opening opening{panel, false};
  Opening* outer = std::exchange(opening_, &opening);
  panel->Show(payload, args);
  opening_ = outer;
  // Show may have destroyed the panel; the reference then reads as null and nothing is listed.
  IUiPanel* shown = keep.get();
  if (!shown) return;
  // A panel that closed itself while it was being shown ends closed: hidden and not listed.
  if (opening.closed && shown->Hide()) {
    ReShowAfterClose();
    return;
  }
  open_.emplace_back(id, keep);
}

void UiPanelManager::OnPanelClosed(IUiPanel* panel) {
  if (!panel) return;
  auto it = std::find_if(open_.begin(), open_.end(), [panel](const OpenPair& e) { return e.second.get() == panel; });
  if (it == open_.end() && opening_ && opening_->panel == panel) {
    opening_->closed = true;  // finished by Open once the show returns
    return;
  }
  // A panel that refuses to hide stays listed, but the re-show rule runs either way.
  if (it != open_.end() && it->second->Hide()) open_.erase(it);
  ReShowAfterClose();
}

bool UiPanelManager::IsPreferred(const IUiPanel* panel) { return dynamic_cast<const UiScreen*>(panel) != nullptr; }

void UiPanelManager::ReShowAfterClose() {
  // Dead references go first, because the loops below use the panels without a null check.
  std::erase_if(open_, [](const OpenPair& e) { return !e.second; });
  if (open_.empty()) return;
  // The candidate: the last open screen, else the last open panel.
  IUiPanel* candidate = open_.back().second.get();
  for (auto r = open_.rbegin(); r != open_.rend(); ++r)
    if (IsPreferred(r->second.get())) {
      candidate = r->second.get();
      break;
    }
  // Looks from the top for a visible panel that ranks at least as high as the candidate. With a
  // candidate of priority 3 and a visible panel of priority 2, the candidate keeps waiting, unless
  // that panel is marked KeepOpen. The candidate can find itself here, which CanStand allows.
  IUiPanel* blocker = nullptr;
  for (auto r = open_.rbegin(); r != open_.rend(); ++r) {
    IUiPanel* p = r->second.get();
    if (p->Priority() <= candidate->Priority() && p->IsVisible()) {
      blocker = p;
      break;
    }
  }
  if (!CanStand(blocker, candidate)) return;
  if (candidate->IsVisible() && !candidate->KeepOpen()) return;
  candidate->Show();
}

void UiPanelManager::OnPanelShown(IUiPanel* panel) {
  for (const auto& [id, ref] : open_)
    if (IUiPanel* p = ref.get(); p && p != panel) p->DisableInteraction();
}

void UiPanelManager::OnPanelHidden(IUiPanel*) {
  for (const auto& [id, ref] : open_)
    if (IUiPanel* p = ref.get()) p->EnableInteraction();
}

void UiPanelManager::CloseAll() {
  const std::vector<OpenPair> snapshot = open_;
  for (const auto& [id, ref] : snapshot)
    if (IUiPanel* p = ref.get(); p && !p->IsDestroyed()) p->Hide();
  open_.clear();
  // Panels that are not scene-bound remain registered, so the next Initialize finds and reuses
  // them.
  std::erase_if(registry_, [](const auto& e) {
    const IUiPanel* p = e.second.get();
    return !p || p->SceneBound();
  });
}

IUiPanel* UiPanelManager::TryGetPanel(int id) {
  auto it = registry_.find(id);
  return it != registry_.end() ? it->second.get() : nullptr;
}

IUiPanel* UiPanelManager::GetOpenPanel(int id) {
  // The first entry decides: if its panel is gone the result is null, even when the id is listed
  // again later.
  for (const auto& [openId, ref] : open_)
    if (openId == id) return ref.get();
  return nullptr;
}

std::vector<int> UiPanelManager::openIds() const {
  std::vector<int> ids;
  for (const auto& [id, ref] : open_) ids.push_back(id);
  return ids;
}

}  // namespace game
