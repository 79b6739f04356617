/*
 * Raises events on the one shared EventManager and compares the global log, where listeners write
 * their names, with the expected order of calls. The instance outlives each test, so the fixture
 * empties the log before a test and takes its listeners off the bus afterwards. The later tests
 * change subscriptions from inside a handler, to show that a raise works from the list as it stood
 * when it began.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::EventManager;

namespace {

std::vector<std::string> g_log;

struct Listener {
  std::string name;
  // Both this and subscribeOnCall act from inside OnExit, so the list changes while the raise that
  // called it is still under way.
  bool unsubscribeOnCall = false;
  Listener* subscribeOnCall = nullptr;
  void OnExit() {
    g_log.push_back(name);
    if (unsubscribeOnCall) EventManager::Instance().OnExit.Remove(this, &Listener::OnExit);
    if (subscribeOnCall) EventManager::Instance().OnExit.Add(subscribeOnCall, &Listener::OnExit);
  }
  void Other() { g_log.push_back(name + ".other"); }
  void OnZoom(float v) { g_log.push_back(name + ":" + std::to_string(static_cast<int>(v))); }
};

struct BusFixture : ::testing::Test {
  EventManager& bus = EventManager::Instance();
  Listener a{"a"}, b{"b"}, c{"c"};
  void SetUp() override { g_log.clear(); }
  void TearDown() override {
    for (Listener* l : {&a, &b, &c}) {
      // The listeners are members of the fixture and die with it; an entry left on the shared bus
      // would point at a destroyed object in the next test's raise.
      bus.OnExit.RemoveAll(l);
      bus.OnZoomAreaEnter.RemoveAll(l);
    }
  }
};

TEST_F(BusFixture, NoSubscribersDoesNothing) {
  bus.Dispatch(bus.OnExit);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(BusFixture, CallsInSubscriptionOrderWithThePayload) {
  bus.OnExit.Add(&b, &Listener::OnExit);
  bus.OnExit.Add(&a, &Listener::OnExit);
  bus.OnExit.Add(&b, &Listener::OnExit);  // twice: runs twice
  bus.OnZoomAreaEnter.Add(&c, &Listener::OnZoom);
  bus.Dispatch(bus.OnExit);
  bus.Dispatch(bus.OnZoomAreaEnter, 5.0f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b", "a", "b", "c:5"}));
}

TEST_F(BusFixture, RemoveTakesTheLastMatchingEntryOnly) {
  bus.OnExit.Add(&a, &Listener::OnExit);
  bus.OnExit.Add(&b, &Listener::OnExit);
  bus.OnExit.Add(&a, &Listener::OnExit);
  bus.OnExit.Add(&a, &Listener::Other);
  // The entries are a, b, a, a.other. Object and method must both match, so a.other stays and the
  // third entry goes; taking the first one instead would log b, a, a.other.
  bus.OnExit.Remove(&a, &Listener::OnExit);
  bus.OnExit.Remove(&c, &Listener::OnExit);  // not subscribed: nothing happens
  bus.Dispatch(bus.OnExit);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "a.other"}));
}

TEST_F(BusFixture, DispatchUsesTheListHeldWhenItBegins) {
  a.unsubscribeOnCall = true;
  b.subscribeOnCall = &c;
  bus.OnExit.Add(&a, &Listener::OnExit);
  bus.OnExit.Add(&b, &Listener::OnExit);
  bus.Dispatch(bus.OnExit);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b"})) << "c subscribed during the raise: not called yet";
  g_log.clear();
  b.subscribeOnCall = nullptr;
  bus.Dispatch(bus.OnExit);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b", "c"})) << "a removed itself during the first raise";
}

TEST_F(BusFixture, ShortAndLongHandlerListsAreBothHeldWhenTheRaiseBegins) {
  // A few handlers and more than a raise keeps on the stack: the snapshot behaves the same.
  for (const int handlers : {3, 40}) {
    SCOPED_TRACE(handlers);
    g_log.clear();
    a.unsubscribeOnCall = true;
    b.subscribeOnCall = &c;
    bus.OnExit.Add(&a, &Listener::OnExit);
    for (int i = 1; i < handlers; ++i) bus.OnExit.Add(&b, &Listener::OnExit);
    bus.Dispatch(bus.OnExit);
    std::vector<std::string> expected{"a"};
    expected.resize(handlers, "b");
    EXPECT_EQ(g_log, expected) << "changes made during the raise wait for the next one";
    // With 3 handlers, a has removed itself, 2 entries of b remain and each of their calls added
    // one c: 2 + 2 = 4. With 40 it is 39 + 39 = 78.
    EXPECT_EQ(bus.OnExit.count(), static_cast<std::size_t>(2 * (handlers - 1)));
    bus.OnExit.RemoveAll(&a);
    bus.OnExit.RemoveAll(&b);
    bus.OnExit.RemoveAll(&c);
  }
}

}  // namespace
