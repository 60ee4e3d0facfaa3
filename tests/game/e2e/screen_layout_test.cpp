// What a player must read or touch, on three portrait screens (the shipped
// 540x960, a tall phone's 390x844 and a wide 720x960), in the lobby, in play
// and in the shops and offers: every such thing wholly on screen, and none of
// them over another (the lobby's and the HUD's buttons, the progress bar's
// stars, the coin counters, the captions, the trays the row shows, the
// lifted tray and the shelf with its baskets).
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/level_manager.h"
#include "game/flow/shelf_manager.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/placeable_objects_baskets_parent.h"
#include "game/puzzle/touch_points.h"
#include "game/screens/ui_manager.h"
#include "game/shops/ui_claim_fridge.h"
#include "game/shops/ui_glocery_shop.h"
#include "tests/game/e2e/touch_player.h"

namespace game::testing {
namespace {

// SetUp saves the three counters and then requires that the loaded level carries this name, so a
// row holds only as long as the game picks that level for those counts.
struct ShippedLevel {
  const char* name;
  int normal, bonus, special;
};
// The first level, two baskets, a bonus, a special, the widest shelves.
constexpr ShippedLevel kLevels[] = {{"level_01", 0, 0, 0},   {"level_04", 3, 0, 0}, {"bonus_02", 7, 1, 0},
                                    {"special_01", 5, 0, 0}, {"level_08", 7, 0, 0}, {"level_11", 10, 0, 2},
                                    {"level_13", 12, 2, 2},  {"level_30", 29, 4, 4}};
// Each screen is combined with each row of kLevels, so 8 levels on 3 screens make 24 layout runs,
// while the shop test takes the first level only and makes 3.
constexpr glm::ivec2 kScreens[] = {{540, 960}, {390, 844}, {720, 960}};

// A rectangle in screen pixels, aligned to the axes and grown point by point. It starts inside
// out, so the first point added sets both corners. A box without points overlaps nothing and
// passes the screen check.
struct Box {
  std::string what;
  glm::vec2 lo{1e9f}, hi{-1e9f};
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Boxes must intersect by more than half a pixel on both axes, so touching edges and rounding do
  // not count. With a right edge at 100, a neighbour that starts at 99.6 is apart, and one that
  // starts at 99 overlaps.
  bool Overlaps(const Box& o) const {
    return lo.x < o.hi.x - 0.5f && o.lo.x < hi.x - 0.5f && lo.y < o.hi.y - 0.5f && o.lo.y < hi.y - 0.5f;
  }
};

using Param = std::tuple<ShippedLevel, glm::ivec2>;

// The checks add to a list of faults instead of failing at once, so one run names everything that
// is misplaced. A test has to end with Report, or it passes whatever was gathered.
class ScreenLayoutTest : public TouchPlayer, public ::testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    const auto& [level, screen] = GetParam();
    // The screen size and the counters are set before Load, so that the scene is built for this
    // screen and this level.
    world.setScreenSize(screen);
    save.SaveInt(LevelManager::level_key, level.normal);
    save.SaveInt(LevelManager::level_bonus_key, level.bonus);
    save.SaveInt(LevelManager::level_special_key, level.special);
    Load();
    BindManagers();
    // Without this check a wrong row in kLevels would measure some other level and could still
    // pass. A fatal failure in SetUp also keeps the test body from running.
    ASSERT_EQ(lm->levelsParent->transform().GetChild(0)->gameObject().name(), [&] {
      std::string n = level.name;  // "level_01" -> "Level01"
      n[0] = static_cast<char>(std::toupper(n[0]));
      n.erase(n.find('_'), 1);
      return n;
    }()) << "the counters build another level";
    row = world.FindObjectOfType<PlaceableObjectsBasketsParent>();
    ASSERT_NE(row, nullptr);
  }
  glm::vec2 Screen() const { return glm::vec2(world.screenSize()); }

