// The play view of every shipped level, checked as a player meets it on three
// portrait screens: each basket is picked from the shelf by a touch and flies
// to the working position (bonus baskets are filled where they stand), and
// then every cell of it
//   - shows on screen, at its floor and at its opening, above the strip a
//     banner advertisement may cover along the bottom edge,
//   - is seen over its own floor: the ray from the camera to the floor's
//     centre meets the basket's opening above that very cell first, so
//     neither the basket's walls nor items filled to the height limit in the
//     cells in front hide it, and the placing ray aims where the finger is,
//   - lies under no button of the HUD (all of them shown, as they can be
//     while filling),
//   - and a tap there reaches no tray.
// Each tray in turn is then tapped (the next one where the row shows it) and,
// once it has slid to the middle and lifted, must be wholly on screen, above
// the banner, and clear of the basket in use.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_ingame.h"
#include "tests/game/e2e/game_scene.h"

namespace game::testing {
namespace {

// A shipped level and the stored counters for which the level manager builds it.
struct ShippedLevel {
  const char* name;
  int normal, bonus, special;
};
constexpr ShippedLevel kLevels[] = {
    {"level_01", 0, 0, 0}, {"level_02", 1, 0, 0},   {"bonus_01", 2, 0, 0},    {"level_03", 2, 0, 1},
    {"level_04", 3, 0, 0}, {"special_01", 5, 0, 0}, {"level_05", 4, 0, 0},    {"level_06", 5, 0, 1},
    {"bonus_02", 7, 1, 0}, {"level_07", 6, 0, 0},   {"special_02", 10, 0, 1}, {"level_08", 7, 0, 0},
};
// How much of the bottom edge a banner advertisement may cover, in pixels.
constexpr float kBannerHeight = 60.f;
// The shipped screen, a wider one (a tablet) and a narrower one (a tall phone).
constexpr glm::ivec2 kScreens[] = {{540, 960}, {720, 960}, {540, 1170}};

struct Rect {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool Overlaps(const Rect& o) const {
    return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
  }
};

// The first parameter of a ray (origin + t * direction) inside the box, or none.
std::optional<float> EnterBox(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi) {
  float t0 = 0.f, t1 = 1e9f;
  for (int a = 0; a < 3; ++a) {
    if (std::abs(dir[a]) < 1e-9f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return std::nullopt;
      continue;
    }
    float near = (lo[a] - origin[a]) / dir[a], far = (hi[a] - origin[a]) / dir[a];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

using Param = std::tuple<ShippedLevel, glm::ivec2>;

class PlayViewTest : public GameScene, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    const auto& [level, screen] = GetParam();
    world.setScreenSize(screen);
    save.SaveInt(LevelManager::level_key, level.normal);
    save.SaveInt(LevelManager::level_bonus_key, level.bonus);
    save.SaveInt(LevelManager::level_special_key, level.special);
    Load();
    lm = LevelManager::Instance();
    rc = world.FindObjectOfType<ObjectRaycaster>();
    ASSERT_TRUE(lm && rc);
    ASSERT_EQ(lm->levelsParent->transform().GetChild(0)->gameObject().name(), [&] {
      std::string n = level.name;  // "level_01" -> "Level01"
      n[0] = static_cast<char>(std::toupper(n[0]));
      n.erase(n.find('_'), 1);
      return n;
    }()) << "the counters build another level";
    baskets = world.FindObjectsOfType<Basket>();
    trays = world.FindObjectsOfType<PlaceableObjectsBasket>();
    row = world.FindObjectOfType<PlaceableObjectsBasketsParent>();
    ASSERT_TRUE(row);
    UIManager::instance()->StartGame();
    Frame();
  }

  glm::vec2 Screen() const { return glm::vec2(world.screenSize()); }
  bool OnScreen(glm::vec2 p, float margin = 0.f) const {
    return p.x >= margin && p.y >= margin && p.x <= Screen().x - margin && p.y <= Screen().y - margin;
  }
  // Clear of a banner advertisement, a strip along the bottom edge.
  bool AboveBanner(glm::vec2 p) const { return p.y > kBannerHeight; }
  // The buttons that can be up while a basket is filled, all shown at once.
  void ShowEveryButton() {
    for (const char* name : {"Validate", "Remove", "RefillAd", "RefillCoins", "NextLevel"})
      world.FindByPath(std::string("HUD/") + name)->SetActive(true);
  }
  static const engine::MeshRenderer& Model(const Basket& b) {
    return *b.transform().Find("Model")->gameObject().GetComponent<engine::MeshRenderer>();
  }
  // The eight corners of a local box carried into world space.
  static std::vector<glm::vec3> Corners(const engine::Transform& t, glm::vec3 lo, glm::vec3 hi) {
    std::vector<glm::vec3> out;
    const glm::mat4 m = t.localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      out.push_back(glm::vec3(m * glm::vec4(p, 1.f)));
    }
    return out;
  }
  Rect Project(const std::vector<glm::vec3>& points) const {
    Rect r;
    for (const glm::vec3& p : points) r.Add(Pixel(p));
    return r;
  }
  Rect ProjectBasket(const Basket& b) const {
    const engine::MeshRenderer& m = Model(b);
    return Project(Corners(m.transform(), m.mesh->boundsMin, m.mesh->boundsMax));
  }
  Rect ProjectTray(const PlaceableObjectsBasket& t) const {
    const auto* box = t.gameObject().GetComponent<engine::BoxCollider>();
    return Project(Corners(t.transform(), box->center - box->size * 0.5f, box->center + box->size * 0.5f));
  }

