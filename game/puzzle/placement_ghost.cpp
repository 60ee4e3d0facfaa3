/*
 * Turns the pointer's place into a block preview each frame, or hides the preview. Update keeps
 * the stroke and hover state, then asks FindAim for the basket, item and target cell.
 * ObjectRaycaster's static functions give the footprint and tell whether it is level, and Update
 * derives the fit and the pivot from that. Show and Hide apply the result to the scene object and
 * record it for preview() and refusal().
 */
#include "game/puzzle/placement_ghost.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/puzzle_links.h"

namespace game {

namespace {
// A little smaller than the block, as the item models are.
constexpr float kInset = 0.92f;
constexpr float kShakeSeconds = 0.3f;
constexpr float kShakeAmplitude = 0.12f;  // world units, side to side
constexpr float kShakeRate = 45.f;        // radians per second
constexpr float kPaleAlpha = 0.55f;
}  // namespace

void PlacementGhost::Reflect(engine::TypeBuilder<PlacementGhost>& t) {
  t.Field("controller", &PlacementGhost::controller)
      .Field("ghost", &PlacementGhost::ghost)
      .Field("fitMaterial", &PlacementGhost::fitMaterial)
      .Field("refusedMaterial", &PlacementGhost::refusedMaterial);
}

// Fills aim completely only when it returns true. On false some members may already be set, so the
// caller must not read them.
bool PlacementGhost::FindAim(Aim& aim) {
  ObjectRaycaster* rc = controller.get();
  const engine::Input* input = engine::Input::Of(world());
  if (!rc || !input || !links::OnGameScreen() || links::IsLevelComplete()) return false;
  if (rc->placingState != PlacingState::Filling || !rc->currentPlaceableObjectsBasket) return false;
  aim.item = rc->currentPlaceableObjectsBasket->GetPlaceableObject();
  if (!aim.item) return false;
  if (const engine::EventSystem* events = engine::EventSystem::Of(world());
      events && events->IsPointerOverGameObject())
    return false;
  const engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return false;
  const auto hit = engine::Physics::Raycast(world(), cam->ScreenPointToRay(input->mousePosition()),
                                            kRayLength, rc->basketMask);
  if (!hit || !hit->collider) return false;
  if (links::IsBonusLevel()) {
    // Bonus baskets are filled where they stand: the one under the pointer.
    aim.basket = hit->collider->gameObject().GetComponent<Basket>();
  } else {
    // As the controller places: any basket collider aims into the basket in use.
    if (!links::IsFillingBasket()) return false;
    // The hit supplies only the point here: the collider may belong to another basket, yet the
    // cell is looked up in the basket in use.
    aim.basket = rc->currentBasket.get();
  }
  if (!aim.basket) return false;
  aim.target = aim.basket->GetPosClosestGridElement(hit->point);
  return true;
}

void PlacementGhost::Start() {
  // The handler holds an engine::Ref and tests it, so a ref that no longer resolves is skipped. It
  // stores only the frame number, which Update compares with its own.
  connections += ObjectRaycaster::onPlaceableObjectSet.Connect([self = engine::Ref<PlacementGhost>(this)] {
    if (PlacementGhost* g = self.get()) g->placedFrame_ = g->world().time().frameCount();
  });
}

void PlacementGhost::Update() {
  const engine::Input* input = engine::Input::Of(world());
  if (!input) return;
  if (input->GetMouseButtonDown()) refusedThisStroke_ = false;
  // After a release at (300, 200) the preview stays off while the pointer rests there, and comes
  // back once it reads, say, (301, 200).
  if (input->GetMouseButtonUp()) {
    releasedAt_ = input->mousePosition();
    hovering_ = false;
  } else if (!input->GetMouseButton() && input->mousePosition() != releasedAt_) {
    hovering_ = true;
  }
  // Counted down before the early returns, so a shake also runs out while the block is hidden.
  shakeLeft_ = std::max(0.f, shakeLeft_ - world().time().deltaTime());
  Aim aim;
  if (placedFrame_ == world().time().frameCount() || !(input->GetMouseButton() || hovering_) ||
      !FindAim(aim)) {
    Hide();
    return;
  }
  Basket& basket = *aim.basket;
  const glm::ivec3 size = aim.item->GetSize();
  const bool held = input->GetMouseButton();
  const std::optional<GridBlock> block = ObjectRaycaster::GetGirdsFilledByObj(size, aim.target, basket);
  bool fits = false;
  // Stays TooBig unless a block is found, since only that branch overwrites it.
  Refusal why = Refusal::TooBig;
  glm::vec3 pivot;
  if (block) {
    // The finger resting on what this stroke has just filled is no refusal,
    // and nothing more goes there in this stroke.
    const ObjectRaycaster& rc = *controller;
    // The frame of the press is left out, so a press that begins on used cells is still judged and
    // can be refused.
    if (held && !input->GetMouseButtonDown()) {
      for (const auto& column : *block)
        for (const GridPtr& cell : column)
          if (std::find(rc.usedGridElements.begin(), rc.usedGridElements.end(), cell) !=
              rc.usedGridElements.end()) {
            Hide();
            return;
          }
    }
    // One corner cell's height stands for the whole footprint, which holds only when it is flat.
    // So NotFlat is chosen before TooHigh. With a maximum height of 5, an item 3 high fits on base
    // 2 (2 + 3 = 5) but is TooHigh on base 3.
    const int base = (*block)[0][0]->height;
    const bool flat = ObjectRaycaster::IsGridsSameHeight(*block);
    const bool low = base + size.y <= basket.GetMaxHeight();
    fits = flat && low;
    why = fits ? Refusal::None : !flat ? Refusal::NotFlat : Refusal::TooHigh;
    const glm::vec3 first = basket.GetGridElementWorldPosition(*(*block)[0][0]);
    const glm::vec3 last = basket.GetGridElementWorldPosition(*(*block)[size.x - 1][size.z - 1]);
    // The midpoint of two opposite corner cells centres the block for odd and even sizes alike:
    // cells at 0 and 1 give 0.5. The base then raises it one world unit per level along the
    // basket's own up.
    pivot = (first + last) / 2.f + basket.transform().up() * static_cast<float>(base);
  } else {
    // Wider or deeper than the basket: shown on the cell under the pointer.
    const Grid& cell = basket.GetGrid(aim.target.x, aim.target.y);
    pivot =
        basket.GetGridElementWorldPosition(cell) + basket.transform().up() * static_cast<float>(cell.height);
  }

  // Hovering never warns. Only the last refused target is remembered, so holding still is quiet,
  // while sliding from one refusing cell to another refuses again.
  if (!fits && held) {
    const bool again = refusedThisStroke_ && refusedTarget_ == aim.target && refusedBasket_.get() == &basket;
    if (!again) {
      refusedThisStroke_ = true;
      refusedTarget_ = aim.target;
      refusedBasket_ = &basket;
      shakeLeft_ = kShakeSeconds;
      links::PlayRefuseSound();
      links::ShowWarning(ReasonText(why));
    }
  }
  // The swing starts at zero offset and its reach fades linearly: with 0.15 s of 0.3 s left it is
  // at most 0.06 units. The offset goes onto this frame's fresh pivot, so it cannot build up.
  if (shakeLeft_ > 0.f) {
    const float t = kShakeSeconds - shakeLeft_;
    pivot += basket.transform().right() *
             (kShakeAmplitude * (shakeLeft_ / kShakeSeconds) * std::sin(t * kShakeRate));
  }
  refusal_ = fits ? Refusal::None : why;
  Show(aim, pivot, fits);
}

std::string PlacementGhost::ReasonText(Refusal why) {
  switch (why) {
    case Refusal::TooHigh:
      return "Too high for this basket!";
    case Refusal::NotFlat:
      return "Not flat here: it needs cells of one height";
    case Refusal::TooBig:
      return "Too big for this basket!";
    case Refusal::None:
      break;
  }
  return {};
}

void PlacementGhost::Hide() {
  preview_ = Preview::None;
  refusal_ = Refusal::None;
  if (engine::GameObject* g = ghost.get(); g && g->activeSelf()) g->SetActive(false);
}

// The preview state is set before the null check, so preview() is right even when no ghost object
// is assigned.
void PlacementGhost::Show(const Aim& aim, glm::vec3 pivot, bool fits) {
  preview_ = fits ? Preview::Fits : Preview::Refused;
  engine::GameObject* g = ghost.get();
  if (!g) return;
  engine::Transform& t = g->transform();
  t.setPosition(pivot);
  t.setRotation(aim.basket->transform().rotation());
  // The ghost is a unit box, so the item's size is its scale: 2 x 1 x 3 becomes 1.84 x 0.92 x
  // 2.76.
  t.setLocalScale(glm::vec3(aim.item->GetSize()) * kInset);
  if (auto* r = g->GetComponent<engine::MeshRenderer>()) {
    std::shared_ptr<const engine::Material> m = fits ? PaleCopyOf(*aim.item) : refusedMaterial;
    if (!m) m = fits ? fitMaterial : refusedMaterial;
    // Materials are replaced only when the first one differs. With no material at hand the
    // renderer keeps what it has.
    if (m && (r->materials.empty() || r->materials[0] != m)) r->materials = {m};
  }
  if (!g->activeSelf()) g->SetActive(true);
}

std::shared_ptr<const engine::Material> PlacementGhost::PaleCopyOf(const PlaceableObject& item) {
  const engine::GameObject* model =
      item.specialModel && item.specialModel->activeSelf() ? item.specialModel.get() : item.normalModel.get();
  // A toy stands on a plate under its model: its first renderer is the toy's.
  const auto* renderer = model ? model->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
  // Null sends Show to fitMaterial.
  if (!renderer || renderer->materials.empty() || !renderer->materials[0]) return nullptr;
  const std::shared_ptr<const engine::Material>& colour = renderer->materials[0];
  // Found by material identity, not by colour value. The cache holds the source too, so its
  // address cannot be reused by another material while the entry exists.
  for (const auto& [source, copy] : paleCopies_)
    if (source == colour) return copy;
  // The colour is copied before its alpha changes, so the item's own material stays opaque or not
  // as it was.
  engine::Color c = colour->color;
  c.a = kPaleAlpha;
  auto copy = std::make_shared<engine::Material>(colour->name() + " (placement preview)", c);
  paleCopies_.emplace_back(colour, copy);
  return copy;
}

}  // namespace game
