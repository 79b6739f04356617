#include "engine/ui/Button.h"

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
  const auto snapshot = _listeners;
  for (const auto& l : snapshot) l.second();
}

}  // namespace engine::ui
