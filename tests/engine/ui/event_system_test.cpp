// Pointer routing: which widget a press reaches, when a press becomes a
// click, and the over-the-interface test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

// Feeds pointer states to Input, steps the world and checks which button is pressed or clicked.
// Button listeners append a name to one shared list, so both the number and the order of clicks
// can be compared. A pointer change is acted on in the next step, which is why the helpers set the
// pointer and then run a frame. Several tests change the hierarchy, the listeners or the button
// itself between or during taps, and expect routing to follow.
constexpr float kFrame = 1.f / 60.f;
// The middle of a 1080 x 1920 screen, where a box added without an offset is centred.
constexpr glm::vec2 kCentre{540, 960};
// 440 left of the centre, so even the widest box here, 800 across and reaching 400 to each side,
// does not cover it.
constexpr glm::vec2 kAway{100, 100};

class EventSystemTest : public ::testing::Test {
 protected:
  World world;
  // Input and the event system are built on the world, so they are declared after it and destroyed
  // before it.
  Input input{world};
  EventSystem events{world};
  GameObject* canvas = uitest::AddCanvas(world);
  std::vector<std::string> clicks;
  // A listener stays connected only as long as its connection is held, so dropping the result of
  // Connect would silence the button. Declared last, the list is destroyed first, while the clicks
  // its listeners write to still exist.
  ConnectionList listeners;

  // A button with an image, 200 x 100 around `offset` from the screen centre.
  Button* AddButton(GameObject* parent, const std::string& name, glm::vec2 offset = glm::vec2(0.f)) {
    GameObject* o = uitest::AddBox(world, parent, name, {200, 100}, offset);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    // The name is captured by copy because the parameter may be gone when the click comes.
    listeners += b->onClick.Connect([this, name] { clicks.push_back(name); });
    return b;
  }

  void Press(glm::vec2 at) {
    input.SetPointer(true, at);
    world.Step(kFrame);
  }
  void Release(glm::vec2 at) {
    input.SetPointer(false, at);
    world.Step(kFrame);
  }
  // Down and up each get their own step, so a tap spans two frames.
  void Tap(glm::vec2 at) {
    Press(at);
    Release(at);
  }
};

struct PressCase {
  const char* name;
  glm::vec2 downAt, upAt;
  bool interactable;
  int expectedClicks;
};

class ButtonPressTest : public EventSystemTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPressTest, ClickNeedsDownAndUpOverAnInteractableButton) {
  const PressCase& c = GetParam();
  Button* b = AddButton(canvas, "B");
  b->interactable = c.interactable;
  Press(c.downAt);
  // Held over several frames, dragged across the button.
  input.SetPointer(true, (c.downAt + c.upAt) * 0.5f);
  // The button spans 440 to 640 by 910 to 1010. Dragging to (600, 980) has its midpoint at (570,
  // 970), still on it; dragging to kAway has it at (320, 530), already off.
  world.Step(kFrame);
  world.Step(kFrame);
  Release(c.upAt);
  // A further frame after the release would expose a click delivered twice.
  world.Step(kFrame);
  EXPECT_EQ(static_cast<int>(clicks.size()), c.expectedClicks);
  EXPECT_EQ(events.pressedButton(), nullptr);
}

// The first case releases at (600, 980), away from the press point but on the button: a click
// needs the same button, not the same spot.
INSTANTIATE_TEST_SUITE_P(Ui, ButtonPressTest,
                         ::testing::Values(PressCase{"DownAndUpOnIt", kCentre, kCentre + glm::vec2(60, 20),
                                                     true, 1},
                                           PressCase{"UpElsewhere", kCentre, kAway, true, 0},
                                           PressCase{"DownElsewhereUpOnIt", kAway, kCentre, true, 0},
                                           PressCase{"NotInteractable", kCentre, kCentre, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, TopmostWidgetTakesThePress) {
  GameObject* panel = uitest::AddBox(world, canvas, "Panel", {600, 600});
  AddButton(panel, "Under");
  // Under spans 440 to 640 and this one 490 to 690, so both cover the tap at 540 and only their
  // order decides.
  AddButton(panel, "Over", {50, 0});  // later sibling: drawn on top
  Tap(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"Over"});

  // An earlier canvas with a higher sorting order is above a later one.
  GameObject* popup = uitest::AddCanvas(world, 5, "Popup");
  // Placed first among its siblings, the popup would lose by hierarchy order; it can only win
  // through its sorting order of 5 against the Hud's 1.
  popup->transform().SetSiblingIndex(0);
  AddButton(popup, "Popup");
  GameObject* hud = uitest::AddCanvas(world, 1, "Hud");
  AddButton(hud, "Hud");
  clicks.clear();
  Tap(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"Popup"});
}

