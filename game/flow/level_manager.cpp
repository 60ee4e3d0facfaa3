/*
 * Turns three stored counters into the level on screen. Their sum gives a position in the cycle,
 * which sets the kind, and that kind's own counter picks the template that Build places under
 * levelsParent. Awake loads the counters before Start generates the first level. NextLevel raises
 * one counter and generates again, while ReLoadLevel generates without counting.
 */
#include "game/flow/level_manager.h"

#include "engine/content/content_loader.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/save_store.h"
#include "game/core/stored_counter.h"
#include "game/core/utils.h"
#include "game/flow/camera_move.h"
#include "game/flow/shelf_manager.h"
#include "game/platform/platform.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"

namespace game {
namespace {

// Non-negative remainder, so a template index is always in range.
int Wrap(int value, size_t count) {
  // `count` must be above 0, since a remainder by zero is undefined; callers check for empty lists
  // first. C++ keeps the sign of the left side, so -1 with 5 entries gives -1, then 4.
  const int n = static_cast<int>(count);
  const int r = value % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void LevelManager::Reflect(engine::TypeBuilder<LevelManager>& t) {
  t.Field("levelsParent", &LevelManager::levelsParent)
      .Field("_cameraMove", &LevelManager::_cameraMove)
      .Field("levels", &LevelManager::levels)
      .Field("levelsBonus", &LevelManager::levelsBonus)
      .Field("levelSpecials", &LevelManager::levelSpecials)
      .Field("levelsPack", &LevelManager::levelsPack)
      .Method("NextLevel", &LevelManager::NextLevel)
      .Method("ReLoadLevel", &LevelManager::ReLoadLevel)
      .Method("IncreaseLevelIndex", &LevelManager::IncreaseLevelIndex)
      .Method("IncreaseLevelBonusIndex", &LevelManager::IncreaseLevelBonusIndex)
      .Method("IncreaseLevelSpcialIndex", &LevelManager::IncreaseLevelSpcialIndex);
}

void LevelManager::Awake() {
  // A second manager still reads the stored counters before it goes at the end of the frame.
  instance_.Claim(*this);
  LoadData();
}

void LevelManager::Start() {
  GenerateLevel();
}

void LevelManager::OnDestroy() {
  instance_.Release(*this);
}

int LevelManager::GetTotalCurrentLevel() const {
  return AddCount(AddCount(level, levelBonus), levelSpecial);
}

int LevelManager::GetTotalLevel() const {
  return static_cast<int>(levels.size() + levelsBonus.size() + levelSpecials.size());
}

// Positions 0 to 11 run normal, normal, bonus, normal, normal, special, twice over. A cycle of 6
// never reaches 8 or 11, and in a cycle of 20 positions 12 to 19 are all normal.
LevelManager::LevelType LevelManager::KindAt(int r) {
  switch (r) {
    case 2:
    case 8:
      return LevelType::Bonus;
    case 5:
    case 11:
      return LevelType::Special;
    default:
      return LevelType::Nomal;
  }
}

void LevelManager::UpdateLevelType() {
  const int n = GetTotalLevel();
  if (n == 0) return;  // no templates: nothing to cycle over
  // With 20 templates and counters 15, 4 and 3, the sum 22 wraps to position 2, a bonus level.
  levelType = KindAt(Wrap(GetTotalCurrentLevel(), static_cast<size_t>(n)));
}

void LevelManager::GenerateLevel() {
  // For the first level, handlers run before the kind is worked out, so levelType still has its
  // initial value; NextLevel has already updated it.
  onGenerateLevel.Raise();
  isComplete = false;
  // Start has not set the kind yet, and a reload must follow counters changed by the Increase
  // methods.
  UpdateLevelType();
  if (engine::GameObject* holder = levelsParent.get()) Clear(holder->transform());
  // The camera is set up for the kind before Build, because Build's last step fits that same
  // camera to the new shelf.
  if (CameraMove* cam = _cameraMove.get()) cam->InitCam(levelType);
  const int counter = levelType == LevelType::Bonus     ? levelBonus
                      : levelType == LevelType::Special ? levelSpecial
                                                        : level;
  Build(TemplateFor(levelType, counter));
}

int LevelManager::PackIndexFor(int counter) const {
  if (levelsPack.empty() || (counter >= 0 && static_cast<size_t>(counter) < levels.size())) return -1;
  // The designed levels once, then the pack over and over.
  const long long past = static_cast<long long>(counter) - static_cast<long long>(levels.size());
  // With 30 designed levels and 100 in the pack, counter 30 gives 0, 129 gives 99 and 130 gives 0
  // again. The 64-bit type keeps the subtraction above from overflowing for a negative counter.
  const auto n = static_cast<long long>(levelsPack.size());
  return static_cast<int>(((past % n) + n) % n);
}

LevelManager::LevelTemplate LevelManager::TemplateFor(LevelType kind, int counter) const {
  const std::vector<LevelTemplate>& list = kind == LevelType::Bonus     ? levelsBonus
                                           : kind == LevelType::Special ? levelSpecials
                                                                        : levels;
  if (const int pack = kind == LevelType::Nomal ? PackIndexFor(counter) : -1; pack >= 0) {
    const std::string& name = levelsPack[static_cast<size_t>(pack)];
    // Without a loader, or when parsing fails, control falls through to the designed list: counter
    // 31 with 30 designed levels then plays levels[1].
    if (auto* content = world().service<engine::ContentLoader>()) {
      auto parsed = content->ParseTemplate(name);
      if (parsed) return parsed.value();
      engine::log::Error("pack level {} cannot be played, a designed level stands in: {}", name,
                         parsed.message());
    }
  }
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(Wrap(counter, list.size()))];
}

void LevelManager::Build(const LevelTemplate& tpl) {
  engine::GameObject* holder = levelsParent.get();
  if (!holder || !tpl) return;
  // Set before instantiating, so code that runs during it can already read builtTemplate().
  built_ = tpl;
  engine::GameObject* root = tpl->Instantiate(world(), &holder->transform());
  // A wide shelf must show whole, edges included.
  CameraMove* cam = _cameraMove.get();
  const ShelfManager* unit = root ? root->GetComponentInChildren<ShelfManager>() : nullptr;
  if (!cam || !unit) return;
  // The box starts inside out, so the first mesh replaces both corners. Meshes spanning x -2 to 1
  // and 0 to 3 give -2 to 3. `any` keeps the inverted box from reaching the camera when no mesh
  // counts.
  engine::Bounds box{glm::vec3(1e9f), glm::vec3(-1e9f)};
  bool any = false;
  for (const engine::MeshRenderer* r : unit->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
    // Fridge models that are switched off must not widen the view.
    if (!r->gameObject().activeInHierarchy() || !r->mesh) continue;
    const engine::Bounds b = r->worldBounds();
    box.min = glm::min(box.min, b.min);
    box.max = glm::max(box.max, b.max);
    any = true;
  }
  if (any) cam->FitWidth(box);
}

void LevelManager::NextLevel() {
  // The kind just played decides which counter grows, so this must come before UpdateLevelType.
  if (levelType == LevelType::Special) {
    // Reaches the store with the next normal or bonus level's write.
    levelSpecial = AddCount(levelSpecial, 1);
  } else {
    if (levelType == LevelType::Bonus) {
      levelBonus = AddCount(levelBonus, 1);
    } else {
      level = AddCount(level, 1);
    }
    SaveData();
  }
  UpdateLevelType();
  // Handlers see the new counters and kind while the old level's objects still stand;
  // GenerateLevel clears them next.
  onNextLevel.Raise();
  GenerateLevel();
}

void LevelManager::ReLoadLevel() {
  onNextLevel.Raise();
  GenerateLevel();
}

void LevelManager::LoadData() {
  engine::SaveStore* s = Platform::SaveOf(world());
  level = LoadCount(s, level_key, 0);
  levelBonus = LoadCount(s, level_bonus_key, 0);
  levelSpecial = LoadCount(s, level_special_key, 0);
}

void LevelManager::SaveData() {
  engine::SaveStore* s = Platform::SaveOf(world());
  if (!s) return;
  s->SaveInt(level_key, level);
  s->SaveInt(level_bonus_key, levelBonus);
  s->SaveInt(level_special_key, levelSpecial);
}

// Also moves the kind cycle on by one, since that runs on the sum; nothing is built until the next
// generate.
void LevelManager::IncreaseLevelIndex() {
  level = AddCount(level, 1);
  SaveData();
}

void LevelManager::IncreaseLevelBonusIndex() {
  levelBonus = AddCount(levelBonus, 1);
  SaveData();
}

void LevelManager::IncreaseLevelSpcialIndex() {
  levelSpecial = AddCount(levelSpecial, 1);
}

void LevelManager::OnPercentCompleteChange(float percent) {
  // The float just below 1, about 0.99999994, counts as complete; the next one down, about
  // 0.99999988, does not. A later, lower fraction leaves the flag set until GenerateLevel resets
  // it.
  if (static_cast<double>(percent) >= 0.9999999) isComplete = true;
  UpdateStar(percent);
  onPercentCompleteChange.Raise(percent);
}

// Tested from the highest ratio down, so the three ratios must stay in that order. Stars drop
// again if progress does.
void LevelManager::UpdateStar(float progress) {
  if (progress >= Utils::RATIO_GET_3_STAR) {
    starInGame = 3;
  } else if (progress >= Utils::RATIO_GET_2_STAR) {
    starInGame = 2;
  } else if (progress >= Utils::RATIO_GET_1_STAR) {
    starInGame = 1;
  } else {
    starInGame = 0;
  }
}

void LevelManager::Clear(engine::Transform& parent) {
  // At once, so that the new level never coexists with the old one.
  while (parent.childCount() > 0) {
    // Detaching shortens the child list, so index 0 is the next child on each pass and the loop
    // ends.
    engine::Transform* child = parent.GetChild(0);
    engine::GameObject& object = child->gameObject();
    child->SetParent(nullptr, true);
    world().DestroyImmediate(&object);
  }
}

// Builds a normal level by number and leaves the counters, levelType and isComplete alone, with no
// event raised.
void LevelManager::GenerateLevel(int levelIndex) {
  if (engine::GameObject* holder = levelsParent.get()) Clear(holder->transform());
  Build(TemplateFor(LevelType::Nomal, levelIndex));
}

// With no bonus templates the holder is still cleared and stays empty.
void LevelManager::GenerateLevelBonus(int levelIndex) {
  if (engine::GameObject* holder = levelsParent.get()) Clear(holder->transform());
  if (!levelsBonus.empty()) Build(levelsBonus[static_cast<size_t>(Wrap(levelIndex, levelsBonus.size()))]);
}

void LevelManager::UpdatePos() {
  const engine::TypeInfo* carousel =
      engine::TypeRegistry::Global().Find(typeid(PlaceableObjectsBasketsParent));
  for (std::vector<LevelTemplate>* list : {&levels, &levelsBonus}) {
    for (LevelTemplate& tpl : *list) {
      if (!tpl || carousel == nullptr) continue;
      const auto& nodes = tpl->nodes();
      // The first carousel below the template's top object (the one built).
      for (size_t i = 1; i < nodes.size() && nodes[i].parent >= 0; ++i) {
        bool isCarousel = false;
        for (const auto& spec : nodes[i].components) isCarousel = isCarousel || spec.type == carousel;
        if (!isCarousel) continue;
        // Column 3 of the node's matrix is its position: (1.5, 0.2, 4) becomes (1.5, 0.2, 2.63).
        glm::vec3 at(tpl->NodeMatrix(i)[3]);
        // Replacing `tpl` may free the template that `nodes` refers to, so the loop must be left
        // right after.
        tpl = tpl->WithNodeAt(i, {at.x, at.y, kCarouselDepth});
        break;
      }
    }
  }
}

}  // namespace game
