// Class-level state kept by each world, which world is current, and the
// indexed list the world's registries share.
#include "engine/scene/world_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/indexed_list.h"
#include "engine/scene/singleton.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// A class with class-level state of each kind; its hooks note the world that
// was current when they ran.
struct Keeper : Component {
  // A world that has not written this field reads 7, and ClearClassState puts it back to 7. Clear
  // alone keeps the written value.
  static inline WorldValue<int> count = 7;
  static inline WorldValue<std::string> label;
  static inline WorldEvent<int> changed;
  static inline InstanceSlot<Keeper, SecondInstance::KeepFirst> instance_;
  // A plain static, so unlike the members above it is shared by all worlds. Each test's hooks
  // append to it, so a test that reads it has to clear it first.
  static inline std::vector<World*> seen;

  void Awake() override {
    seen.push_back(World::Current());
    instance_.Claim(*this);
  }
  void OnDestroy() override {
    seen.push_back(World::Current());
    instance_.Release(*this);
  }
};

// Written while a is current, the fields, the event connection and the instance belong to a.
// Making b switches the plain accesses to b's own untouched state, while In(a) still reaches the
// first world.
TEST(WorldStateTest, EachWorldHasItsOwnFieldsEventsAndInstances) {
  World a;
  Keeper* inA = a.CreateObject("k")->AddComponent<Keeper>();
  Keeper::count = 3;
  Keeper::label = "a";
  int raisedInA = 0;
  // Connected while a is current, so the handler hangs on a's event. Raising 5 in b leaves the sum
  // at 0; raising 2 through In(a) brings it to 2.
  Connection c = Keeper::changed.Connect(std::function<void(int)>([&](int v) { raisedInA += v; }));
  {
    World b;  // made while no world runs: current from now on
    EXPECT_EQ(World::Current(), &b);
    EXPECT_EQ(Keeper::count, 7) << "the declared value";
    EXPECT_EQ(Keeper::label->size(), 0u);
    EXPECT_EQ(Keeper::instance_.get(), nullptr);
    EXPECT_FALSE(Keeper::changed.HasSubscribers());
    Keeper::changed.Raise(5);
    EXPECT_EQ(raisedInA, 0);
    Keeper* inB = b.CreateObject("k")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::instance_.get(), inB);
    Keeper::count = 11;
    EXPECT_EQ(Keeper::count.In(a), 3);
    EXPECT_EQ(Keeper::instance_.In(a), inA);
    Keeper::changed.In(a).Raise(2);
    EXPECT_EQ(raisedInA, 2);
  }
  // b is gone: a is the newest world alive again.
  EXPECT_EQ(World::Current(), &a);
  EXPECT_EQ(Keeper::count, 3);
  EXPECT_EQ("label " + Keeper::label, "label a");
  EXPECT_EQ(fmt::format("{}", Keeper::count), "3");
  EXPECT_EQ(Keeper::instance_.get(), inA);

  // Clear runs Keeper's OnDestroy, which releases the instance, but it leaves fields at their
  // values. Only ClearClassState restores 7 and drops subscribers, so count is checked between the
  // two calls.
  a.Clear();
  EXPECT_EQ(Keeper::instance_.get(), nullptr) << "released by its destroy hook";
  EXPECT_EQ(Keeper::count, 3) << "a cleared scene leaves the fields";
  a.ClearClassState();
  EXPECT_EQ(Keeper::count, 7);
  EXPECT_FALSE(Keeper::changed.HasSubscribers());
  EXPECT_FALSE(c.connected()) << "the event it was connected to is gone";
}

