#pragma once
// Switches a text between its own material and a highlight copy of it with one shader float at 1.
// Each instance keeps its own pair, so texts never trade materials, and drops its copy when it goes.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class MaterialInstanceFloat : public engine::MonoBehaviour {
 public:
  // The float set to 1 on the highlight copy.
  static int HighlightPropertyId();

  void Awake() override;
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

  void ApplyHighlight();
  void RestoreSource();
  // Scene wiring: apply, restore, apply, restore.
  void Highlight() { ApplyHighlight(); }
  void Unhighlight() { RestoreSource(); }
  void Select() { ApplyHighlight(); }
  void Deselect() { RestoreSource(); }

  static void Reflect(engine::TypeBuilder<MaterialInstanceFloat>& t) {
    t.Method("Highlight", &MaterialInstanceFloat::Highlight);
    t.Method("Unhighlight", &MaterialInstanceFloat::Unhighlight);
    t.Method("Select", &MaterialInstanceFloat::Select);
    t.Method("Deselect", &MaterialInstanceFloat::Deselect);
  }

  engine::Ref<engine::TMP_Text> text;
  engine::Material* sourceMaterial() const { return source_.get(); }
  engine::Material* highlightMaterial() const { return highlight_.get(); }

 private:
  void Use(engine::Material* material, const char* step);

  engine::Ref<engine::Material> source_;
  engine::Ref<engine::Material> highlight_;  // made here, destroyed with this component
};

}  // namespace game
