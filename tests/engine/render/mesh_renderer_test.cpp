// Mesh bounds, material slots and the reflected fields of the render components.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Compares with a tolerance because a rotation by 90 degrees leaves small rounding errors where
// exact zeros are expected.
void ExpectVec(glm::vec3 got, glm::vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(MeshTest, CompositeBoundsEncloseEveryPart) {
  Mesh toy = Mesh::Composite("Duck", {{MeshShape::Sphere, {-1.f, 0.f, -1.f}, {1.f, 2.f, 1.f}, 0},
                                      {MeshShape::Box, {0.5f, 1.5f, 0.f}, {-0.5f, 3.f, 2.5f}, 1}});
  // The box lists its x corners as 0.5 then -0.5, both inside the sphere's -1 to 1. The sphere
  // therefore sets the minimum and the x maximum, while the box sets the maxima 3 and 2.5.
  ExpectVec(toy.boundsMin, {-1.f, 0.f, -1.f});
  ExpectVec(toy.boundsMax, {1.f, 3.f, 2.5f});
  ExpectVec(toy.center(), {0.f, 1.5f, 0.75f});
  EXPECT_EQ(toy.parts.size(), 2u);
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransformChain) {
  World w;
  GameObject* parent = w.CreateObject("Shelf");
  parent->transform().setLocalPosition({10.f, 0.f, 0.f});
  parent->transform().setLocalScale({2.f, 2.f, 2.f});
  GameObject* o = w.CreateObject("Basket", &parent->transform());
  o->transform().setLocalEulerAngles({0.f, 90.f, 0.f});
  auto* r = o->AddComponent<MeshRenderer>();
  // Without a mesh the bounds collapse to zero instead of failing.
  EXPECT_EQ(r->worldBounds().max, glm::vec3(0.f));
  r->mesh = std::make_shared<Mesh>("Basket", MeshShape::Basket, glm::vec3(0.f), glm::vec3(3.f, 1.f, 1.f));
  // Turned 90 degrees about y, +x maps to -z; then doubled and moved.
  const Bounds b = r->worldBounds();
  // The local box spans 3 by 1 by 1 from the origin. The turn makes x run 0 to 1 and z -3 to 0,
  // doubling gives 0 to 2 and -6 to 0, and the parent then adds 10 to x.
  ExpectVec(b.min, {10.f, 0.f, -6.f});
  ExpectVec(b.max, {12.f, 2.f, 0.f});
}

TEST(MeshRendererTest, MaterialSlotsFallBackToTheFirst) {
  World w;
  auto* r = w.CreateObject("Bg")->AddComponent<MeshRenderer>();
  // With no first material to fall back on, the result is null.
  EXPECT_EQ(r->material(), nullptr);
  auto base = std::make_shared<Material>("Wall", Color{0.9f, 0.8f, 0.7f, 1.f});
  auto stripe = std::make_shared<Material>("Stripe", Color{}, "stripe.png", Color{0.f, 0.f, 0.f, 1.f});
  r->materials = {base, nullptr};
  // A slot that exists but holds null falls back just like index 5 below, which is past the end.
  EXPECT_EQ(r->material(1), base.get());
  r->materials[1] = stripe;
  EXPECT_EQ(r->material(1), stripe.get());
  EXPECT_EQ(r->material(5), base.get());
}

TEST(MeshRendererTest, ContentSetsTheSecondMaterialThroughReflection) {
  RegisterRenderTypes();
  RegisterRenderTypes();  // idempotent
  const TypeInfo* info = TypeRegistry::Global().Find("MeshRenderer");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(TypeRegistry::Global().Find("Light"), nullptr);
  World w;
  GameObject* o = w.CreateObject("Bg");
  Component* c = info->create(*o);
  const FieldInfo* f = info->FindField("materials");
  ASSERT_NE(f, nullptr);
  void* list = f->address(*c);
  // The list must grow before a slot is addressed. The element type then checks each asset, so the
  // mesh offered to slot 0 is refused.
  f->type.listResize(list, 2);
  auto m = std::make_shared<Material>("Night");
  ASSERT_TRUE(f->type.element->setAsset(f->type.listAt(list, 1), m));
  EXPECT_FALSE(
      f->type.element->setAsset(f->type.listAt(list, 0), std::make_shared<Mesh>("Cube", MeshShape::Box)));
  auto* r = o->GetComponent<MeshRenderer>();
  ASSERT_EQ(r->materials.size(), 2u);
  EXPECT_EQ(r->materials[1], m);
  EXPECT_NE(info->FindField("mesh"), nullptr);
}

}  // namespace
}  // namespace engine