  // Whether the segment from the camera to `p` passes through a wall of the
  // basket's model before it gets there.
  static bool BehindWall(const Basket& b, glm::vec3 eye, glm::vec3 p) {
    const engine::MeshRenderer& m = Model(b);
    const glm::mat4 toLocal = m.transform().worldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(eye, 1.f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(p, 1.f)) - o;  // t = 1 at p
    const glm::vec3 lo = m.mesh->boundsMin, hi = m.mesh->boundsMax;
    const float w = m.mesh->wall;
    const std::pair<glm::vec3, glm::vec3> walls[] = {
        {{lo.x, lo.y, lo.z}, {lo.x + w, hi.y, hi.z}},
        {{hi.x - w, lo.y, lo.z}, {hi.x, hi.y, hi.z}},
        {{lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z + w}},
        {{lo.x, lo.y, hi.z - w}, {hi.x, hi.y, hi.z}},
    };
    for (const auto& [a, c] : walls)
      if (auto t = EnterBox(o, d, a, c); t && *t < 0.999f) return true;
    return false;
  }

  // Every cell of `b` as the finger meets it; problems go to `faults`.
  void CheckCells(const Basket& b, const std::string& who) {
    const engine::Camera* cam = engine::Camera::main(world);
    const glm::vec3 eye = cam->transform().position();
    for (int x = 0; x < b.width; ++x)
      for (int z = 0; z < b.depth; ++z) {
        std::ostringstream cell;
        cell << who << " cell [" << x << ", " << z << "]";
        const glm::vec3 floor = b.GetGridElementWorldPosition(b.GetGrid(x, z));
        const glm::vec3 opening = touch::CellTop(b, {x, z});
        for (const auto& [what, p] : {std::pair{"floor", floor}, std::pair{"opening", opening}}) {
          const glm::vec2 px = Pixel(p);
          if (!OnScreen(px, 4.f) || !AboveBanner(px)) {
            faults.push_back(cell.str() + ": its " + what + " is off the screen or under the banner");
            continue;
          }
          if (const engine::Graphic* over = events.RaycastTopmost(px))
            faults.push_back(cell.str() + ": its " + what + " is under " + over->gameObject().name());
          const engine::Ray ray = cam->ScreenPointToRay(px);
          if (engine::Physics::Raycast(world, ray, 100.f, row->placeableObjectsBasketMask))
            faults.push_back(cell.str() + ": a tap on its " + what + " reaches a tray");
          const auto hit = engine::Physics::Raycast(world, ray, 100.f);
          const glm::vec3 local =
              hit ? glm::vec3(b.transform().worldToLocalMatrix() * glm::vec4(hit->point, 1.f))
                  : glm::vec3(0.f);
          if (!hit || &hit->collider->gameObject() != &b.gameObject() ||
              std::abs(local.y - static_cast<float>(b.height)) > 0.05f) {
            faults.push_back(cell.str() + ": the ray through its " + what + " first meets " +
                             (hit ? hit->collider->gameObject().name() : std::string("nothing")) +
                             ", not the basket's opening");
          } else if (Basket& mb = const_cast<Basket&>(b);
                     mb.GetPosClosestGridElement(hit->point) != glm::ivec2(x, z)) {
            const glm::ivec2 got = mb.GetPosClosestGridElement(hit->point);
            std::ostringstream s;
            s << cell.str() << ": the ray through its " << what << " aims at cell [" << got.x << ", " << got.y
              << "]";
            faults.push_back(s.str());
          }
        }
        if (BehindWall(b, eye, floor))
          faults.push_back(cell.str() + ": its floor is behind the basket's wall");
      }
  }

