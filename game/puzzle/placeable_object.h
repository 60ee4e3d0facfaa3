// One item of the puzzle: a model with a whole-number size in cells, set into
// a block of basket cells and sent back to its tray, rocking while removable.
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/grid.h"

namespace game {

class PlaceableObject : public engine::Component {
 public:
  // Largest size along each axis, in cells and height units: what the
  // largest basket holds.
  static constexpr int kMaxSize = 16;
  // The pop-in of Set lasts kPopSeconds; then the model lands with a squash
  // (wide and low, then a little tall, then at rest) of kSquashSeconds.
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kSquashSeconds = 0.36f;

  // Toy number, matched against the toys chosen in the toy shop.
  int id = -1;
  engine::Ref<engine::GameObject> normalModel;
  engine::Ref<engine::GameObject> specialModel;
  // x: cells along the basket's x; y: height units; z: cells along z.
  glm::ivec3 size{1, 1, 1};
  // The cells the item stands on; present exactly while the item is set.
  std::optional<GridBlock> associatedGridElements;
  glm::vec3 initialLocalPosition{0.f};
  glm::quat initialLocalRotation{1.f, 0.f, 0.f, 0.f};
  // Local scale in the tray before the first frame: a removed item comes back
  // at the tray's size, whatever the basket's.
  glm::vec3 initialLocalScale{1.f};
  glm::quat setRotation{1.f, 0.f, 0.f, 0.f};
  engine::Ref<engine::GameObject> initialParent;
  // Height of the item's top in the basket.
  int currentYInBastket = 0;
  bool isShaking = false;
  // Phase of the wobble, radians.
  float randomOffset = 0.f;

  static void Reflect(engine::TypeBuilder<PlaceableObject>& t);

  glm::ivec3 GetSize() const { return size; }
  int GetHeight() const { return size.y; }
  int GetCurrentYInBastket() const { return currentYInBastket; }
  const std::optional<GridBlock>& GetAssociatedGridElement() const { return associatedGridElements; }
  bool IsSet() const { return associatedGridElements.has_value(); }

  // Sets the item onto `gridElement` with its pivot at `position` and its top
  // at `height`, turned like the basket and parented under the basket's item
  // holder, popping in from scale 0. Changes no cell heights.
  void Set(GridBlock gridElement, const glm::vec3& position, int height, const glm::quat& rotation,
           engine::GameObject& parent);
  // Sends a wobbling item back to the end of its tray; does nothing otherwise.
  void SetBack();
  void StartShaking();
  void StopShaking();
  // Shows the special model when the item's toy is chosen, else the normal one.
  void UpdateModel();
  // Authoring: size and collider from a name ending in "_<w>x<d>x<h>". A name
  // that does not end so leaves the item as it is.
  void InitObjectSize();

  // The landing squash's scale factor `t` seconds after it began: (1, 1, 1)
  // before and from kSquashSeconds on; between, as wide as it is low, so the
  // model keeps its volume.
  static glm::vec3 SquashAt(float t);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Scales both models by `factor` of their own scale.
  void ScaleModels(const glm::vec3& factor);

  // The models' own local scales, taken before the first frame.
  glm::vec3 normalScale_{1.f}, specialScale_{1.f};
  // When the running squash began (engine time); negative when none runs.
  double squashFrom_ = -1.0;
};

}  // namespace game
