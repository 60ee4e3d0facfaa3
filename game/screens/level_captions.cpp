/*
 * Shows a caption about the level's kind when the component is enabled, and another when the win
 * move starts with items still in the trays. The first goes away after a delay, on a line effect
 * or when the win move begins. The second is worded from the star count, the number of items left
 * and a trial of the remaining item sizes against the open baskets. The level itself is looked up
 * anew for each question rather than stored, so a rebuilt level is picked up.
 */
#include "game/screens/level_captions.h"

#include <set>
#include <tuple>

#include "game/flow/camera_move.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"

namespace game {

void LevelCaptions::Reflect(engine::TypeBuilder<LevelCaptions>& t) {
  t.Field("levelCaption", &LevelCaptions::levelCaption)
      .Field("levelLabel", &LevelCaptions::levelLabel)
      .Field("endCaption", &LevelCaptions::endCaption)
      .Field("endLabel", &LevelCaptions::endLabel)
      .Field("seconds", &LevelCaptions::seconds);
}

std::string LevelCaptions::KindCaption(int levelType) {
  switch (static_cast<LevelManager::LevelType>(levelType)) {
    case LevelManager::LevelType::Bonus:
      return "Bonus level!\nFill the baskets right on the shelf";
    case LevelManager::LevelType::Special:
      return "Special level!\nA shelf of its own";
    // A normal level, or a number outside the enum, gives the empty text that OnEnable reads as no
    // caption.
    default:
      return {};
  }
}

// One star and three items left read "Level ended with 1 star:" and "3 items left in the trays" on
// the next line. When nothing fits, the item count is left out.
std::string LevelCaptions::EndCaption(int stars, int itemsLeft, bool nothingFits) {
  const std::string starText = std::to_string(stars) + (stars == 1 ? " star" : " stars");
  if (nothingFits) return "Nothing more fits:\nthe level ends with " + starText;
  return "Level ended with " + starText + ":\n" + std::to_string(itemsLeft) +
         (itemsLeft == 1 ? " item" : " items") + " left in the trays";
}

namespace {

void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  // An unset reference is ignored, and an object already in the wanted state is left alone, so
  // hiding a caption twice does no harm.
  if (engine::GameObject* g = o.get(); g && g->activeSelf() != shown) g->SetActive(shown);
}

// The level in play, as the level manager built it.
engine::GameObject* LevelInPlay() {
  const LevelManager* lm = LevelManager::Instance();
  engine::GameObject* holder = lm ? lm->levelsParent.get() : nullptr;
  if (!holder || holder->transform().childCount() == 0) return nullptr;
  return &holder->transform().GetChild(0)->gameObject();
}

}  // namespace

// Counts the direct children of each tray's container, whatever components they carry. Without a
// level the answer is 0, which OnWinMove treats as a full completion.
int LevelCaptions::ItemsLeft() const {
  engine::GameObject* level = LevelInPlay();
  if (!level) return 0;
  int left = 0;
  for (const PlaceableObjectsBasket* tray : level->GetComponentsInChildren<PlaceableObjectsBasket>())
    if (const engine::GameObject* holder = tray->placeableObjectsContainer.get())
      left += holder->transform().childCount();
  return left;
}

// Equal sizes are collected in a set, so ten items of the same size are tried once, and the search
// stops at the first place found. With no level or no items left the answer is true, so the caller
// checks for remaining items first.
bool LevelCaptions::NothingFits() const {
  engine::GameObject* level = LevelInPlay();
  if (!level) return true;
  // Every size still waiting in a tray, tried on every cell of every open basket.
  std::set<std::tuple<int, int, int>> sizes;
  for (const PlaceableObjectsBasket* tray : level->GetComponentsInChildren<PlaceableObjectsBasket>()) {
    const engine::GameObject* holder = tray->placeableObjectsContainer.get();
    if (!holder) continue;
    for (int i = 0; i < holder->transform().childCount(); ++i)
      if (const auto* item = holder->transform().GetChild(i)->gameObject().GetComponent<PlaceableObject>()) {
        const glm::ivec3 s = item->GetSize();
        sizes.insert({s.x, s.y, s.z});
      }
  }
  for (Basket* basket : level->GetComponentsInChildren<Basket>()) {
    // A locked basket offers no place, even if it has room.
    if (basket->IsLock()) continue;
    for (const auto& [sx, sy, sz] : sizes)
      for (int x = 0; x < basket->width; ++x)
        for (int z = 0; z < basket->depth; ++z) {
          // The block must exist and be level before its first cell can speak for the whole of it.
          // An item 2 high on cells of height 2 needs 4 layers, so it does not fit a basket whose
          // maximum is 3.
          const auto block = ObjectRaycaster::GetGirdsFilledByObj({sx, sy, sz}, {x, z}, *basket);
          if (block && ObjectRaycaster::IsGridsSameHeight(*block) &&
              (*block)[0][0]->height + sy <= basket->GetMaxHeight())
            return false;
        }
  }
  return true;
}

void LevelCaptions::OnEnable() {
  // Clears away an end caption still showing from an earlier level.
  SetShown(endCaption, false);
  const LevelManager* lm = LevelManager::Instance();
  const std::string text = lm ? KindCaption(static_cast<int>(lm->levelType)) : std::string();
  if (engine::Text* label = levelLabel.get()) label->text = text;
  SetShown(levelCaption, !text.empty());
  if (!text.empty()) StartCoroutine(IEHideLevelCaption());
  // Both connections last until OnDisable clears them; otherwise enabling again would connect the
  // handlers a second time.
  whileEnabled_ += CameraMove::OnCameraMove.Connect(this, &LevelCaptions::OnWinMove);
  // The line effect's caption takes the same place: the newer news wins.
  whileEnabled_ += ObjectRaycaster::onActiceGutChop.Connect(this, &LevelCaptions::OnLineEffect);
}

void LevelCaptions::OnDisable() {
  whileEnabled_.Clear();
}

engine::Task LevelCaptions::IEHideLevelCaption() {
  // The wait is not cancelled when something else hides the caption earlier; the later hide then
  // finds nothing to change.
  co_await engine::WaitForSeconds(seconds);
  SetShown(levelCaption, false);
}

void LevelCaptions::OnLineEffect() {
  SetShown(levelCaption, false);
}

void LevelCaptions::OnWinMove() {
  const int left = ItemsLeft();
  if (left == 0) return;  // every tray empty: a full completion
  const LevelManager* lm = LevelManager::Instance();
  if (engine::Text* label = endLabel.get())
    label->text = EndCaption(lm ? lm->starInGame : 0, left, NothingFits());
  // Hidden first, so that the two captions are not up together if the level ends within the
  // opening seconds.
  SetShown(levelCaption, false);
  SetShown(endCaption, true);
}

}  // namespace game