  Box Widget(const std::string& path) {
    Box b{path};
    // The corners are taken as pixels directly, without the projection that meshes need. A turned
    // widget is measured by the upright rectangle around it.
    const engine::Quad q = At(path).GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Rect r = q.Bounds();
    b.Add(r.min());
    b.Add(r.max());
    return b;
  }
  // Every shown widget of the list.
  std::vector<Box> Widgets(std::initializer_list<const char*> paths) {
    // Paths that are missing or hidden are dropped without a word, so a caller that needs the
    // whole list has to check its size.
    std::vector<Box> out;
    for (const char* p : paths)
      if (world.FindByPath(p) && Shown(p)) out.push_back(Widget(p));
    return out;
  }
  // The bits of i pick the eight corners of the mesh's bounds: i = 5 takes the high x, the low y
  // and the high z. The result encloses the model and may be larger than its visible outline. The
  // renderer must have a mesh.
  Box Project(const std::string& what, const engine::MeshRenderer& m) {
    Box b{what};
    const glm::mat4 to = m.transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 lo = m.mesh->boundsMin, hi = m.mesh->boundsMax;
      const glm::vec3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      b.Add(Pixel(glm::vec3(to * glm::vec4(p, 1.f))));
    }
    return b;
  }
  // Measures a tray by its collider rather than by a mesh, so the tray's own object must carry a
  // BoxCollider. Its corners lie half a size either side of the centre: centre 0.5 and size 2 give
  // -0.5 to 1.5, before the transform.
  Box ProjectTray(const PlaceableObjectsBasket& t) {
    Box b{t.gameObject().name()};
    const auto* box = t.gameObject().GetComponent<engine::BoxCollider>();
    const glm::mat4 to = t.transform().localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 lo = box->center - box->size * 0.5f, hi = box->center + box->size * 0.5f;
      const glm::vec3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      b.Add(Pixel(glm::vec3(to * glm::vec4(p, 1.f))));
    }
    return b;
  }
  // The trays that the row shows on screen (a tray wholly beside it is
  // scrolled to, not read).
  std::vector<Box> VisibleTrays() {
    // A tray partly in view counts as shown: from -80 to 40 it is kept, while one that ends at 0
    // or starts at the screen's width is left out. Only x is tested.
    std::vector<Box> out;
    for (PlaceableObjectsBasket* t : world.FindObjectsOfType<PlaceableObjectsBasket>()) {
      Box b = ProjectTray(*t);
      if (b.hi.x > 0.f && b.lo.x < Screen().x) out.push_back(b);
    }
    return out;
  }
  std::vector<Box> ShelfBaskets() {
    // Each basket must have a child named Model with a MeshRenderer, whose mesh is what gets
    // measured.
    std::vector<Box> out;
    for (Basket* b : world.FindObjectsOfType<Basket>())
      out.push_back(
          Project(b->gameObject().name(),
                  *b->transform().Find("Model")->gameObject().GetComponent<engine::MeshRenderer>()));
    return out;
  }

  // Half a pixel of slack is allowed at each edge: on a screen 540 wide, a right edge at 540.4
  // passes and one at 540.6 is a fault.
  void OnScreen(const std::vector<Box>& boxes, const std::string& where) {
    for (const Box& b : boxes)
      if (b.lo.x < -0.5f || b.lo.y < -0.5f || b.hi.x > Screen().x + 0.5f || b.hi.y > Screen().y + 0.5f) {
        std::ostringstream s;
        s << where << ": " << b.what << " leaves the screen (" << b.lo.x << ", " << b.lo.y << ") to ("
          << b.hi.x << ", " << b.hi.y << ")";
        faults.push_back(s.str());
      }
  }
  void Apart(const std::vector<Box>& a, const std::vector<Box>& b, const std::string& where) {
    // Passing the same vector twice is recognised by its address. The inner loop then starts after
    // i, so no box meets itself and each pair is tested once: three boxes give 3 pairs, not 9. A
    // copy of the list would report every box against itself.
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = &a == &b ? i + 1 : 0; j < b.size(); ++j)
        if (a[i].Overlaps(b[j])) {
          std::ostringstream s;
          s << where << ": " << a[i].what << " overlaps " << b[j].what << " (" << a[i].lo.x << ", "
            << a[i].lo.y << ")-(" << a[i].hi.x << ", " << a[i].hi.y << ") and (" << b[j].lo.x << ", "
            << b[j].lo.y << ")-(" << b[j].hi.x << ", " << b[j].hi.y << ")";
          faults.push_back(s.str());
        }
  }
  void Report() {
    std::ostringstream all;
    // At most 40 faults are printed, but the count in the message is the full one.
    for (size_t i = 0; i < faults.size() && i < 40; ++i) all << "\n  " << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all.str();
  }

  PlaceableObjectsBasketsParent* row = nullptr;
  std::vector<std::string> faults;
};

