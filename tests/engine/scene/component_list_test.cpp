/*
 * Checks that a world's list of enabled components, which the components keep up to date
 * themselves, matches a full search of the scene. Components join when enabled and leave when
 * disabled. One world goes through a series of changes, and after each the list is compared with
 * the search, first in hierarchy order and then as a plain set. The changes build on one another,
 * so their order matters.
 */
#include "engine/scene/component_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Listed : Component {
  void OnEnable() override { ComponentList<Listed>::Join(*this); }
  void OnDisable() override { ComponentList<Listed>::Leave(*this); }
};

// What a walk of the scene finds: enabled components on active objects,
// depth first.
std::vector<Listed*> Walked(const World& w) {
  std::vector<Listed*> all = w.FindObjectsOfType<Listed>();
  // The search also returns disabled components, which the list must not hold.
  std::erase_if(all, [](const Listed* c) { return !c->enabled(); });
  return all;
}

// The list must hold what a walk finds, in the walk's order once sorted,
// through every kind of change to the scene.
TEST(ComponentListTest, HoldsWhatAWalkFindsThroughEveryChange) {
  World w;
  GameObject* a = w.CreateObject("a");
  GameObject* a1 = w.CreateObject("a1", &a->transform());
  GameObject* a2 = w.CreateObject("a2", &a->transform());
  GameObject* b = w.CreateObject("b");
  GameObject* b1 = w.CreateObject("b1", &b->transform());
  // Added out of hierarchy order on purpose, so joining order can't pass for sorted order.
  for (GameObject* o : {b1, a2, a, b, a1}) o->AddComponent<Listed>();
  Listed* second = a1->AddComponent<Listed>();  // two on one object: component order

  // The second component is disabled before its subtree is switched off and on, so reactivation
  // must not bring it back. Destroying b at the end also takes a1, which was moved under it by
  // then.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"start", [] {}},
      {"disable a component", [&] { second->setEnabled(false); }},
      {"deactivate a subtree", [&] { a->SetActive(false); }},
      {"reactivate it", [&] { a->SetActive(true); }},
      {"enable the component again", [&] { second->setEnabled(true); }},
      {"move a child to the front", [&] { a2->transform().SetSiblingIndex(0); }},
      {"move a root after another", [&] { a->transform().SetSiblingIndex(1); }},
      {"reparent under another root", [&] { a1->transform().SetParent(&b->transform()); }},
      {"add a component at run time", [&] { a->AddComponent<Listed>(); }},
      {"destroy one component", [&] { w.DestroyImmediate(a->GetComponent<Listed>()); }},
      {"destroy an object with children", [&] { w.DestroyImmediate(b); }},
  };
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    change();
    const ComponentList<Listed>* list = ComponentList<Listed>::Of(w);
    ASSERT_NE(list, nullptr);
    const std::vector<Listed*> walked = Walked(w);
    EXPECT_EQ(list->HierarchyOrder(), walked);
    // The raw members have no set order, so both sides are sorted by address. This also exposes
    // duplicates.
    std::vector<Listed*> members = list->items();
    std::sort(members.begin(), members.end());
    std::vector<Listed*> expected = walked;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected);
  }
}

}  // namespace
}  // namespace engine
