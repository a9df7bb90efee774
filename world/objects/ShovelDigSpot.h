#pragma once
// A heap of rubble the player clears with the shovel. Walking into it with a shovel turns and freezes
// the player in the digging state; the heap's pieces (its direct children) then vanish top down, one
// every 0.2 s with a shovel sound. Any player state but digging and standing interrupts (the pieces
// gone stay gone); the last piece uses the shovel up, reports the interaction and removes the heap.
#include <optional>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "world/items/ItemKind.h"

namespace engine {
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class PlayerController;
class RubbleShovelSounds;

class ShovelDigSpot : public engine::MonoBehaviour {
 public:
  static constexpr float kPieceSeconds = 0.2f;
  static constexpr int kDugLine = 17, kDugSecondLine = 16;
  static constexpr int kInteraction = 4;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // The player's state: digging and standing go on, any other state interrupts.
  void OnPlayerStateChanged(int state);
  void StartDigRoutine();
  void StopDigRoutine();
  // Highest piece first; equal heights keep their order.
  void SortPieces();
  bool HasRequiredItem() const;
  void FinishDigging();
  void ReportDug();
  engine::IEnumerator DigRoutine();

  static void Reflect(engine::TypeBuilder<ShovelDigSpot>& t) {
    t.Method("FinishDigging", &ShovelDigSpot::FinishDigging);
    t.Coroutine("DigRoutine", &ShovelDigSpot::DigRoutine);
  }

  bool digging() const { return digging_; }
  const std::vector<engine::Ref<engine::GameObject>>& rubblePieces() const { return rubblePieces_; }
  bool holdsPlayerHandler() const { return handlerId_.has_value(); }

  // Authored.
  ItemKind requiredKind = ItemKind::Shovel;

 private:
  void RemoveHandler();

  std::vector<engine::Ref<engine::GameObject>> rubblePieces_;
  engine::Ref<PlayerController> diggingPlayer_;
  engine::Ref<RubbleShovelSounds> shovelSounds_;
  engine::Coroutine digRoutine_;
  std::optional<int> handlerId_;
  bool digging_ = false;
};

}  // namespace game
