#include "engine/scene/object.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace engine {
namespace {

// Slots are reused; the generation tells an old reference from the new tenant.
TEST(RefTest, ReferenceToADestroyedObjectStaysEmptyWhenItsSlotIsReused) {
  World w;
  GameObject* old = w.CreateObject("old");
  const Ref<GameObject> ref(old);
  const ObjectHandle before = old->handle();
  w.DestroyImmediate(old);
  GameObject* tenant = w.CreateObject("new");
  ASSERT_EQ(tenant->handle().index, before.index) << "the freed slot was expected to be reused";
  EXPECT_NE(tenant->handle().generation, before.generation);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(Object::IsAlive(before));
  EXPECT_EQ(Object::Resolve(before), nullptr);
  EXPECT_EQ(Ref<GameObject>(tenant).get(), tenant);
}

}  // namespace
}  // namespace engine