TEST(WorldStateTest, HooksRunWithTheirOwnWorldCurrent) {
  Keeper::seen.clear();
  World a;
  World b;
  ASSERT_EQ(World::Current(), &b);
  GameObject* o = a.CreateObject("k");
  o->AddComponent<Keeper>();  // b current, but the hook runs in a
  EXPECT_EQ(World::Current(), &a) << "the world last run stays current";
  EXPECT_EQ(Keeper::instance_.In(a)->gameObject().name(), "k");
  EXPECT_EQ(Keeper::instance_.In(b), nullptr);
  {
    // Inside the scope, work in a hands back to b. Without it a would stay current afterwards, as
    // after AddComponent above.
    World::Use use(b);
    b.CreateObject("other");
    o->SetActive(false);
    EXPECT_EQ(World::Current(), &b) << "a's disable hook handed back to the scope's world";
    a.DestroyImmediate(o);
    EXPECT_EQ(World::Current(), &b);
  }
  // One entry from Awake and one from OnDestroy. SetActive(false) adds none, because Keeper
  // records in those two hooks only.
  EXPECT_EQ(Keeper::seen, (std::vector<World*>{&a, &a}));
  EXPECT_EQ(Keeper::instance_.In(a), nullptr);
}

TEST(WorldStateTest, AWorldMadeOrEnteredWhileAnotherRunsHandsBack) {
  World a;
  {
    World::Use use(a);
    World made;  // waits to be entered
    EXPECT_EQ(World::Current(), &a);
    {
      World::Use nested(made);
      EXPECT_EQ(World::Current(), &made);
    }
    EXPECT_EQ(World::Current(), &a);
    // Step runs made, then restores the world of the enclosing scope.
    made.Step(0.f);
    EXPECT_EQ(World::Current(), &a);
  }
  EXPECT_EQ(World::Current(), &a);
}

// --- the indexed list --------------------------------------------------------

struct Member {
  // Holds the element's index in the list, with -1 for not listed. This is why IndexOf and
  // Contains need only the element and no list.
  int slot = -1;
  std::string name;
};
using List = IndexedList<Member, &Member::slot>;

// Vacated places hold null and are printed as "_", so holes show up in the expected strings.
std::string Names(const List& list) {
  std::string out;
  for (const Member* m : list) out += m ? m->name : "_";
  return out;
}
// Each listed element must record the index it stands at; holes are skipped. This breaks if a move
// forgets to update the slot of the moved element.
bool SlotsMatch(const List& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && List::IndexOf(*list[i]) != static_cast<int>(i)) return false;
  return true;
}

TEST(IndexedListTest, SwapRemoveMovesTheLastVacateKeepsTheOrderUntilCompact) {
  Member a{-1, "a"}, b{-1, "b"}, c{-1, "c"}, d{-1, "d"}, stranger{-1, "x"};
  List list;
  for (Member* m : {&a, &b, &c, &d}) EXPECT_TRUE(list.Add(*m));
  EXPECT_FALSE(list.Add(b)) << "already in";
  EXPECT_EQ(Names(list), "abcd");

  // The last element fills the gap: removing b from "abcd" moves d to index 1 and gives "adc".
  EXPECT_TRUE(list.SwapRemove(b));
  EXPECT_EQ(Names(list), "adc");
  EXPECT_FALSE(List::Contains(b));
  EXPECT_TRUE(SlotsMatch(list));
  EXPECT_TRUE(list.SwapRemove(c)) << "the last one";
  EXPECT_EQ(Names(list), "ad");
  EXPECT_FALSE(list.SwapRemove(stranger));
  EXPECT_FALSE(list.Vacate(c));
  EXPECT_EQ(Names(list), "ad");

  // The list is now "adbc". Vacating d and a nulls indexes 1 and 0, and adding d again appends it
  // behind the holes as "__bcd", which Compact closes to "bcd" with fresh slots.
  list.Add(b);
  list.Add(c);
  EXPECT_TRUE(list.Vacate(d));
  EXPECT_TRUE(list.Vacate(a));
  EXPECT_EQ(Names(list), "__bc") << "nothing moves while holes stand";
  list.Add(d);
  list.Compact();
  EXPECT_EQ(Names(list), "bcd");
  EXPECT_TRUE(SlotsMatch(list));
  EXPECT_FALSE(List::Contains(a));
}

}  // namespace
}  // namespace engine
