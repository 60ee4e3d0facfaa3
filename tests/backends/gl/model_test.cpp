// The models as the game shows them: every item's grocery and toy inside its
// item's cells, a shadow on the floor beside an item placed in a basket, and
// an interface picture of a model showing that model.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "backends/gl/mesh_builder.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/register_flow.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/register_puzzle.h"
#include "tests/backends/gl/gl_fixture.h"

namespace backends::gl::testing {
namespace {

class ModelContent {
 public:
  ModelContent() {
    engine::RegisterEngineTypes();
    game::RegisterPuzzleTypes();
    game::RegisterFlowTypes();
    engine::RegisterEngineAssetKinds(content.assets());
    ok = content.LoadLayers().ok() && content.LoadAssetFiles().ok();
  }
  engine::GameObject* Place(engine::World& world, const std::string& name) {
    auto parsed = content.ParseTemplate(name);
    EXPECT_TRUE(parsed.ok()) << parsed.message();
    return parsed.ok() ? parsed.value()->Instantiate(world) : nullptr;
  }
  engine::ContentLoader content;
  bool ok = false;
};

// Every vertex of the item's models, in the item's own space, lies inside
// the cells it fills (its pivot at the bottom centre); and each model fills
// much of them, so a model that fits by being tiny is caught too.
TEST(ModelFitTest, EveryItemsGroceryAndToyFitItsCells) {
  ModelContent models;
  ASSERT_TRUE(models.ok);
  std::set<std::string> groceries, toys;
  int items = 0;
  for (const auto& entry : std::filesystem::directory_iterator(models.content.root() + "/levels")) {
    if (entry.path().extension() != ".json") continue;
    engine::World world;
    engine::GameObject* level = models.Place(world, "levels/" + entry.path().stem().string());
    ASSERT_NE(level, nullptr);
    for (game::PlaceableObject* item : level->GetComponentsInChildren<game::PlaceableObject>(true)) {
      ++items;
      const glm::vec3 cells(item->size);
      const glm::mat4 toItem = item->transform().worldToLocalMatrix();
      // A toy stands on a plate of the item's footprint: the plate fills the
      // cells whatever the toy does, so the toy itself is measured.
      ASSERT_NE(item->specialModel.get(), nullptr) << item->gameObject().name();
      const engine::Transform* toy = item->specialModel->transform().Find("Toy");
      ASSERT_NE(toy, nullptr) << item->gameObject().name();
      for (engine::GameObject* model : {item->normalModel.get(), &toy->gameObject()}) {
        ASSERT_NE(model, nullptr) << item->gameObject().name();
        (model == item->normalModel.get() ? groceries : toys)
            .insert(model->name() + ":" + model->GetComponent<engine::MeshRenderer>()->mesh->name());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
          const glm::mat4 m = toItem * r->transform().localToWorldMatrix();
          for (const MeshVertex& v : BuildMesh(*r->mesh).vertices) {
            const glm::vec3 p(m * glm::vec4(v.position, 1.f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
          }
        }
        const std::string what = entry.path().stem().string() + " " + item->gameObject().name() + " " +
                                 model->GetComponent<engine::MeshRenderer>()->mesh->name();
        constexpr float e = 0.02f;
        EXPECT_GE(lo.x, -cells.x * 0.5f - e) << what;
        EXPECT_LE(hi.x, cells.x * 0.5f + e) << what;
        EXPECT_GE(lo.y, -e) << what;
        EXPECT_LE(hi.y, cells.y + e) << what;
        EXPECT_GE(lo.z, -cells.z * 0.5f - e) << what;
        EXPECT_LE(hi.z, cells.z * 0.5f + e) << what;
        const glm::vec3 filled = (hi - lo) / cells;
        EXPECT_GT(std::max({filled.x, filled.y, filled.z}), 0.6f) << what << " is lost in its cells";
      }
    }
  }
  EXPECT_GT(items, 100);
  EXPECT_GE(toys.size(), 9u) << "every toy shows in some level";
  EXPECT_GE(groceries.size(), 10u);
}

class ModelRenderTest : public GlTest {
 protected:
  ModelContent models;
};

// A tin set in a basket, lit from above one side: the floor beside it on the
// far side from the light darkens, the floor away from it does not change.
TEST_F(ModelRenderTest, ShadowFallsOnTheBasketFloorBesideAPlacedItem) {
  ASSERT_TRUE(models.ok);
  engine::GameObject* basket = world.CreateObject("Basket");
  auto* r = basket->AddComponent<engine::MeshRenderer>();
  r->mesh = models.content.assets().Find<engine::Mesh>("meshes/basket_3x3");
  for (const char* m : {"materials/basket_wicker", "materials/basket_floor", "materials/basket_rim"})
    r->materials.push_back(models.content.assets().Find<engine::Material>(m));
  ASSERT_NE(r->mesh, nullptr);
  engine::GameObject* cam = world.CreateObject("Camera");
  cam->transform().setPosition({0.f, 9.f, 0.f});
  cam->transform().setEulerAngles({90.f, 0.f, 0.f});  // straight down
  cam->AddComponent<engine::Camera>()->fieldOfView = 40.f;
  engine::GameObject* sun = world.CreateObject("Light");
  sun->transform().setEulerAngles({50.f, 30.f, 0.f});
  sun->AddComponent<engine::Light>();
  world.Step(0.f);
  Render();
  KeepAsReference();

  engine::GameObject* tin = models.Place(world, "templates/grocery_tin");
  ASSERT_NE(tin, nullptr);
  world.Step(0.f);
  Render();
  Save("shadow_beside_item");

  const engine::Camera* camera = engine::Camera::main(world);
  // Away from the light along the floor, past the tin's side.
  glm::vec3 away = sun->transform().forward();
  away.y = 0.f;
  away = glm::normalize(away);
  const auto lum = [](const Pixel& p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; };
  const auto before = [&](glm::vec3 w) {
    return lum(At(glm::vec2(camera->WorldToScreenPoint(w)), reference()));
  };
  const auto after = [&](glm::vec3 w) { return lum(At(glm::vec2(camera->WorldToScreenPoint(w)))); };
  const glm::vec3 shaded = away * 0.62f + glm::vec3(0.f, 0.06f, 0.f);
  EXPECT_LT(after(shaded), before(shaded) - 0.08f) << "no shadow beside the tin";
  const glm::vec3 lit = -away * 1.1f + glm::vec3(0.f, 0.06f, 0.f);  // on the light's side, clear of it
  EXPECT_NEAR(after(lit), before(lit), 0.02f);

  // A still frame keeps the shadow map it drew; the shadow is still there.
  Render();
  EXPECT_LT(after(shaded), before(shaded) - 0.08f) << "the kept shadow map lost the shadow";
  // The tin slides across the light inside the basket (the light's box stays
  // the basket's), to the side where the floor is lit: its shadow goes with
  // it and the floor it left is lit again.
  const glm::vec3 across = glm::cross(away, glm::vec3(0.f, 1.f, 0.f)) * 0.7f;
  const glm::vec3 step = before(shaded + across) > before(shaded - across) ? across : -across;
  tin->transform().setPosition(tin->transform().position() + step);
  world.Step(0.f);
  Render();
  Save("shadow_after_move");
  EXPECT_NEAR(after(shaded), before(shaded), 0.03f) << "the shadow stayed where the tin was";
  EXPECT_LT(after(shaded + step), before(shaded + step) - 0.08f) << "no shadow beside the moved tin";
}

// An image whose sprite names a model shows that model: the duck's yellow in
// the middle, the interface behind it at the corners.
TEST_F(ModelRenderTest, SpriteOfAModelShowsTheModelOnAClearGround) {
  ASSERT_TRUE(models.ok);
  Render();
  KeepAsReference();
  engine::GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<engine::Canvas>()->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};
  engine::GameObject* o = world.CreateObject("Picture", &root->transform());
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {200.f, 200.f};
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = std::make_shared<const engine::Sprite>("sprites/duck", glm::vec2(200.f), glm::vec4(0.f),
                                                         std::string(), "templates/toy_0");
  Render();
  Save("model_sprite");
  const glm::vec2 c(W * 0.5f, H * 0.5f);
  int yellow = 0;
  for (int y = -40; y <= 40; y += 4)
    for (int x = -40; x <= 40; x += 4) {
      const Pixel p = At(c + glm::vec2(x, y));
      yellow += HueDistance(Hue(p.r, p.g, p.b), 50.f) < 12.f && p.r > 0.7f && p.b < 0.5f;
    }
  EXPECT_GT(yellow, 60) << "the duck's yellow";
  for (glm::vec2 corner : {glm::vec2(-96.f, -96.f), glm::vec2(96.f, 96.f), glm::vec2(-96.f, 96.f)})
    EXPECT_FALSE(Changed(c + corner)) << "the picture's ground is clear at " << corner.x << ", " << corner.y;
}

}  // namespace
}  // namespace backends::gl::testing
