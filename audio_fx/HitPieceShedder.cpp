/*
 * Start tints and hides the listed pieces, and each ShedRandomPiece call then releases one of them
 * for good, so the list shrinks until shedding does nothing.
 */
#include "audio_fx/HitPieceShedder.h"

#include <algorithm>

#include "audio_fx/DissolveFadeOut.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"

namespace game {

void HitPieceShedder::ShedRandomPiece() {
  // Purging first means the piece picked below is not null and the index counts live pieces only.
  std::erase_if(pieces_, [](const engine::Ref<DissolveFadeOut>& p) { return !p; });
  if (pieces_.empty()) return;
  const int index = engine::Random::Range(0, static_cast<int>(pieces_.size()));
  DissolveFadeOut* piece = pieces_[static_cast<size_t>(index)].get();
  piece->transform()->SetParent(nullptr, true);
  // Start left the piece inactive, so it is shown before its dissolve begins.
  piece->gameObject()->SetActive(true);
  piece->TryBegin();
  pieces_.erase(pieces_.begin() + index);
}

void HitPieceShedder::Start() {
  for (const engine::Ref<DissolveFadeOut>& ref : pieces_) {
    DissolveFadeOut* piece = ref.get();
    if (!piece) {
      engine::Debug::LogError("HitPieceShedder on '" + name() + "': a piece of the list is missing");
      continue;
    }
    // A piece without a material is reported but still hidden below, so it can be shed later
    // untinted.
    if (engine::Material* m = piece->material())
      m->SetColor(colorProperty_, color_);
    else
      engine::Debug::LogError("HitPieceShedder on '" + name() + "': piece '" + piece->name() + "' has no renderer");
    piece->gameObject()->SetActive(false);
  }
}

void HitPieceShedder::Serialize(engine::Archive& a) {
  a("pieces", pieces_);
  a("color", color_);
}

}  // namespace game
