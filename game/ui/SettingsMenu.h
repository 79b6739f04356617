#pragma once
// The settings screen, opened by the gear button of the start screen and of the pause menu and drawn above
// both: the sound volumes, the tilt's sensitivity and inversion, fullscreen (not in a browser) and the frame
// rate display, then one row for each of the six remappable keys and a button that puts the keys back. It
// shows what the player's settings hold and changes them only through PlayerSettings::Set, once per tap; those
// who act on a setting listen there.
//
// A key row's tap asks "press a key": the keyboard is held for the prompt (neither the menus nor play see the
// key), the first key pressed is bound to the action and stored, and a key that cannot be bound (another
// action's, or one the menus or the window keep) changes nothing and says why. Tapping the row again, or a
// controller's A, B or Start, leaves the prompt as it was.
//
// Back (also Escape, or a controller's B or Start, when no prompt is up) fades the screen out and hands the
// input back to the screen below: the pause menu stays open and the game paused, the start screen's menu works
// again, and the keyboard focus goes back to the button that had it (the gear). One persistent object, found
// by name or made from "UI/SettingsMenu" on first use.
//
// Layout: one column (the settings, a gap, the keys) as the template places it; on a canvas at least
// WIDE_MIN_WIDTH units wide (a landscape window) the keys go in a second column beside the settings, the title
// and the footer close up to the rows, and the panel is scaled up to fill the screen.
//
// Content fields (object paths inside the template; all required but the two numbers):
//   canvas                   Canvas           holds the whole screen; enabled only while it is up
//   background               CustomUIImage    the veil over the screen below, which also stops its taps
//   panel                    RectTransform    everything but the veil
//   header                   RectTransform    holds the title, above the rows; its rectangle encloses the title
//   title                    CustomUILabel    the screen's heading
//   rows                     RectTransform    the rows (from UI/SettingsRow) go below it, the first at its place
//   footer                   RectTransform    holds the message and the two buttons, below the rows; its
//                                             rectangle encloses them
//   message                  CustomUILabel    the prompt and why a key was refused
//   btnResetKeys, btnBack    CustomUIButton
//   rowSpacing               float, 70        reference units from one row to the next
//   groupGap                 float, 20        extra units between the settings and the keys
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/input/KeyBindings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/PlayerSettings.h"

namespace engine {
class Engine;
namespace ui {
class Button;
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace game {

class CustomUIButton;
class CustomUIImage;
class CustomUILabel;
class SettingsRow;

class SettingsMenu : public engine::Component {
 public:
  static constexpr const char* NAME = "SettingsMenu";
  static constexpr const char* TEMPLATE = "UI/SettingsMenu";
  static constexpr float STAGGER = 0.02f;  // between one row's show and the next one's
  static constexpr int STEP = 10;          // percent a "–" or "+" moves a value
  static constexpr float WIDE_MIN_WIDTH = 1500.0f;  // canvas units from which the keys get their own column
  static constexpr float COLUMN_OFFSET = 370.0f;    // units from the centre to each column's centre
  static constexpr float PANEL_WIDTH = 1400.0f;     // the two columns' width, rows included
  static constexpr float FILL = 0.92f;              // of the canvas' width a scaled-up panel may take
  static constexpr float BANNER_CLEARANCE = 110.0f; // units kept free at the bottom (and top) for the banner

  static void Describe(engine::Fields<SettingsMenu>& f);

  // Finds or makes the settings screen and opens it. Null when the template cannot be made (its error is
  // logged).
  static SettingsMenu* Open(engine::Engine& engine);

  void Show();
  // Back: every control stops taking taps and fades out; the screen goes when the veil has faded.
  void Hide();
  void ResetKeys();

  // --- State, for the run's report and tests ------------------------------------------------------------------
  // Up from Show until the veil has gone.
  bool visible() const;
  // The rows by object name ("MusicVolume", "KeyTiltUp"...) with the value each shows, top to bottom.
  std::vector<std::pair<std::string, std::string>> RowValues() const;
  SettingsRow* row(PlayerSetting setting) const;
  // The action whose key the prompt asks for, if one is up.
  std::optional<engine::Action> prompt() const { return _prompt; }
  const std::string& message() const;
  CustomUIButton& btnBack() const { return *_btnBack; }
  CustomUIButton& btnResetKeys() const { return *_btnResetKeys; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Row {
    PlayerSetting setting;
    engine::Ref<SettingsRow> row;
  };

  // Makes the rows and hides everything, once, before the screen first shows.
  void Prepare();
  void BuildRows();
  // Places the rows, the header and the footer and scales the panel for the canvas' current shape.
  void LayOut();
  // The canvas' size in reference units.
  engine::Vec2 CanvasUnits();
  void Refresh(PlayerSetting setting);
  void Step(PlayerSetting setting, int direction);
  void Toggle(PlayerSetting setting);
  void OnKeyRow(engine::Action action);
  void OpenPrompt(engine::Action action);
  void AnswerPrompt(engine::KeyCode key);
  void ClosePrompt();
  void SetControlsInteractable(bool interactable);

  engine::Ref<engine::ui::Canvas> _canvas;
  engine::Ref<CustomUIImage> _background;
  engine::Ref<engine::ui::RectTransform> _panel;
  engine::Ref<engine::ui::RectTransform> _header;
  engine::Ref<CustomUILabel> _title;
  engine::Ref<engine::ui::RectTransform> _rowsRect;
  engine::Ref<engine::ui::RectTransform> _footer;
  engine::Ref<CustomUILabel> _message;
  engine::Ref<CustomUIButton> _btnResetKeys;
  engine::Ref<CustomUIButton> _btnBack;
  float _rowSpacing = 70.0f;
  float _groupGap = 20.0f;

  bool _prepared = false;
  engine::Vec3 _headerAt{0.0f}, _rowsAt{0.0f}, _footerAt{0.0f};  // as the template places them: one column
  engine::Vec2 _laidOutFor{0.0f};                                // the canvas units of the last layout
  std::vector<Row> _rows;
  engine::Ref<engine::ui::Button> _returnFocus;  // had the keyboard focus when the screen opened
  std::optional<engine::Action> _prompt;
  std::uint64_t _promptFrame = 0;  // the frame the prompt opened in: its keys were meant for the menu
  bool _open = false;              // from Show until Back: its controls may take taps
};

}  // namespace game