TEST_P(ScreenLayoutTest, LobbyPlayAndShopsKeepApart) {
  // The lobby: its buttons and captions, over the shelf and the tray row.
  const std::vector<Box> lobby =
      Widgets({"Lobby/Title", "Lobby/Gold", "Lobby/Setting", "Lobby/Start", "Lobby/Shop", "Lobby/Furniture"});
  // Widgets leaves out hidden entries, so this makes sure that all six were really measured.
  ASSERT_EQ(lobby.size(), 6u);
  OnScreen(lobby, "lobby");
  Apart(lobby, lobby, "lobby");
  const std::vector<Box> trays = VisibleTrays();
  const std::vector<Box> shelf = ShelfBaskets();
  // The trays are kept clear of the buttons but not held to the screen, because the row scrolls
  // and may show a tray cut by the edge.
  Apart(lobby, trays, "lobby");
  Apart(lobby, shelf, "lobby");
  OnScreen(shelf, "lobby");
  // The shelf unit around the baskets (bonus levels have none).
  if (const ShelfManager* unit = world.FindObjectOfType<ShelfManager>()) {
    for (auto* r : unit->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
      if (r->gameObject().activeInHierarchy() && r->mesh) {
        // The unit's parts are held to the screen only. They are not tested against the baskets,
        // which stand inside the unit.
        const engine::Bounds wb = r->worldBounds();
        Box b{"the shelf unit's " + r->gameObject().name()};
        for (int i = 0; i < 8; ++i)
          b.Add(Pixel(glm::vec3(i & 1 ? wb.max.x : wb.min.x, i & 2 ? wb.max.y : wb.min.y,
                                i & 4 ? wb.max.z : wb.min.z)));
        OnScreen({b}, "lobby");
      }
  }

  // Play: the HUD with every button it can show at once while a basket is
  // filled, its caption, and a tray lifted.
  Touch(Pixel(At("Lobby/Start")));
  Frames(5);
  // Forced on because Widgets would otherwise skip whichever of them play has not shown yet.
  for (const char* name : {"Validate", "Remove", "RefillCoins", "NextLevel"})
    At(std::string("HUD/") + name).SetActive(true);
  // The level's caption, up on a bonus or special level as play starts.
  At("HUD/Captions/LevelCaption").SetActive(true);
  std::vector<PlaceableObjectsBasket*> all = world.FindObjectsOfType<PlaceableObjectsBasket>();
  ASSERT_FALSE(all.empty());
  Touch(Pixel(touch::Tray(*all[0])));
  // Gives the touched tray time to lift before anything is measured.
  Frames(45);
  const std::vector<Box> hud =
      Widgets({"HUD/Setting", "HUD/NextLevel", "HUD/ProgressPanel", "HUD/Reset", "HUD/Validate", "HUD/Remove",
               "HUD/RefillCoins", "HUD/Gold", "HUD/Captions/LevelCaption"});
  const std::vector<Box> stars =
      Widgets({"HUD/Progress/Stars/Star0", "HUD/Progress/Stars/Star1", "HUD/Progress/Stars/Star2"});
  OnScreen(hud, "play");
  OnScreen(stars, "play");
  Apart(hud, hud, "play");
  // The stars lie on the progress bar, so the panel is taken out before they are compared with the
  // rest of the HUD.
  std::vector<Box> besideBar;
  for (const Box& b : hud)
    if (b.what != "HUD/ProgressPanel") besideBar.push_back(b);
  Apart(stars, besideBar, "play");
  const std::vector<Box> playTrays = VisibleTrays();
  Apart(hud, playTrays, "play");
  OnScreen({ProjectTray(*all[0])}, "play, the lifted tray");
  Report();
}

// The shops and offers, each with its coin counter, over the first level.
class ShopLayoutTest : public ScreenLayoutTest {};

TEST_P(ShopLayoutTest, ShopsAndOffersKeepApart) {
  for (const char* shop : {"ShopToy", "ShopFridge"}) {
    At(shop).SetActive(true);
    Frames(2);
    const std::string root = shop;
    std::vector<Box> boxes;
    // Widget is called directly here, so these parts are measured even if hidden. With the nine
    // cells they make 15 boxes, or 105 pairs.
    for (const char* w : {"Title", "Close", "Gold", "Buy", "WatchAds", "Stage"})
      boxes.push_back(Widget(root + "/" + w));
    for (int n = 0; n < 9; ++n) boxes.push_back(Widget(root + "/Grid/Cell" + std::to_string(n)));
    OnScreen(boxes, root);
    Apart(boxes, boxes, root);
    // Closed again before the next shop opens, so the two are never up together.
    At(shop).SetActive(false);
  }
  UIManager* ui = UIManager::instance();
  ASSERT_TRUE(ui->UIClaimFridge()->IsCanShow());
  ui->UIClaimFridge()->gameObject().SetActive(true);
  Frames(2);
  // The decline button can appear later than the offer itself, so it is switched on here.
  // Otherwise Widgets could drop it and the count of six below would fail.
  At("ClaimFridge/Card/NoThanks").SetActive(true);
  std::vector<Box> offer =
      Widgets({"ClaimFridge/Gold", "ClaimFridge/Card/Title", "ClaimFridge/Card/Caption",
               "ClaimFridge/Card/Picture", "ClaimFridge/Card/Claim", "ClaimFridge/Card/NoThanks"});
  ASSERT_EQ(offer.size(), 6u);
  OnScreen(offer, "fridge offer");
  Apart(offer, offer, "fridge offer");
  ui->UIClaimFridge()->gameObject().SetActive(false);
  ui->UIGloceryShop()->gameObject().SetActive(true);
  Frames(2);
  std::vector<Box> grocery = Widgets(
      {"GloceryShop/Gold", "GloceryShop/Card/Title", "GloceryShop/Card/Caption", "GloceryShop/Card/Close"});
  for (int i = 0; i < 3; ++i) {
    const std::string item = "GloceryShop/Card/Item" + std::to_string(i);
    grocery.push_back(Widget(item + "/Avatar"));
    // An entry is measured by its Buy button when that is shown, and by Claim otherwise.
    grocery.push_back(Widget(item + (Shown(item + "/Buy") ? "/Buy" : "/Claim")));
  }
  OnScreen(grocery, "grocery shop");
  Apart(grocery, grocery, "grocery shop");
  // The "you got it" card over whatever is under it.
  At("Reveal/Card").SetActive(true);
  OnScreen(Widgets({"Reveal/Card", "Reveal/Card/Title", "Reveal/Card/Picture", "Reveal/Card/Caption"}),
           "reveal");
  Report();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShopLayoutTest,
                         ::testing::Combine(::testing::Values(kLevels[0]), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           // Builds names such as level_01_540x960, since a test name may hold
                           // only letters, digits and underscores.
                           const glm::ivec2 s = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(s.x) +
                                  "x" + std::to_string(s.y);
                         });

INSTANTIATE_TEST_SUITE_P(Shipped, ScreenLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                           const glm::ivec2 s = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_" + std::to_string(s.x) +
                                  "x" + std::to_string(s.y);
                         });

}  // namespace
}  // namespace game::testing
