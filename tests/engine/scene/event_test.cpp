/*
 * Exercises Event through handlers given as lambdas or as object and method pairs, and through the
 * ways they go away: by id, by pair, by a Connection ending, or with the component they belong to.
 * Most cases let handlers append to a shared log and compare the log as a whole, so a skipped,
 * repeated or misplaced call fails as surely as a missing one.
 */
#include "engine/scene/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace engine {
namespace {

// HandleAndLeave, HandleAndRemoveOther and HandleAndJoin change the subscriber list from inside a
// raise. They use event and other without a check, so both must be set before the raise that
// reaches them.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  Event<>* event = nullptr;
  Listener* other = nullptr;
  void Handle() { log->push_back(name); }
  void HandleAndLeave() {
    log->push_back(name);
    // Removes the entry that is running at this moment, so the raise has to go on correctly from a
    // vanished position.
    event->Unsubscribe(this, &Listener::HandleAndLeave);
  }
  void HandleAndRemoveOther() {
    log->push_back(name);
    // Takes away just the Handle subscription; other keeps those made with a different method.
    event->Unsubscribe(other, &Listener::Handle);
  }
  void HandleAndJoin() {
    log->push_back(name);
    event->Subscribe(other, &Listener::Handle);
  }
};

TEST(EventTest, HandlersRunInSubscriptionOrderWithTheArgument) {
  Event<int> e;
  std::vector<int> seen;
  e.Subscribe([&](int v) { seen.push_back(v); });
  // The factor ten tells the two handlers apart: raising 3 gives 3 and 30, and raising 4 after the
  // removal gives 4 alone.
  const SubscriptionId second = e.Subscribe([&](int v) { seen.push_back(v * 10); });
  e.Raise(3);
  e.Unsubscribe(second);
  e.Raise(4);
  EXPECT_EQ(seen, (std::vector<int>{3, 30, 4}));
}

TEST(EventTest, UnsubscribeByObjectAndMethodIdentity) {
  std::vector<std::string> log;
  Event<> e;
  Listener a{&log, "a"}, b{&log, "b"};
  e.Subscribe(&a, &Listener::Handle);
  e.Subscribe(&b, &Listener::Handle);
  e.Subscribe(&a, &Listener::HandleAndJoin);  // same object, other method: kept
  // Setting these after Subscribe is early enough, because HandleAndJoin reads them when the event
  // is raised.
  a.event = &e;
  a.other = &b;
  e.Unsubscribe(&a, &Listener::Handle);
  e.Unsubscribe(&a, &Listener::Handle);  // not subscribed any more: nothing
  e.Raise();
  // HandleAndJoin subscribes b again during this raise; a second "b" at the end would mean the new
  // entry ran too early.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

// Changes of the subscriber list during a raise: nobody is skipped or repeated,
// a removed handler is not called later in the same raise, a new one waits.
TEST(EventTest, ChangesDuringARaise) {
  std::vector<std::string> log;
  Event<> e;
  Listener a{&log, "a", &e}, b{&log, "b", &e}, c{&log, "c", &e}, d{&log, "d", &e};
  a.other = &c;  // a removes c
  b.other = &d;  // b adds d
  e.Subscribe(&a, &Listener::HandleAndRemoveOther);
  e.Subscribe(&b, &Listener::HandleAndLeave);
  e.Subscribe(&c, &Listener::Handle);
  e.Subscribe(&b, &Listener::HandleAndJoin);
  e.Subscribe(&c, &Listener::HandleAndLeave);
  e.Raise();
  // a removes c's Handle before its turn, b logs and leaves, b's second entry logs and adds d,
  // then c's other entry logs and leaves. d is not called yet.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b", "c"}));
  log.clear();
  e.Raise();
  // What is left is a, b's HandleAndJoin and the d added last time. The d that b adds now waits in
  // turn.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
}

class Counter : public Component {
 public:
  int calls = 0;
  void Count() { ++calls; }
  // Both connections are gathered in the component, so destroying it also ends the lambda's, which
  // the event could not link to an object by itself.
  void Listen(Event<>& e, int& freeCalls) {
    connections += e.Connect(this, &Counter::Count);
    connections += e.Connect([&freeCalls] { ++freeCalls; });  // a lambda has no owner to check
  }
};

TEST(EventTest, HandlerOfADestroyedComponentIsDropped) {
  World w;
  Event<> e;
  GameObject* o = w.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  // No Connection is kept, so the handler can go only because the event notices the end of the
  // component.
  e.Subscribe(c, &Counter::Count);
  e.Raise();
  EXPECT_EQ(c->calls, 1);
  EXPECT_TRUE(e.HasSubscribers());
  w.DestroyImmediate(o);
  EXPECT_FALSE(e.HasSubscribers());
  e.Raise();  // would touch freed memory under ASan if it were called
}

TEST(EventTest, ConnectionDisconnectsWhenItGoes) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Event<> e;
  {
    Connection ca = e.Connect(&a, &Listener::Handle);
    Connection cb = e.Connect(&b, &Listener::Handle);
    EXPECT_TRUE(ca.connected());
    e.Raise();
    Connection moved = std::move(ca);  // the moved-from one must not disconnect
    EXPECT_FALSE(ca.connected());
    e.Raise();
  }
  e.Raise();
  // The two raises inside the block give a and b each; the third comes after both connections have
  // gone and adds nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ConnectionOutlivingItsEventDoesNothing) {
  std::vector<std::string> log;
  Listener a{&log, "a"};
  // Declared outside the block so that it is still there when the event is destroyed.
  Connection c;
  {
    Event<> e;
    c = e.Connect(&a, &Listener::Handle);
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.Disconnect();  // under ASan, touching the gone event would fail here
}

TEST(EventTest, ConnectionsOfAComponentGoWithIt) {
  World w;
  Event<> e;
  int freeCalls = 0;
  GameObject* o = w.CreateObject("o");
  auto* c = o->AddComponent<Counter>();
  c->Listen(e, freeCalls);
  e.Raise();
  w.DestroyImmediate(o);
  e.Raise();
  // Counted through a local variable, since the component's own counter is gone by now.
  EXPECT_EQ(freeCalls, 1);
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, DisconnectDuringARaiseSkipsTheRest) {
  std::vector<std::string> log;
  Event<> e;
  // Must exist before the first handler, which captures it by reference, and is filled in only
  // afterwards. The second raise disconnects it once more, to no effect.
  Connection second;
  Connection first = e.Connect([&] {
    log.push_back("first");
    second.Disconnect();
  });
  second = e.Connect([&] { log.push_back("second"); });
  e.Raise();
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

}  // namespace
}  // namespace engine
