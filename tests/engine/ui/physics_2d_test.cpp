// 2D trigger contacts between widgets: reported once when they begin, to both
// objects, and again only after the pair has separated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/box_collider_2d.h"
#include "engine/ui/physics_2d.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

// Moves colliders about, steps the world by the fixed time step and compares the contacts that
// were reported. Each probe component appends to this one global log, so the tests see both sides
// of a contact and their order. The log outlives a single test and has to be cleared before each
// one.
std::vector<std::string> g_contacts;

class ContactProbe : public Component {
 protected:
  // Logs the receiver first, then what it met: "Pointer<-Zone" is the pointer hearing of the zone.
  void OnTriggerEnter2D(Collider2D& other) override {
    g_contacts.push_back(gameObject().name() + "<-" + other.gameObject().name());
  }
};

class Physics2DTest : public ::testing::Test {
 protected:
  World world;
  Physics2D physics{world};
  GameObject* canvas = uitest::AddCanvas(world);
  // These initializers call AddCollider, which uses world and canvas, so both must be declared
  // above. The half widths are 10 and 50, so the two overlap while the pointer's x is within 60 of
  // the zone's.
  GameObject* pointer = AddCollider("Pointer", {20, 100}, {-300, 0}, true);
  GameObject* zone = AddCollider("Zone", {100, 100}, {0, 0}, false);

  void SetUp() override { g_contacts.clear(); }

  GameObject* AddCollider(const std::string& name, glm::vec2 size, glm::vec2 at, bool trigger) {
    GameObject* o = uitest::AddBox(world, canvas, name, size, at);
    o->AddComponent<BoxCollider2D>()->isTrigger = trigger;
    o->AddComponent<ContactProbe>();
    return o;
  }
  void MovePointerTo(float x) {
    pointer->transform().setLocalPosition({x, 0, 0});
    world.Step(Time::kFixedDeltaTime);
  }
};

TEST_F(Physics2DTest, ContactBeginsOnceForBothObjectsAndAgainAfterSeparating) {
  MovePointerTo(-200);
  EXPECT_TRUE(g_contacts.empty());

  // At -40 the pointer spans -50 to -30, inside the zone's -50 to 50; at -200 it was well clear.
  MovePointerTo(-40);
  EXPECT_EQ(g_contacts, (std::vector<std::string>{"Pointer<-Zone", "Zone<-Pointer"}));

  g_contacts.clear();
  MovePointerTo(0);
  MovePointerTo(40);
  EXPECT_TRUE(g_contacts.empty()) << "still overlapping";

  // Separating reports nothing itself, but it lets the next overlap count as a new contact.
  MovePointerTo(200);
  EXPECT_TRUE(g_contacts.empty());
  MovePointerTo(30);
  EXPECT_EQ(g_contacts, (std::vector<std::string>{"Pointer<-Zone", "Zone<-Pointer"}));
}

TEST_F(Physics2DTest, OnlyActiveEnabledPairsWithATriggerMeet) {
  struct Case {
    const char* name;
    void (*setup)(GameObject* pointer, GameObject* zone);
  };
  const Case cases[] = {
      {"NeitherIsATrigger",
       [](GameObject* p, GameObject*) { p->GetComponent<BoxCollider2D>()->isTrigger = false; }},
      {"ColliderDisabled",
       [](GameObject*, GameObject* z) { z->GetComponent<BoxCollider2D>()->setEnabled(false); }},
      {"ObjectInactive", [](GameObject*, GameObject* z) { z->SetActive(false); }},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, with A and B fully overlapping and A a trigger, so only the
    // case's setup can keep them from meeting. The fixture's own world isn't stepped and adds
    // nothing to the log.
    World w;
    Physics2D p{w};
    GameObject* root = uitest::AddCanvas(w);
    GameObject* a = uitest::AddBox(w, root, "A", {50, 50});
    a->AddComponent<BoxCollider2D>()->isTrigger = true;
    a->AddComponent<ContactProbe>();
    GameObject* b = uitest::AddBox(w, root, "B", {50, 50});
    b->AddComponent<BoxCollider2D>();
    b->AddComponent<ContactProbe>();
    c.setup(a, b);
    g_contacts.clear();
    w.Step(Time::kFixedDeltaTime);
    EXPECT_TRUE(g_contacts.empty()) << c.name;
  }
}

TEST_F(Physics2DTest, ReenabledColliderStillOverlappingBeginsAgain) {
  MovePointerTo(0);
  ASSERT_EQ(g_contacts.size(), 2u);
  zone->GetComponent<BoxCollider2D>()->setEnabled(false);
  // This step has to run while the collider is off: it is where the pair gets dropped, so that
  // enabling it again adds two more entries to the first two.
  world.Step(Time::kFixedDeltaTime);
  zone->GetComponent<BoxCollider2D>()->setEnabled(true);
  world.Step(Time::kFixedDeltaTime);
  EXPECT_EQ(g_contacts.size(), 4u);
}

TEST_F(Physics2DTest, RotatedColliderMeetsWhatItsTurnedShapeCovers) {
  // A long thin needle standing up from its bottom pivot; the zone sits to
  // its upper left, out of reach until the needle turns towards it.
  GameObject* needle =
      uitest::AddWidget(world, canvas, "Needle", {.pivot = {0.5f, 0.f}, .sizeDelta = {10, 300}});
  needle->AddComponent<BoxCollider2D>()->isTrigger = true;
  needle->AddComponent<ContactProbe>();
  // The pointer spans x -310 to -290 around y 0, where the tip of the flat needle would touch it
  // and spoil the empty log expected below.
  pointer->SetActive(false);
  zone->transform().setLocalPosition({-200, 70, 0});
  world.Step(Time::kFixedDeltaTime);
  g_contacts.clear();

  needle->transform().setLocalEulerAngles({0, 0, 90});  // points along -x
  world.Step(Time::kFixedDeltaTime);
  EXPECT_TRUE(g_contacts.empty()) << "lying flat it passes below the zone";
  // The zone covers y 20 to 120. Flat, the needle only reaches y 5; at 75 degrees it passes x -200
  // at a height of about 54, inside the zone.
  needle->transform().setLocalEulerAngles({0, 0, 75});
  world.Step(Time::kFixedDeltaTime);
  EXPECT_THAT(g_contacts, ::testing::UnorderedElementsAre("Needle<-Zone", "Zone<-Needle"));
}

TEST_F(Physics2DTest, HandlerDestroyingTheOtherObjectIsSafe) {
  class Eater : public Component {
   protected:
    void OnTriggerEnter2D(Collider2D& other) override {
      // The name must be read before the next line destroys its owner.
      g_contacts.push_back("ate " + other.gameObject().name());
      world().DestroyImmediate(&other.gameObject());
    }
  };
  // Added after the probe, which logs the contact before the zone is destroyed.
  pointer->AddComponent<Eater>();
  MovePointerTo(0);
  // The zone is gone before it can hear of the contact.
  EXPECT_EQ(g_contacts, (std::vector<std::string>{"Pointer<-Zone", "ate Zone"}));
  EXPECT_EQ(world.FindByPath("Canvas/Zone"), nullptr);
  world.Step(Time::kFixedDeltaTime);
  // The pair must not stay on record once one of its objects is gone.
  EXPECT_EQ(physics.contactCount(), 0u);
}

}  // namespace
}  // namespace engine
