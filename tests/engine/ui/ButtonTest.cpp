// A click calls the listeners held when it begins, whatever the listeners change while it runs.
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::ui {
namespace {

TEST(ClickEvent, CallsTheListenersHeldWhenTheClickBegins) {
  // Few listeners (a snapshot on the stack) and many (on the heap).
  for (const int listeners : {3, 9}) {
    SCOPED_TRACE(listeners);
    ClickEvent click;
    std::vector<int> called;
    std::vector<int> ids;
    for (int i = 0; i < listeners; ++i) {
      ids.push_back(click.AddListener([&, i] {
        called.push_back(i);
        if (i != 0) return;
        // The first one removes the last and itself, and adds a new one: none of that changes this click.
        click.RemoveListener(ids.back());
        click.RemoveListener(ids.front());
        click.AddListener([&] { called.push_back(100); });
      }));
    }
    click.Invoke();
    std::vector<int> all;
    for (int i = 0; i < listeners; ++i) all.push_back(i);
    EXPECT_EQ(called, all);

    called.clear();
    click.Invoke();
    std::vector<int> after;
    for (int i = 1; i < listeners - 1; ++i) after.push_back(i);
    after.push_back(100);
    EXPECT_EQ(called, after) << "the next click sees the changes";
  }
}

}  // namespace
}  // namespace engine::ui
