#include "engine/ui/Button.h"

#include <array>
#include <vector>

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Button);

void Button::Describe(Fields<Button>& f) { f.Field("interactable", &Button::_interactable); }

int ClickEvent::AddListener(Listener listener) {
  const int id = _nextId++;
  _listeners.emplace_back(id, std::move(listener));
  return id;
}

void ClickEvent::RemoveListener(int id) {
  std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void ClickEvent::Invoke() const {
  // The snapshot is kept on the stack when it is small, as a button's almost always is: a click allocates
  // nothing for it then.
  constexpr std::size_t kOnStack = 4;
  const std::size_t count = _listeners.size();
  std::array<Listener, kOnStack> onStack;
  std::vector<Listener> onHeap;
  Listener* snapshot = onStack.data();
  if (count > kOnStack) {
    onHeap.resize(count);
    snapshot = onHeap.data();
  }
  for (std::size_t i = 0; i < count; ++i) snapshot[i] = _listeners[i].second;
  for (std::size_t i = 0; i < count; ++i) snapshot[i]();
}

}  // namespace engine::ui