  // Taps every tray in turn, each next to the one selected before (from the
  // last to the first when the last is up), and checks it once it has slid
  // to the middle and lifted.
  void CheckTrays(const std::vector<const Basket*>& inUse, const std::string& who) {
    const bool backwards = !trays.empty() && row->currentBasket.get() == trays.back();
    for (size_t k = 0; k < trays.size(); ++k) {
      const size_t i = backwards ? trays.size() - 1 - k : k;
      const std::string tray = who + " tray " + std::to_string(i + 1);
      const glm::vec2 at = Pixel(touch::Tray(*trays[i]));
      if (!OnScreen(at, 4.f) || !AboveBanner(at) || events.RaycastTopmost(at)) {
        std::ostringstream s;
        s << tray << ": cannot be tapped where the row shows it, at (" << at.x << ", " << at.y << ")";
        if (const engine::Graphic* over = events.RaycastTopmost(at))
          s << " under " << over->gameObject().name();
        faults.push_back(s.str());
        continue;
      }
      if (row->currentBasket.get() != trays[i]) Touch(at);
      Frames(45);
      if (row->currentBasket.get() != trays[i]) {
        faults.push_back(tray + ": a tap where it shows does not select it");
        continue;
      }
      const Rect r = ProjectTray(*trays[i]);
      if (!OnScreen(r.lo) || !OnScreen(r.hi))
        faults.push_back(tray + ": selected, it is not wholly on screen");
      for (const Basket* b : inUse)
        if (const Rect br = ProjectBasket(*b); r.Overlaps(br)) {
          std::ostringstream s;
          s << tray << ": selected, the basket in use covers it (tray y " << r.lo.y << " to " << r.hi.y
            << ", basket y " << br.lo.y << " to " << br.hi.y << ")";
          faults.push_back(s.str());
        }
    }
  }

  void Report() {
    std::ostringstream all;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) all << "\n  " << faults[i];
    if (faults.size() > 40) all << "\n  ... and " << faults.size() - 40 << " more";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all.str();
  }

  LevelManager* lm = nullptr;
  ObjectRaycaster* rc = nullptr;
  PlaceableObjectsBasketsParent* row = nullptr;
  std::vector<Basket*> baskets;
  std::vector<PlaceableObjectsBasket*> trays;
  std::vector<std::string> faults;
};

TEST_P(PlayViewTest, EveryCellAndTheSelectedTrayAreInSight) {
  ASSERT_FALSE(baskets.empty());
  if (lm->levelType == LevelManager::LevelType::Bonus) {
    // Bonus baskets are filled on the shelf, with the buttons up from the first touch.
    ShowEveryButton();
    std::vector<const Basket*> all(baskets.begin(), baskets.end());
    for (size_t i = 0; i < baskets.size(); ++i) CheckCells(*baskets[i], "basket " + std::to_string(i + 1));
    CheckTrays(all, "");
    Report();
    return;
  }
  const glm::vec3 working = world.FindByPath("BasketInUse")->transform().position();
  for (size_t i = 0; i < baskets.size(); ++i) {
    Basket* b = baskets[i];
    const std::string who = "basket " + std::to_string(i + 1);
    b->_isLock = false;  // a locked basket is used once its advertisement has been watched
    const glm::vec2 pick = Pixel(touch::Opening(*b));
    if (!OnScreen(pick, 4.f) || events.RaycastTopmost(pick)) {
      faults.push_back(who + ": cannot be picked where the shelf shows it");
      continue;
    }
    Touch(pick, 2);
    Frames(ObjectRaycaster::FramesToWorkingPosition(kFrame));
    if (rc->currentBasket.get() != b ||
        GameManager::Instance()->gameState != GameManager::GameState::FillingBasket) {
      faults.push_back(who +
                       ": a held touch where the shelf shows it does not bring it to the working position");
      continue;
    }
    EXPECT_LT(glm::distance(b->transform().position(), working), 1e-3f);
    ShowEveryButton();
    CheckCells(*b, who);
    CheckTrays({b}, who + ",");
    rc->SetCurrentBasketBackOnShelf();
    Frames(ObjectRaycaster::FramesBackToShelf(kFrame));
  }
  Report();
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlayViewTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           const glm::ivec2 s = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(s.x) +
                                  "x" + std::to_string(s.y);
                         });

}  // namespace
}  // namespace game::testing
