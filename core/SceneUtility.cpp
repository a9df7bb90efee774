/*
 * Small stateless helpers around the active scene's build index and text resources, plus one
 * random generator shared by all callers.
 */
#include "core/SceneUtility.h"

#include <chrono>

#include "core/SceneId.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/SceneManager.h"

namespace game {

namespace {

int TickCountMilliseconds() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Going through unsigned keeps the low 32 bits: 4294967297 ms becomes 1, and 2147483648 ms turns
  // negative.
  return static_cast<int>(static_cast<unsigned int>(ms.count()));  // wraps as a tick count does
}

engine::SystemRandom& RandomSlot() {
  // Built on the first call and seeded with the clock at that moment.
  static engine::SystemRandom random(TickCountMilliseconds());
  return random;
}

int ActiveBuildIndex() { return engine::SceneManager::GetActiveScene().buildIndex(); }

}  // namespace

void SceneUtility::SetTargetFrameRate() { engine::Application::set_targetFrameRate(kTargetFrameRate); }

// The first matching limit wins, so the order matters: 23 gives 0, 24 gives 1, 38 gives 2, 40
// gives 3 and 41 gives 4.
int SceneUtility::MusicZoneOfBuildIndex(int b) {
  if (b < 4) return 5;
  if (b < 24) return 0;
  if (b < 34) return 1;
  if (b < 39) return 2;
  if (b <= 40) return 3;
  return 4;
}

int SceneUtility::MusicZoneOfActiveScene() { return MusicZoneOfBuildIndex(ActiveBuildIndex()); }

bool SceneUtility::IsMenuScene() {
  const int b = ActiveBuildIndex();
  return b == kMainMenuIndex || b == kSecondMenuIndex;
}

std::string_view SceneUtility::ActiveSceneIdName() {
  return engine::EnumName(static_cast<SceneId>(ActiveBuildIndex()));
}

std::optional<std::string> SceneUtility::LoadText(std::string_view resourcePath) {
  const auto* asset = engine::Resources::Load<engine::TextAsset>(resourcePath);
  // A missing asset and an empty one give the same answer, so a returned text has at least one
  // character.
  if (!asset || asset->text().empty()) return std::nullopt;
  return asset->text();
}

engine::SystemRandom& SceneUtility::SharedRandom() { return RandomSlot(); }

// Reseeded in place, so references taken earlier stay valid.
void SceneUtility::ReseedSharedRandom(int seed) { RandomSlot() = engine::SystemRandom(seed); }

}  // namespace game
