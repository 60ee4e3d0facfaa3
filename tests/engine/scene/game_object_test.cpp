// Finding components below, above and across the scene.
#include "engine/scene/game_object.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace engine {
namespace {

struct Marker : Component {};

TEST(FindTest, ComponentsInChildrenDepthFirstWithOrWithoutInactive) {
  World w;
  GameObject* root = w.CreateObject("root");
  GameObject* a = w.CreateObject("a", &root->transform());
  GameObject* a1 = w.CreateObject("a1", &a->transform());
  GameObject* b = w.CreateObject("b", &root->transform());
  Marker* ma1 = a1->AddComponent<Marker>();
  Marker* mb = b->AddComponent<Marker>();
  Marker* ma = a->AddComponent<Marker>();
  // The order follows the tree, not the order of adding: ma was added last but comes first, and
  // a's child precedes a's sibling.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{ma, ma1, mb}));
  a->SetActive(false);
  // Switching off a hides a1 as well, although a1 itself was never switched off.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{mb}));
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), ma);
  EXPECT_EQ(w.FindObjectOfType<Marker>(), mb);
  // The upward search begins at the object itself and finds ma1 even though a1 is inactive through
  // its parent.
  EXPECT_EQ(a1->GetComponentInParent<Marker>(), ma1);
}

struct Other : Component {};

// Lookups are cached per type: the cache must follow added and removed components.
TEST(FindTest, GetComponentSeesComponentsAddedAndRemovedAfterALookup) {
  World w;
  GameObject* o = w.CreateObject("o");
  // This miss comes first on purpose: if the empty answer stayed cached, the lookup after adding m
  // would still give null.
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
  o->AddComponent<Other>();
  Marker* m = o->AddComponent<Marker>();
  EXPECT_EQ(o->GetComponent<Marker>(), m);
  EXPECT_EQ(o->GetComponent<Component>(), o->GetComponent<Other>());  // the first that fits
  w.DestroyImmediate(o->GetComponent<Other>());
  EXPECT_EQ(o->GetComponent<Other>(), nullptr);
  // The answer for the base type must move on too, from the destroyed Other to m.
  EXPECT_EQ(o->GetComponent<Component>(), m);
}

}  // namespace
}  // namespace engine
