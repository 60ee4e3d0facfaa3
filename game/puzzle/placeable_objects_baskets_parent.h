// The item carousel: the row of trays below the shelf. A drag that starts in
// the bottom third of the screen scrolls the row one tray at a time; a short
// tap on a tray selects it (or deselects the selected one). The row also
// measures the level's completion as the mean emptied share of its trays.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/scene/event.h"
#include "engine/scene/types.h"
#include "engine/scene/world.h"
#include "engine/scene/world_state.h"

namespace game {

class PlaceableObjectsBasket;

class PlaceableObjectsBasketsParent : public engine::Component {
 public:
  // A tap selected a tray / deselected the selected one.
  static inline engine::WorldEvent<PlaceableObjectsBasket*> onPlaceableObjectsBasketSelected;
  static inline engine::WorldEvent<> onPlaceableObjectsBasketDeSelected;

  // World units of scroll per screen width of finger travel.
  float sensitivity = 0.f;
  // World units between neighbouring trays.
  float _space = 8.f;
  bool canScroll = true;
  float clickedMouseX = 0.f;
  float clickedScrollX = 0.f;
  // A drag that began in the bottom third of the screen is in progress.
  bool scrolling = false;
  // Where the row is heading.
  glm::vec3 targetPosition{0.f};
  // Longest press, in seconds, that still counts as a tap.
  float clickDetectionThreshold = 0.2f;
  engine::LayerMask placeableObjectsBasketMask;
  engine::Ref<PlaceableObjectsBasket> currentBasket;
  engine::Ref<PlaceableObjectsBasket> potentialSelectedBasket;
  // Engine time of the last press on a tray; at release, the press length.
  float basketSelectionTimer = 0.f;
  engine::Ref<engine::Camera> mainCamera;

  static void Reflect(engine::TypeBuilder<PlaceableObjectsBasketsParent>& t);

  // Lays the trays out towards -x from the first one, `_space` apart.
  void PlaceBaskets();
  // Hands the mean completion of the trays to the level manager.
  void UpdateCompletionPercent();
  // After an item was set or removed: the selected tray lies down while it
  // has no free item and rises again when it has one.
  void FollowSelectedTray();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Scroll();
  void TapSelection();
  void OnTap(PlaceableObjectsBasket* tapped);
  int TrayCount() const { return transform().childCount(); }

  // basketSelectionTimer at full precision, so that press lengths at the
  // threshold are not decided by float rounding of the engine clock.
  double selectionTimer_ = 0.0;
  // The pointer went down on a tray and has not been released since: only
  // that press can end in a tap. A release whose press missed the trays (a
  // stroke over a basket) clears the candidate however early in the run.
  bool pressOnTray_ = false;
};

}  // namespace game
