#pragma once
// A clickable element: a tap (press and release) on it, or the keyboard's Enter on it while it has the focus,
// raises its click event when it is interactable. Its rectangle is its object's (see UiSystem.h for which
// button a tap hits). Graphics of the button's object and of its children count as the button.
//
// Content fields: interactable (bool, true).
#include <functional>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Component.h"

namespace engine::ui {

// Listeners of a button's click, called in the order they were added.
class ClickEvent {
 public:
  using Listener = std::function<void()>;
  // Returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { _listeners.clear(); }
  // Calls the listeners held when the call begins (a listener may add or remove others).
  void Invoke() const;
  std::size_t count() const { return _listeners.size(); }

 private:
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextId = 1;
};

class Button : public Component {
 public:
  static void Describe(Fields<Button>& f);

  bool interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  ClickEvent& onClick() { return _onClick; }
  // Interactable, enabled and active: a tap on it would click it.
  bool CanClick() const { return _interactable && isActiveAndEnabled(); }

 private:
  bool _interactable = true;
  ClickEvent _onClick;
};

}  // namespace engine::ui
