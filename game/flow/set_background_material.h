// Cycles the second material of a background mesh through a list, one step
// per level finished (all kinds together).
#pragma once

#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

namespace game {

class SetBackgroundMaterial : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;
  std::vector<std::shared_ptr<const engine::Material>> material;

  static void Reflect(engine::TypeBuilder<SetBackgroundMaterial>& t);

  // Puts `mat` into slot 1 of the renderer's material list (the list grows to
  // two slots when shorter).
  void SetMaterial(std::shared_ptr<const engine::Material> mat);
  // The material for the levels finished so far.
  void OnGenerateLevel();

 protected:
  // Follows the live level manager's builds until destroyed; it must exist by then.
  void Start() override;
};

}  // namespace game
