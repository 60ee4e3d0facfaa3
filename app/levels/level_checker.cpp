/*
 * Checks one level in two stages and gathers each refusal as a line of text. The first stage
 * builds the level alone in a private world and looks at its parts, sizes and positions; the
 * second builds it again inside the library's game scene and casts touch rays at its baskets. The
 * part checks fill the lists of unlocked baskets, trays and items that the size and position
 * checks then read, so they must run first. Faults in the parts that later checks rely on hold
 * back the size check and the whole second stage, while lesser faults are only reported.
 */
#include "app/levels/level_checker.h"

#include <fmt/format.h>
#include <algorithm>
#include <map>

#include "app/replay/replay.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/flow/camera_move.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/basket_container.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/screens/ui_ingame.h"
#include "game/screens/ui_manager.h"

namespace levels {
namespace {

using game::Basket;
using game::PlaceableObject;
using game::PlaceableObjectsBasket;
using game::PlaceableObjectsBasketsParent;

// Frames for a basket's flight to the working position (0.5 s) and back (0.3 s).
constexpr int kFlightFrames = 45;
constexpr int kBackFrames = 30;
// Play, not geometry, decides an item's place: a hair's overlap is no fault.
constexpr float kTolerance = 0.01f;

// Climbs from the object to `root` and puts each parent's name in front, giving for example
// "Level03/Shelf/Basket2". With a null `root` nothing matches, so the path runs up to the topmost
// parent; widgets outside the level are named that way.
std::string PathOf(const engine::GameObject& o, const engine::GameObject* root) {
  std::string path = o.name();
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name() + "/" + path;
    // Tested after the name is added, so the root's own name opens the path.
    if (&t->gameObject() == root) break;
  }
  return path;
}

std::string Size(const glm::ivec3& s) {
  return fmt::format("[{}, {}, {}]", s.x, s.y, s.z);
}

struct Box {
  glm::vec3 min{0.f}, max{0.f};
};

// A collider's world bounds, axis-aligned.
Box BoundsOf(const engine::BoxCollider& c) {
  // Starts inside out, so the first corner replaces both ends.
  Box b{glm::vec3(1e30f), glm::vec3(-1e30f)};
  const engine::Transform& t = c.transform();
  // The three low bits of `i` choose the signs of x, y and z: 5 is binary 101, which gives +x, -y,
  // +z. All eight corners are needed because under a rotation any of them may be the outermost.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        c.center + 0.5f * c.size * glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    const glm::vec3 w = t.TransformPoint(corner);
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

// An object counts as within itself, because the climb starts at its own transform.
bool IsWithin(const engine::GameObject& o, const engine::GameObject& ancestor) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// Good for one Run(): the lists are only added to, never reset. It keeps references to the library
// and the entry, so both must outlive it.
class Checker {
 public:
  Checker(LevelLibrary& library, const LevelEntry& level)
      : library_(library), level_(level), basketMask_(library.basketMask()), itemMask_(library.itemMask()) {}

  std::vector<std::string> Run() {
    root_ = level_.level->Instantiate(world_);
    if (!root_) {
      Refuse(nullptr, {}, "the file holds no object");
      return out_;
    }
    // Before the first frame: a lock without its decoration opens itself there.
    for (const Basket* b : root_->GetComponentsInChildren<Basket>(true))
      if (b->_isLock && !b->_rewardedBox)
        Refuse(&b->gameObject(), "Basket._rewardedBox",
               "a locked basket needs its lock decoration (without one it is open from the start)");
    // A frame of zero length runs the first-frame work, such as the row layout that Rows()
    // measures, without letting time pass.
    world_.Step(0.f);
    // Both parts are checked, whatever the first finds.
    const bool baskets = Baskets();
    const bool trays = Trays();
    const bool parts = baskets && trays;
    // Fit() counts on sides of at least 1 and on at least one unlocked basket, which both part
    // checks together ensure.
    if (parts) Fit();
    // Runs even after a failed part check, since it passes over trays that lack a collider or a
    // holder by itself.
    Rows();
    // From here on the lists point to objects of the cleared world. Framing() therefore looks up
    // the baskets and the row again in its own copy of the level.
    world_.Clear();
    // The framing needs the parts the game scene touches.
    if (parts) {
      if (auto scene = library_.OpenGameScene(); !scene)
        out_.push_back(scene.message());
      else
        Framing();
      // Also needed when opening failed: OpenGameScene() may already have loaded the scene before
      // it found the level manager missing.
      library_.CloseGameScene();
    }
    return out_;
  }

 private:
  // A null object leaves the path empty. Otherwise the path is cut at `root_`, so `root_` must
  // belong to the same copy of the level as the object.
  void Refuse(const engine::GameObject* at, const std::string& field, const std::string& why) {
    out_.push_back(
        engine::ContentError(level_.file, at ? PathOf(*at, root_) : std::string(), field, why).what());
  }
  std::string LayerName(int layer) { return library_.runtime().content().layers().NameOf(layer); }

  // Returns false only for faults that later stages cannot work with: no basket, a side below 1,
  // no item holder, or no unlocked basket. A missing list, selection collider or layer is reported
  // but does not stop them.
  bool Baskets() {
    if (!root_->GetComponent<game::BasketContainer>())
      Refuse(root_, "BasketContainer", "missing (the level's baskets are listed by it)");
    baskets_ = root_->GetComponentsInChildren<Basket>(true);
    if (baskets_.empty()) {
      Refuse(root_, "Basket", "the level has no basket");
      return false;
    }
    bool ok = true;
    for (Basket* b : baskets_) {
      const engine::GameObject& o = b->gameObject();
      for (auto [field, value] : {std::pair{"Basket.width", b->width}, std::pair{"Basket.depth", b->depth},
                                  std::pair{"Basket.height", b->height}}) {
        if (value < 1) {
          Refuse(&o, field, fmt::format("must be at least 1, got {}", value));
          ok = false;
        }
      }
      if (!b->placeableObjectsParent) {
        Refuse(&o, "Basket.placeableObjectsParent", "missing (the items set into the basket need a holder)");
        ok = false;
      }
      if (!b->colliderForSelection)
        Refuse(&o, "Basket.colliderForSelection", "missing (a touch cannot pick the basket from the shelf)");
      if (!basketMask_.Contains(o.layer()) || !o.GetComponent<engine::BoxCollider>())
        Refuse(&o, "layer",
               fmt::format("a basket needs a collider on the basket layer (it has {} on \"{}\")",
                           o.GetComponent<engine::BoxCollider>() ? "one" : "none", LayerName(o.layer())));
      // Asked after the first frame, so a lock that opened itself there counts as an unlocked
      // basket.
      if (!b->IsLock()) open_.push_back(b);
    }
    if (open_.empty()) {
      Refuse(root_, "Basket._isLock",
             "every basket is locked (the level cannot be played without an advertisement)");
      ok = false;
    }
    return ok;
  }

  // As in Baskets(), the result covers only what the later stages need; a wrong layer or a missing
  // collider on a tray or an item is reported and leaves it true.
  bool Trays() {
    const auto rows = root_->GetComponentsInChildren<PlaceableObjectsBasketsParent>(true);
    if (rows.size() != 1) {
      Refuse(root_, "PlaceableObjectsBasketsParent",
             rows.empty() ? "missing (the level has no tray row)" : "the level has more than one tray row");
      return false;
    }
    row_ = rows[0];
    bool ok = true;
    const engine::Transform& row = row_->transform();
    if (row.childCount() == 0) {
      Refuse(&row_->gameObject(), "PlaceableObjectsBasketsParent", "the tray row has no tray");
      return false;
    }
    // Looks at the row's direct children, while the next loop searches the whole level. Together
    // they find both children that are no tray and trays that are no child of the row.
    for (int i = 0; i < row.childCount(); ++i)
      if (!row.GetChild(i)->gameObject().GetComponent<PlaceableObjectsBasket>()) {
        Refuse(&row.GetChild(i)->gameObject(), "PlaceableObjectsBasket",
               "missing (every child of the tray row counts as a tray, so the level would never complete)");
        ok = false;
      }
    for (PlaceableObjectsBasket* tray : root_->GetComponentsInChildren<PlaceableObjectsBasket>(true)) {
      const engine::GameObject& o = tray->gameObject();
      if (o.transform().parent() != &row) {
        Refuse(&o, "PlaceableObjectsBasket",
               "the tray is outside the tray row (it never scrolls into view or counts)");
        ok = false;
        continue;
      }
      // Listed before its collider and holder are tested, so Rows() has to cope with trays that
      // lack either.
      trays_.push_back(tray);
      if (!row_->placeableObjectsBasketMask.Contains(o.layer()) || !o.GetComponent<engine::BoxCollider>())
        Refuse(&o, "layer",
               fmt::format("a tap cannot select the tray: it needs a collider on the row's tray layer "
                           "(it has {} on \"{}\")",
                           o.GetComponent<engine::BoxCollider>() ? "one" : "none", LayerName(o.layer())));
      if (!tray->placeableObjectsContainer) {
        Refuse(&o, "PlaceableObjectsBasket.placeableObjectsContainer",
               "missing (the tray has no item holder)");
        ok = false;
        continue;
      }
      const engine::Transform& holder = tray->placeableObjectsContainer->transform();
      if (holder.childCount() == 0) {
        Refuse(&o, "PlaceableObjectsBasket.placeableObjectsContainer", "the tray holds no item");
        ok = false;
      }
      for (int i = 0; i < holder.childCount(); ++i) {
        const engine::GameObject& child = holder.GetChild(i)->gameObject();
        const auto* item = child.GetComponent<PlaceableObject>();
        if (!item) {
          Refuse(&child, "PlaceableObject", "missing (every child of a tray holder counts as an item)");
          ok = false;
          continue;
        }
        // Items with a side below 1 are kept out of `items_`, as they would distort the volume sum
        // in Fit().
        if (item->size.x < 1 || item->size.y < 1 || item->size.z < 1) {
          Refuse(&child, "PlaceableObject.size", "every side must be at least 1, got " + Size(item->size));
          ok = false;
          continue;
        }
        if (!itemMask_.Contains(child.layer()) || !child.GetComponent<engine::BoxCollider>())
          Refuse(&child, "layer",
                 fmt::format("a touch cannot take the item out again: it needs a collider on the item layer "
                             "(it has {} on \"{}\")",
                             child.GetComponent<engine::BoxCollider>() ? "one" : "none",
                             LayerName(child.layer())));
        items_.push_back(item);
      }
    }
    return ok;
  }

  // Two necessary conditions, not a proof that the level can be solved: each item must fit some
  // empty unlocked basket by itself, and all items together must not exceed the room.
  void Fit() {
    int capacity = 0, volume = 0;
    // Counted in unit cells: a basket 3 wide, 2 deep and 2 high adds 3 * 2 * 2 = 12.
    for (const Basket* b : open_) capacity += b->width * b->depth * b->height;
    for (const PlaceableObject* item : items_) {
      volume += item->size.x * item->size.y * item->size.z;
      const bool fits = std::any_of(open_.begin(), open_.end(), [item](const Basket* b) {
        // Sides are compared as they stand, with no turning. An item of size [2, 1, 3] does not
        // fit a basket 3 wide and 2 deep, because its z of 3 exceeds the depth, although it would
        // fit when turned.
        return item->size.x <= b->width && item->size.z <= b->depth && item->size.y <= b->height;
      });
      if (!fits) {
        std::string shapes;
        for (const Basket* b : open_)
          shapes += (shapes.empty() ? "" : ", ") +
                    fmt::format("{}x{} cells {} high", b->width, b->depth, b->height);
        Refuse(&item->gameObject(), "PlaceableObject.size",
               Size(item->size) + " fits no unlocked basket (" + shapes + ")");
      }
    }
    // Equal volumes pass, so a level may fill its baskets to the last cell.
    if (volume > capacity)
      Refuse(root_, "PlaceableObject.size",
             fmt::format("the items' volume {} exceeds the unlocked baskets' {}", volume, capacity));
  }

  // Items within their trays, trays apart along the row (after its layout).
  bool Rows() {
    bool ok = true;
    for (size_t i = 0; i < trays_.size(); ++i) {
      const auto* collider = trays_[i]->gameObject().GetComponent<engine::BoxCollider>();
      if (!collider || !trays_[i]->placeableObjectsContainer) continue;
      const Box tray = BoundsOf(*collider);
      const engine::Transform& holder = trays_[i]->placeableObjectsContainer->transform();
      for (int c = 0; c < holder.childCount(); ++c) {
        const engine::GameObject& item = holder.GetChild(c)->gameObject();
        const auto* box = item.GetComponent<engine::BoxCollider>();
        if (!box) continue;
        const Box b = BoundsOf(*box);
        // Only x and z count; an item may rise above its tray. With a tray ending at x 2.00, an
        // item reaching 2.005 passes and one reaching 2.02 is refused.
        if (b.min.x < tray.min.x - kTolerance || b.max.x > tray.max.x + kTolerance ||
            b.min.z < tray.min.z - kTolerance || b.max.z > tray.max.z + kTolerance) {
          Refuse(&item, "position",
                 fmt::format(
                     "the item stands outside its tray (x {:.2f} to {:.2f}, z {:.2f} to {:.2f}; the tray "
                     "x {:.2f} to {:.2f}, z {:.2f} to {:.2f})",
                     b.min.x, b.max.x, b.min.z, b.max.z, tray.min.x, tray.max.x, tray.min.z, tray.max.z));
          ok = false;
        }
      }
      // The first tray has no neighbour before it, but its items have been measured above.
      if (i == 0) continue;
      const auto* previous = trays_[i - 1]->gameObject().GetComponent<engine::BoxCollider>();
      if (!previous) continue;
      const Box p = BoundsOf(*previous);
      // Two spans overlap when each begins before the other ends. With the previous tray from 0 to
      // 2, a tray from 1.995 to 4 passes (1.995 is not below 1.99), while one from 1.98 to 4 is
      // refused.
      if (tray.min.x < p.max.x - kTolerance && tray.max.x > p.min.x + kTolerance) {
        Refuse(
            &trays_[i]->gameObject(), "BoxCollider",
            fmt::format("overlaps {} along the row (x {:.2f} to {:.2f} and {:.2f} to {:.2f}): a tap may pick "
                        "the wrong tray",
                        trays_[i - 1]->gameObject().name(), tray.min.x, tray.max.x, p.min.x, p.max.x));
        ok = false;
      }
    }
    return ok;
  }

  // Every cell of every unlocked basket as the player sees it in use, in the
  // game scene at the screen size of the library.
  void Framing() {
    engine::World& world = library_.runtime().world();
    game::LevelManager* lm = game::LevelManager::Instance();
    auto* rc = world.FindObjectOfType<game::ObjectRaycaster>();
    game::UIManager* ui = game::UIManager::instance();
    if (!lm || !lm->levelsParent || !rc || !ui) {
      Refuse(nullptr, {}, "the game scene lacks its level manager, controller or screens: no framing check");
      return;
    }
    engine::Transform& holder = lm->levelsParent->transform();
    // What the level manager does for a new level of this kind.
    lm->levelType = level_.kind;
    lm->isComplete = false;
    lm->Clear(holder);
    if (game::CameraMove* cam = lm->_cameraMove.get()) cam->InitCam(level_.kind);
    // A second copy of the level, this time under the game scene's own holder, so that the real
    // camera, screens and touch masks apply to it.
    engine::GameObject* root = level_.level->Instantiate(world, &holder);
    root_ = root;  // refusals name paths from the level's own top object
    ui->StartGame();
    Steps(world, 2);
    const auto baskets = root->GetComponentsInChildren<Basket>(true);
    const auto* events = engine::EventSystem::Of(world);
    const engine::Camera* cam = engine::Camera::main(world);
    const glm::ivec2 screen = world.screenSize();
    const auto* row = root->GetComponentInChildren<PlaceableObjectsBasketsParent>(true);
    // The upper edges are exclusive: on a screen 540 wide, x 539.9 is on it and x 540 is off.
    auto onScreen = [screen](glm::vec2 px) {
      return px.x >= 0.f && px.y >= 0.f && px.x < static_cast<float>(screen.x) &&
             px.y < static_cast<float>(screen.y);
    };
    // On the shelf every basket shows whole (a locked one too: the player
    // sees what it offers), and a touch on its middle picks it.
    for (size_t i = 0; i < baskets.size() && cam; ++i) {
      const Basket* b = baskets[i];
      const engine::Transform& t = b->transform();
      bool whole = true;
      // The four upper corners, measured from the basket's origin with one unit to a cell: a width
      // of 3 gives x of 1.5 and -1.5, and y is the height for all four.
      for (int c = 0; c < 4; ++c) {
        const glm::vec3 corner(0.5f * static_cast<float>(b->width) * (c & 1 ? 1.f : -1.f),
                               static_cast<float>(b->height),
                               0.5f * static_cast<float>(b->depth) * (c & 2 ? 1.f : -1.f));
        const glm::vec3 px = cam->WorldToScreenPoint(t.TransformPoint(corner));
        whole = whole && onScreen({px.x, px.y});
      }
      if (!whole) Refuse(&b->gameObject(), "Basket", "on the shelf the basket reaches off screen");
      // Locked baskets are not tested for picking, and in a bonus level the baskets are filled
      // where they stand.
      if (b->IsLock() || level_.kind == Kind::Bonus) continue;
      const glm::vec2 px = app::AimTarget(
          world,
          app::ReplayTarget{app::ReplayTarget::Kind::Basket, {0.f, 0.f}, static_cast<int>(i) + 1, {0, 0}});
      const auto hit =
          engine::Physics::Raycast(world, cam->ScreenPointToRay(px), game::kRayLength, rc->basketMask);
      const engine::Graphic* over = events && onScreen(px) ? events->RaycastTopmost(px) : nullptr;
      // The order matters: `hit` is tested before it is read. Another basket struck first also
      // counts as a fault, since the touch would pick that one.
      if (!onScreen(px) || over || !hit || hit->collider->gameObject().GetComponent<Basket>() != b)
        Refuse(&b->gameObject(), "Basket", "on the shelf a touch on the basket's middle does not pick it");
    }
    // A separate loop, so that every basket has been measured on the shelf before the first one
    // leaves it.
    for (size_t i = 0; i < baskets.size() && cam; ++i) {
      Basket* b = baskets[i];
      if (b->IsLock()) continue;
      const bool flies = level_.kind != Kind::Bonus;
      if (flies) {
        // The current basket is set before the calls that select it and prepare it for filling.
        // The frames that follow let it arrive, since the cells are aimed at where it then stands.
        rc->currentBasket = b;
        b->Select();
        rc->PrepareBasketForFilling();
        Steps(world, kFlightFrames);
      }
      // The buttons shown once an item is in.
      if (game::UIIngame* hud = game::UIIngame::instance()) {
        hud->ActiveValidateBtn(true);
        hud->ActiveRemoveBtn(true);
      }
      Steps(world, 1);
      // Grouping by reason gives one refusal for all the cells that share a fault, and the map's
      // sorted keys keep the order of refusals the same from run to run.
      std::map<std::string, std::vector<std::string>> faults;  // reason -> cells
      // A cell gets at most one reason, the first that applies: off screen, under a widget,
      // hidden, missing the basket, landing on another cell, or also tapping a tray.
      for (int x = 0; x < b->width; ++x) {
        for (int z = 0; z < b->depth; ++z) {
          const std::string cell = fmt::format("[{}, {}]", x, z);
          const app::ReplayTarget target{
              app::ReplayTarget::Kind::Cell, {0.f, 0.f}, static_cast<int>(i) + 1, {x, z}};
          const glm::vec2 px = app::AimTarget(world, target);
          if (!onScreen(px)) {
            faults["off screen"].push_back(cell);
            continue;
          }
          if (const engine::Graphic* over = events ? events->RaycastTopmost(px) : nullptr) {
            faults["under " + PathOf(over->gameObject(), nullptr)].push_back(cell);
            continue;
          }
          const engine::Ray ray = cam->ScreenPointToRay(px);
          // Cast without a layer mask, so anything with a collider in front of the basket shows
          // up. The basket's own children, such as its walls, do not count as hiding it.
          const auto first = engine::Physics::Raycast(world, ray, game::kRayLength);
          if (!first || !IsWithin(first->collider->gameObject(), b->gameObject())) {
            faults[first ? "hidden behind " + PathOf(first->collider->gameObject(), root)
                         : "missed by the touch ray"]
                .push_back(cell);
            continue;
          }
          // The same ray again, now against the basket layer only, to find the basket and the
          // point from which the cell is worked out.
          const auto hit = engine::Physics::Raycast(world, ray, game::kRayLength, rc->basketMask);
          const Basket* touched = hit ? hit->collider->gameObject().GetComponent<Basket>() : nullptr;
          if (touched != b) {
            faults["a touch there misses the basket"].push_back(cell);
          } else if (const glm::ivec2 lands = b->GetPosClosestGridElement(hit->point);
                     lands != glm::ivec2(x, z)) {
            // The cell comes back as a pair of x and z, so `lands.y` is the index along the depth.
            faults[fmt::format("a touch there lands on cell [{}, {}]", lands.x, lands.y)].push_back(cell);
          } else if (row && engine::Physics::Raycast(world, ray, game::kRayLength,
                                                     row->placeableObjectsBasketMask)) {
            // The tray layer is cast by itself, so a tray is found even when the basket stands in
            // front of it.
            faults["a touch there also taps the tray behind"].push_back(cell);
          }
        }
      }
      for (const auto& [why, cells] : faults) {
        // Joins the cells into one sentence: [0, 1] and [0, 2] under "off screen" give "at the
        // working position cells [0, 1], [0, 2] are off screen".
        std::string list;
        for (const std::string& c : cells) list += (list.empty() ? "" : ", ") + c;
        Refuse(
            &b->gameObject(), "Basket",
            fmt::format("{} {} {} {}{}", flies ? "at the working position" : "on the shelf",
                        cells.size() == 1 ? "cell" : "cells", list, cells.size() == 1 ? "is " : "are ", why));
      }
      if (flies) {
        // The basket must be back before the next one is taken, or it could stand in front of that
        // one and spoil its rays.
        rc->SetCurrentBasketBackOnShelf();
        Steps(world, kBackFrames);
      }
    }
  }

  // Steps by a fixed frame length instead of the clock, so a flight takes the same number of
  // frames on every run.
  static void Steps(engine::World& world, int frames) {
    for (int f = 0; f < frames; ++f) world.Step(app::kReplayFrameSeconds);
  }

  LevelLibrary& library_;
  const LevelEntry& level_;
  // Used by the first stage only; Framing() works in the world of the library's runtime.
  engine::World world_;
  // Top object of the copy being checked: first the one in `world_`, then the one in the game
  // scene.
  engine::GameObject* root_ = nullptr;
  engine::LayerMask basketMask_, itemMask_;
  // `open_` holds those of `baskets_` that are not locked after the first frame.
  std::vector<Basket*> baskets_, open_;
  PlaceableObjectsBasketsParent* row_ = nullptr;
  std::vector<PlaceableObjectsBasket*> trays_;
  std::vector<const PlaceableObject*> items_;
  std::vector<std::string> out_;
};

}  // namespace

// The library must have been opened, since its masks and runtime are read here. The game scene is
// loaded into that runtime and cleared again, so whatever its world held before is gone
// afterwards. An entry without a template gives an empty list, just as a level that passes does.
std::vector<std::string> CheckLevel(LevelLibrary& library, const LevelEntry& level) {
  if (!level.level) return {};
  return Checker(library, level).Run();
}

}  // namespace levels
