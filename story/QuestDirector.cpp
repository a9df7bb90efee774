/*
 * Builds the current level's quests and keeps the required-quest state in step with them.
 * Initialize disposes the old quests, finds the level's entry and creates its quests in order,
 * each with a callback into OnQuestStateChanged. From then on each change is logged, relayed to
 * listeners, and either reported as a lost level or used to check whether required quests are
 * still pending. The director owns the quests, and their callbacks hold a plain pointer to it, so
 * they are disposed before it goes.
 */
#include "story/QuestDirector.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "core/LevelUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "story/QuestClassRegistry.h"

namespace game {

namespace {

// Each change goes to the log with the name the player reads.
engine::Task<> LogStateChange(QuestStateStruct s) {
  // s is a copy because the coroutine can suspend here and outlive the reference the director was
  // handed. The log line may therefore come later than the change it tells of.
  const std::string name = co_await s.GetTextAsync();
  engine::Debug::Log("quest \"" + name + "\": " + QuestStateName(s.State));
}

}  // namespace

void QuestDirector::Initialize(const ServiceArgs&) { BuildLevelQuests(); }

bool QuestDirector::IsEnabled() {
  const QuestsOnLevelsSettings* s = settings_.get();
  return s && s->Enabled;
}

void QuestDirector::BuildLevelQuests() {
  // Stays false throughout the build and after one that stopped, so IsBuilt does not answer for
  // the previous level.
  isBuilt_ = false;
  DisposeQuests();
  // Whatever the last level left pending is gone with its quests: a level without an entry must not
  // keep its exit shut.
  requiredState_ = kRequiredDone;
  if (!settings_ && !warnedNoSettings_) {
    warnedNoSettings_ = true;
    engine::Debug::LogWarning("quests: the director has no QuestsOnLevelsSettings; quests are off");
  }
  if (!IsEnabled()) return;
  if (FindLevelEntry()) isBuilt_ = true;
}

void QuestDirector::DisposeQuests() {
  // Moved out first: a quest disposing must not find itself in a list being walked.
  std::vector<std::unique_ptr<IQuest>> old = std::move(quests_);
  quests_.clear();
  // quests_ is already empty here, so a change raised during a Dispose makes CheckRequiredDone
  // return at once.
  for (const auto& quest : old) quest->Dispose();
}

bool QuestDirector::FindLevelEntry() {
  const int level = LevelUtility::CurrentLevelNumber();
  for (const LevelQuestsEntry& entry : settings_->Levels) {
    // The first enabled entry for the level decides; later ones for the same level are not looked
    // at.
    if (!entry.Enabled() || entry.LevelNumber() != level) continue;
    return CreateQuests(entry.Quests(), level);
  }
  engine::Debug::Log("quests: level " + std::to_string(level) + " built, no quests");
  // Having no entry counts as a finished build with no quests, not as a fault.
  return true;
}

bool QuestDirector::CreateQuests(const std::vector<const ILevelQuestItem*>& items, int level) {
  // Definitions are gathered and checked before any quest is made, so one missing definition
  // leaves the level without quests.
  std::vector<const QuestDefinition*> ordered;
  ordered.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const QuestDefinition* d = items[i] ? items[i]->Definition() : nullptr;
    if (!d) {
      engine::Debug::LogError("quests: level " + std::to_string(level) + ": quest item " + std::to_string(i) +
                              " has no definition; no quest is built");
      return false;
    }
    ordered.push_back(d);
  }
  // Puts main quests last and keeps the authored order within both groups: main A, B, main C, D
  // becomes B, D, A, C.
  std::stable_partition(ordered.begin(), ordered.end(), [](const QuestDefinition* d) { return !d->IsMain; });

  bool required = false;
  for (const QuestDefinition* definition : ordered) {
    const std::string className = definition->GetClassName(level);
    std::unique_ptr<IQuest> quest;
    // An installed factory replaces the registry entirely; a name it does not know is not looked
    // up there.
    if (questFactory_) quest = questFactory_(className);
    else if (const QuestClassEntry* entry = QuestClassRegistry::Find(className)) quest = QuestClassRegistry::Create(*entry);
    if (!quest) {
      engine::Debug::LogError("quests: level " + std::to_string(level) + ": no quest class '" + className +
                              "' (quest '" + definition->TranslateKey + "'); the build stops there");
      return false;
    }
    IQuest* q = quest.get();
    // The quest joins quests_ only after Init, so a change raised inside Init is checked against
    // the earlier quests alone. The state set after the loop takes in all of them.
    q->Init(*definition, [this](const QuestStateStruct& s) { OnQuestStateChanged(s); });
    quests_.push_back(std::move(quest));
    // Asked after Init, since the quest takes its required flag from the definition there.
    required = q->IsRequiredPending() || required;
  }
  requiredState_ = required ? kRequiredPending : kRequiredDone;
  GameplayEventHub::RequiredQuestsState.Raise(requiredState_);
  engine::Debug::Log("quests: level " + std::to_string(level) + " built, " + std::to_string(quests_.size()) +
                     " quests, " + (required ? "required pending" : "nothing required"));
  return true;
}

void QuestDirector::OnQuestStateChanged(const QuestStateStruct& s) {
  engine::Forget(LogStateChange(s));
  questStateChanged_.Invoke(s);
  if (s.RequiredFailed) {
    GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
    // A failed required quest still counts as pending, so there is nothing to check.
    return;
  }
  CheckRequiredDone();
}

bool QuestDirector::AnyRequiredPending() const {
  return std::any_of(quests_.begin(), quests_.end(), [](const auto& q) { return q->IsRequiredPending(); });
}

void QuestDirector::CheckRequiredDone() {
  // Past this line done is raised on each change, even if it was already published; wasPending
  // limits only the log line to the real transition.
  if (quests_.empty() || AnyRequiredPending()) return;
  const bool wasPending = requiredState_ == kRequiredPending;
  // Published before the field changes: a listener reading RequiredState in its handler sees the old value.
  GameplayEventHub::RequiredQuestsState.Raise(kRequiredDone);
  requiredState_ = kRequiredDone;
  if (wasPending) engine::Debug::Log("quests: required quests done");
}

void QuestDirector::Serialize(engine::Archive& a) { a("Settings", settings_); }

void QuestDirector::OnDestroy() { DisposeQuests(); }

}  // namespace game