// The hit order is kept between frames: it must follow child order changes,
// reparenting and nested canvases being switched.
TEST_F(EventSystemTest, TopmostWidgetFollowsTheHierarchyAsItChanges) {
  AddButton(canvas, "Under");
  Button* over = AddButton(canvas, "Over", {50, 0});
  Tap(kCentre);
  // Now the earlier sibling, this button lies below the other where they overlap.
  over->transform().SetSiblingIndex(0);
  Tap(kCentre);
  // Under a disabled nested canvas a widget is neither drawn nor hit.
  GameObject* nested = uitest::AddBox(world, canvas, "Nested", {600, 600});
  auto* nestedCanvas = nested->AddComponent<Canvas>();
  nestedCanvas->setEnabled(false);
  over->transform().SetParent(&nested->transform(), false);
  Tap(kCentre);
  nestedCanvas->setEnabled(true);  // later in the hierarchy, same order: on top
  Tap(kCentre);
  // One entry for each tap: the first order, the swapped order, the nested canvas disabled, then
  // enabled.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under", "Under", "Over"}));
}

// The event system reads the pointer Input latched in the same frame, even
// when it was made first.
TEST(EventSystemOrderTest, MadeBeforeInputItStillSeesThisFramesPress) {
  World world;
  // The fixture makes Input first, so this test builds its own world to get the opposite order.
  EventSystem events{world};
  Input input{world};
  GameObject* canvas = uitest::AddCanvas(world);
  GameObject* o = uitest::AddBox(world, canvas, "B", {200, 100});
  o->AddComponent<Image>();
  auto* button = o->AddComponent<Button>();
  input.SetPointer(true, kCentre);
  world.Step(kFrame);
  EXPECT_EQ(events.pressedButton(), button);
  EXPECT_TRUE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, PressOnAButtonsChildClicksTheButton) {
  Button* b = AddButton(canvas, "B");
  // The label has no button of its own, so a hit on it has to be passed up to its parent.
  GameObject* label = uitest::AddBox(world, &b->gameObject(), "Label", {150, 50});
  label->AddComponent<Image>();
  Tap(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(EventSystemTest, GraphicOverAButtonBlocksItUnlessItIgnoresThePointer) {
  AddButton(canvas, "B");
  // A later sibling with no button on it or above it: the press ends here and does not fall
  // through to the button below.
  GameObject* cover = uitest::AddBox(world, canvas, "Cover", {800, 800});
  auto* image = cover->AddComponent<Image>();
  Tap(kCentre);
  EXPECT_TRUE(clicks.empty());
  image->raycastTarget = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(EventSystemTest, PointerOverInterface) {
  GameObject* panel = uitest::AddBox(world, canvas, "Panel", {400, 400});
  auto* image = panel->AddComponent<Image>();
  // The panel covers 340 to 740 across, this box 90 to 190 and the ghost 890 to 990, so the panel
  // cannot answer for either of them.
  GameObject* hidden = uitest::AddBox(world, canvas, "Hidden", {100, 100}, {-400, 0});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  GameObject* ghost = uitest::AddBox(world, canvas, "Ghost", {100, 100}, {400, 0});
  ghost->AddComponent<Image>()->raycastTarget = false;

  struct Case {
    const char* name;
    glm::vec2 at;
    bool over;
  };
  const Case cases[] = {{"OnPanel", kCentre, true},
                        {"Nothing", kAway, false},
                        {"InactiveWidget", kCentre + glm::vec2(-400, 0), false},
                        {"NotARaycastTarget", kCentre + glm::vec2(400, 0), false}};
  for (const Case& c : cases) {
    Press(c.at);
    EXPECT_EQ(events.IsPointerOverGameObject(), c.over) << c.name << " (held)";
    Release(c.at);
  }
  image->setEnabled(false);
  // Moves the pointer without pressing, to the point that counted as over the panel while its
  // image was enabled.
  input.SetPointerPosition(kCentre);
  world.Step(kFrame);
  EXPECT_FALSE(events.IsPointerOverGameObject()) << "disabled image";
}

TEST_F(EventSystemTest, ContentBindingsRunBeforeCodeListeners) {
  // Writes to the same list as the code listeners, so the list shows which kind ran first.
  struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void Record() { log->push_back("binding"); }
    static void Reflect(TypeBuilder<Recorder>& t) { t.Method("Record", &Recorder::Record); }
  };
  TypeRegistry::Global().Register<Recorder>("UiTestRecorder");
  GameObject* target = world.CreateObject("Target");
  target->AddComponent<Recorder>()->log = &clicks;
  Button* b = AddButton(canvas, "listener");
  // The binding holds names, not pointers to code: the type goes by its registered name, which
  // differs from the C++ one, and the method by its reflected name.
  b->onClick.bindings.push_back({target, "UiTestRecorder", "Record"});
  Tap(kCentre);
  EXPECT_EQ(clicks, (std::vector<std::string>{"binding", "listener"}));

  clicks.clear();
  b->onClick.DisconnectAll();
  Tap(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"binding"}) << "bindings survive DisconnectAll";
}

TEST_F(EventSystemTest, ListenerMayHideItsOwnPanel) {
  GameObject* panel = uitest::AddBox(world, canvas, "Panel", {600, 600});
  Button* close = AddButton(panel, "Close");
  // Removes the listener AddButton attached, so only the two connected below write to the list.
  close->onClick.DisconnectAll();
  listeners += close->onClick.Connect([&] {
    clicks.push_back("hide");
    panel->SetActive(false);
  });
  listeners += close->onClick.Connect([&] { clicks.push_back("after"); });
  Tap(kCentre);
  // The second listener still runs although the first has already deactivated the panel: a click
  // under way reaches its remaining listeners.
  EXPECT_EQ(clicks, (std::vector<std::string>{"hide", "after"}));
  EXPECT_FALSE(panel->activeInHierarchy());

  Tap(kCentre);
  EXPECT_EQ(clicks.size(), 2u) << "a hidden button is not pressed";
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ListenerMayDestroyItsButton) {
  Button* b = AddButton(canvas, "B");
  // This runs between two other listeners and destroys the button that owns the event, so the
  // dispatch has to outlive the event it started from. After it, b dangles and the next listener
  // must not touch it.
  listeners += b->onClick.Connect([&] { world.DestroyImmediate(&b->gameObject()); });
  listeners += b->onClick.Connect([&] { clicks.push_back("after"); });
  Tap(kCentre);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "after"}));
  EXPECT_EQ(world.FindByPath("Canvas/B"), nullptr);
  Tap(kCentre);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(EventSystemTest, ListenerGoesWithItsConnection) {
  Button* b = AddButton(canvas, "B");
  {
    Connection scoped = b->onClick.Connect([&] { clicks.push_back("scoped"); });
    // The listener from AddButton and the scoped one; leaving the block destroys the connection
    // and takes the count back to 1.
    EXPECT_EQ(b->onClick.listenerCount(), 2u);
    Tap(kCentre);
  }
  EXPECT_EQ(b->onClick.listenerCount(), 1u);
  Tap(kCentre);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "scoped", "B"}));
  // A copied click event keeps the content bindings, not the listeners.
  const ClickEvent copy = b->onClick;
  EXPECT_EQ(copy.listenerCount(), 0u);
}

TEST_F(EventSystemTest, ButtonDestroyedWhileHeldIsNotClicked) {
  Button* b = AddButton(canvas, "B");
  Press(kCentre);
  ASSERT_EQ(events.pressedButton(), b);
  world.DestroyImmediate(&b->gameObject());
  // Put at the same place, so the release does land on a button. It was not the one pressed, and a
  // new object could even reuse the freed address, so a stale pointer to the old button might
  // match it.
  AddButton(canvas, "Replacement");
  Release(kCentre);
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace engine
