// A puzzle scene built in code: a camera looking straight down on the shelf,
// the controller, baskets with an opening collider and trays of items, plus
// pointer helpers that aim the primary pointer at a world point.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/game_setup.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/object_raycaster.h"
#include "game/puzzle/placeable_object.h"
#include "game/puzzle/placeable_objects_basket.h"
#include "game/puzzle/touch_points.h"
#include "tests/game/fixture/game_fixture.h"

namespace game::testing {

constexpr int kBasketLayer = 8;
constexpr int kItemLayer = 9;

class PuzzleScene : public GameFixture {
 protected:
  PuzzleScene() {
    RegisterGameTypes();  // delayed calls reach methods by their registered name
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().setPosition({0.f, 20.f, 0.f});
    cam->transform().setEulerAngles({90.f, 0.f, 0.f});
    camera = cam->AddComponent<engine::Camera>();
    rc = Build<ObjectRaycaster>("Controller", [](ObjectRaycaster& r) {
      r.basketMask = engine::LayerMask::Of(kBasketLayer);
      r.placeableObjectsMask = engine::LayerMask::Of(kItemLayer);
    });
  }

  struct BasketSpec {
    int width = 3, depth = 3, height = 5;
    glm::vec3 position{0.f};
    float yaw = 0.f;
    float scale = 1.f;
  };
  Basket* MakeBasket(const BasketSpec& s, engine::Transform* parent = nullptr) {
    engine::GameObject* o = world.CreateObjectForBuild("Basket", parent);
    o->setLayer(kBasketLayer);
    o->transform().setPosition(s.position);
    o->transform().setEulerAngles({0.f, s.yaw, 0.f});
    o->transform().setLocalScale(glm::vec3(s.scale));
    auto* opening = o->AddComponent<engine::BoxCollider>();
    opening->size = {static_cast<float>(s.width), 0.02f, static_cast<float>(s.depth)};
    engine::GameObject* holder = world.CreateObjectForBuild("Items", &o->transform());
    auto* b = o->AddComponent<Basket>();
    b->width = s.width;
    b->depth = s.depth;
    b->height = s.height;
    b->placeableObjectsParent = holder;
    b->colliderForSelection = opening;
    world.FinishBuild(*o);
    Frame();  // the grid is built before the first frame
    return b;
  }

  PlaceableObjectsBasket* MakeTray(const std::vector<glm::ivec3>& sizes) {
    engine::GameObject* o = world.CreateObjectForBuild("Tray");
    o->transform().setPosition({100.f, 0.f, 0.f});
    engine::GameObject* holder = world.CreateObjectForBuild("Holder", &o->transform());
    for (size_t i = 0; i < sizes.size(); ++i) {
      engine::GameObject* item = world.CreateObjectForBuild("Item" + std::to_string(i), &holder->transform());
      item->setLayer(kItemLayer);
      item->transform().setLocalPosition({0.f, 0.f, 3.f * static_cast<float>(i)});
      auto* col = item->AddComponent<engine::BoxCollider>();
      col->size = glm::vec3(sizes[i]);
      col->center = {0.f, 0.5f * static_cast<float>(sizes[i].y), 0.f};
      item->AddComponent<PlaceableObject>()->size = sizes[i];
    }
    auto* tray = o->AddComponent<PlaceableObjectsBasket>();
    tray->placeableObjectsContainer = holder;
    world.FinishBuild(*o);
    Frame();
    return tray;
  }

  PlaceableObject* ItemOf(PlaceableObjectsBasket* tray, int index) {
    return tray->placeableObjectsContainer->transform()
        .GetChild(index)
        ->gameObject()
        .GetComponent<PlaceableObject>();
  }

  void Use(Basket* b, PlaceableObjectsBasket* tray) {
    rc->currentBasket = b;
    rc->currentPlaceableObjectsBasket = tray;
  }

  // Holds the pointer over a world point for one frame.
  void PointAt(const glm::vec3& p) {
    const glm::vec3 px = camera->WorldToScreenPoint(p);
    input.SetPointer(true, {px.x, px.y});
    Frame();
  }
  void PlaceAt(Basket* b, int x, int z) {
    PointAt(b->GetGridElementWorldPosition(b->GetGrid(x, z)));
    rc->TryPlacingObject();
  }
  // Aims at the middle of the top layer over cell [x, z] and tries to remove.
  void RemoveAt(Basket* b, int x, int z) {
    PointAt(touch::StackTop(*b, {x, z}));
    rc->TryRemovingObject();
  }
  // A touch going down clears the per-stroke lists (filling mode).
  void NewStroke() {
    rc->usedGridElements.clear();
    rc->usedGridElementsForActiveFx.clear();
    rc->listPlaceableObject.clear();
  }
  // Lets the pop-in finish so that items have their full collider size.
  void Settle() { Frame(0.25f); }

  static std::vector<int> Heights(const Basket* b) {
    std::vector<int> out;
    for (int x = 0; x < b->width; ++x)
      for (int z = 0; z < b->depth; ++z) out.push_back(b->GetGrid(x, z).height);
    return out;
  }

  engine::Camera* camera = nullptr;
  ObjectRaycaster* rc = nullptr;
};

}  // namespace game::testing
