/*
 * Builds the settings screen's rows from one table, keeps their texts in step with the stored
 * player settings, and runs the prompt that rebinds a key. Opening goes through Prepare, LayOut
 * and the staggered shows; Update then follows the canvas size and routes input either to the
 * prompt or to Back. A tap on a row never writes the row's text itself: it stores a value in
 * PlayerSettings, whose listener calls Refresh. The keyboard is held from OpenPrompt to
 * ClosePrompt, so each path that ends a prompt has to release it.
 */
#include "game/ui/SettingsMenu.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/FindOrInstantiate.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIImage.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/SettingsRow.h"
#include "game/ui/detail/BackKey.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SettingsMenu);

namespace {

using engine::Action;
using engine::KeyBindings;
using engine::KeyCode;

struct RowSpec {
  PlayerSetting setting;
  const char* object;  // the row's object name, as taps name it
  // Null for the key rows, which take their label from KeyBindings::ActionName in BuildRows
  // instead.
  const char* name;    // what the row says
};

// The settings first, then the keys in the order of the actions.
const std::vector<RowSpec>& RowSpecs() {
  // This order is also the order on screen. The settings must stay ahead of the keys, because
  // LayOut adds the group gap to key rows only: with a spacing of 70 and a gap of 20, a setting
  // listed right after a key would sit just 50 units below it.
  static const std::vector<RowSpec> specs = {
      {PlayerSetting::MusicVolume, "MusicVolume", "Music volume"},
      {PlayerSetting::EffectsVolume, "EffectsVolume", "Effects volume"},
      {PlayerSetting::TiltSensitivity, "TiltSensitivity", "Tilt sensitivity"},
      {PlayerSetting::InvertUpDown, "InvertUpDown", "Invert up/down"},
      {PlayerSetting::InvertLeftRight, "InvertLeftRight", "Invert left/right"},
#ifndef __EMSCRIPTEN__
      // The browser owns the page's fullscreen.
      {PlayerSetting::Fullscreen, "Fullscreen", "Fullscreen"},
#endif
      {PlayerSetting::ShowFrameRate, "ShowFrameRate", "Show frame rate"},
      {PlayerSetting::KeyTiltUp, "KeyTiltUp", nullptr},
      {PlayerSetting::KeyTiltDown, "KeyTiltDown", nullptr},
      {PlayerSetting::KeyTiltLeft, "KeyTiltLeft", nullptr},
      {PlayerSetting::KeyTiltRight, "KeyTiltRight", nullptr},
      {PlayerSetting::KeyPause, "KeyPause", nullptr},
      {PlayerSetting::KeyCalibrate, "KeyCalibrate", nullptr},
  };
  return specs;
}

bool IsKeySetting(PlayerSetting setting) { return PlayerSettings::ActionOf(setting).has_value(); }
// A range that ends at 1 marks an on/off setting. Keys are ruled out first because their values
// are key codes; whatever is left is a percentage with a stepper.
bool IsSwitch(PlayerSetting setting) { return !IsKeySetting(setting) && PlayerSettings::Info(setting).max == 1; }

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string ValueText(PlayerSetting setting, int value) {
  if (IsKeySetting(setting)) return Upper(KeyBindings::Name(value));
  if (IsSwitch(setting)) return value ? "ON" : "OFF";
  return std::to_string(value) + " %";
}

// Only picks the wording of a refusal in AnswerPrompt; whether a key is reserved is decided by
// KeyBindings::Bind.
bool IsWindowKey(KeyCode key) {
  return key == engine::keys::F11 || key == engine::keys::LeftAlt || key == engine::keys::RightAlt;
}

}  // namespace

void SettingsMenu::Describe(engine::Fields<SettingsMenu>& f) {
  f.Required("canvas", &SettingsMenu::_canvas)
      .Required("background", &SettingsMenu::_background)
      .Required("panel", &SettingsMenu::_panel)
      .Required("header", &SettingsMenu::_header)
      .Required("title", &SettingsMenu::_title)
      .Required("rows", &SettingsMenu::_rowsRect)
      .Required("footer", &SettingsMenu::_footer)
      .Required("message", &SettingsMenu::_message)
      .Required("btnResetKeys", &SettingsMenu::_btnResetKeys)
      .Required("btnBack", &SettingsMenu::_btnBack)
      .Field("rowSpacing", &SettingsMenu::_rowSpacing)
      .Field("groupGap", &SettingsMenu::_groupGap);
}

SettingsMenu* SettingsMenu::Open(engine::Engine& engine) {
  SettingsMenu* menu = FindOrInstantiate<SettingsMenu>(engine, NAME, TEMPLATE);
  if (menu) menu->Show();
  return menu;
}

// --- Creation and teardown --------------------------------------------------------------------------------------

void SettingsMenu::Awake() {
  object().SetName(NAME);
  object().SetPersistent();
  // This is how rows get new values after Step, Toggle or ResetKeys. The callback captures this,
  // so OnDestroy has to remove it. A change that arrives before the rows exist finds no row and
  // does nothing.
  PlayerSettings::Instance().Listen(this, [this](PlayerSetting setting, int) { Refresh(setting); });
}

void SettingsMenu::Start() { Prepare(); }

void SettingsMenu::Prepare() {
  // Not in Awake: the widgets of the template wake after this component, and Open shows the screen before
  // its first Start.
  if (_prepared) return;
  // Both Show and Start come through here. When Show was first, the flag keeps the later Start
  // from building a second set of rows and hiding the screen that has just opened.
  _prepared = true;
  // LayOut moves these three rectangles, so the template's positions are kept: the one-column
  // layout restores them and the wide one measures its distances from them.
  _headerAt = _header->localPosition();
  _rowsAt = _rowsRect->localPosition();
  _footerAt = _footer->localPosition();
  BuildRows();
  _btnResetKeys->SetClickCallback([this] { ResetKeys(); });
  _btnBack->SetClickCallback([this] { Hide(); });
  _background->Hide(true);
  _title->Hide(true);
  _message->Hide(true);
  for (const Row& r : _rows) r.row->Hide(true);
  _btnResetKeys->Hide(true);
  _btnBack->Hide(true);
  _canvas->SetEnabled(false);
}

void SettingsMenu::OnDestroy() {
  PlayerSettings::Instance().Unlisten(this);
  // A menu destroyed in the middle of a prompt would otherwise leave the keyboard held for good.
  if (_prompt)
    if (auto* input = engine().service<engine::InputState>()) input->ReleaseKeys();
}

void SettingsMenu::BuildRows() {
  for (const RowSpec& spec : RowSpecs()) {
    engine::SceneObject* made = engine().Instantiate(SettingsRow::TEMPLATE, &_rowsRect->transform());
    SettingsRow* row = made ? made->GetComponent<SettingsRow>() : nullptr;
    if (!row) {
      engine::LogError(std::string(TEMPLATE) + ": '" + SettingsRow::TEMPLATE + "' gives no SettingsRow; the '" +
                       spec.object + "' row is left out");
      // The object may exist without the component; it is removed so that no unmanaged row stays
      // on the panel.
      if (made) engine().Destroy(*made);
      continue;
    }
    made->SetName(spec.object);
    const PlayerSetting setting = spec.setting;
    if (const std::optional<Action> key = PlayerSettings::ActionOf(setting)) {
      const Action action = *key;
      row->SetUpChoice(KeyBindings::ActionName(action), [this, action] { OnKeyRow(action); });
    } else if (IsSwitch(setting)) {
      row->SetUpChoice(spec.name, [this, setting] { Toggle(setting); });
    } else {
      row->SetUpStepper(spec.name, [this, setting] { Step(setting, -1); }, [this, setting] { Step(setting, +1); });
    }
    // The row must be in the list before Refresh, which looks it up there to set its first value.
    _rows.push_back({setting, row});
    Refresh(setting);
  }
}

// --- Opening and closing ----------------------------------------------------------------------------------------

bool SettingsMenu::visible() const { return _canvas && _canvas->enabled(); }

void SettingsMenu::Show() {
  Prepare();
  LayOut();
  if (const auto* ui = engine().system<engine::ui::UiSystem>()) _returnFocus = ui->focused();
  _open = true;
  _canvas->SetEnabled(true);
  for (const Row& r : _rows) Refresh(r.setting);
  _message->SetText("");

  _background->Stop();  // a fade out still running would close the screen when it ends
  _background->Show(nullptr, 0.0f);
  _title->Show(0.0f);
  _message->Show(0.0f);
  // With all 13 rows the first shows at 0.02 and the last at 0.26, followed by the reset button at
  // 0.28 and Back at 0.30.
  float delay = STAGGER;
  for (const Row& r : _rows) {
    r.row->Show(delay);
    delay += STAGGER;
  }
  _btnResetKeys->Show(delay);
  _btnBack->Show(delay + STAGGER);
}

void SettingsMenu::Hide() {
  // Has to come before the hides: ClosePrompt turns every control back on, which would undo their
  // being switched off for the fade.
  if (_prompt) ClosePrompt();
  _open = false;
  _title->Hide(false);
  _message->Hide(false);
  for (const Row& r : _rows) r.row->Hide(false);
  _btnResetKeys->Hide(false);
  _btnBack->Hide(false);
  // At once, so that the keys work the screen below from the start; its buttons take taps once the veil is gone.
  if (auto* ui = engine().system<engine::ui::UiSystem>(); ui && _returnFocus) ui->SetFocus(_returnFocus.get());
  _returnFocus.Reset();
  // The veil keeps stopping taps meant for the screen below until it has faded.
  _background->Hide(false, 0.0f, [this] { _canvas->SetEnabled(false); });
}

engine::Vec2 SettingsMenu::CanvasUnits() {
  const engine::ui::UiSystem* ui = engine().system<engine::ui::UiSystem>();
  // Without a UI system a portrait size is assumed, which is below WIDE_MIN_WIDTH and so gives one
  // column.
  if (!ui) return {720.0f, 1280.0f};
  const engine::Screen& screen = ui->screen();
  engine::Vec2 pixels = _canvas->safeArea() ? screen.safeAreaSize() : screen.size;
  if (pixels.x <= 0.0f || pixels.y <= 0.0f) pixels = screen.size;
  // For example, 1920 x 1080 pixels at a canvas scale of 1.2 are 1600 x 900 units, enough for two
  // columns.
  return pixels / ui->canvasScale();
}

void SettingsMenu::LayOut() {
  const engine::Vec2 units = CanvasUnits();
  _laidOutFor = units;
  const bool wide = units.x >= WIDE_MIN_WIDTH;
  // Rows placed so far in each group. With 7 settings and the default spacing, the first key goes
  // to y = -(7 * 70) - 20 = -510 in one column, but to y = 0 at the top of its own column when
  // wide.
  int settings = 0, keys = 0;
  for (const Row& r : _rows) {
    const bool key = IsKeySetting(r.setting);
    engine::Vec3 at(0.0f);
    if (wide)
      at = {key ? COLUMN_OFFSET : -COLUMN_OFFSET, -static_cast<float>(key ? keys : settings) * _rowSpacing, 0.0f};
    else
      at.y = -static_cast<float>(settings + keys) * _rowSpacing - (key ? _groupGap : 0.0f);
    (key ? keys : settings) += 1;
    r.row->object().GetComponent<engine::ui::RectTransform>()->SetLocalPosition(at);
  }
  // Undoes everything a wide layout may have changed, the scale included, so the window can go
  // back and forth between the shapes.
  if (!wide) {
    _header->SetLocalPosition(_headerAt);
    _rowsRect->SetLocalPosition(_rowsAt);
    _footer->SetLocalPosition(_footerAt);
    _panel->transform().SetLocalScale(engine::Vec3(1.0f));
    return;
  }
  // The title keeps its distance above the first row and the footer its distance below the last one, as in
  // one column; the whole is centred, then scaled up as far as the canvas allows.
  const float oneColumnLast = -static_cast<float>(_rows.size() - 1) * _rowSpacing - (keys > 0 ? _groupGap : 0.0f);
  // The longer column decides: 7 settings and 6 keys end at -420, where one column would end at
  // -860.
  const float lastRow = -static_cast<float>(std::max(settings, keys) - 1) * _rowSpacing;
  // The header's and the footer's rectangles enclose the title and the footer's parts.
  const float headerHalf = 0.5f * _header->size().y, footerHalf = 0.5f * _footer->size().y;
  // From here y is measured from the first row. With the rows at 300, the header at 400 and the
  // footer at -660, the header is at 100 and the footer, 100 below the last row, at -520.
  float header = _headerAt.y - _rowsAt.y;
  float footer = lastRow + (_footerAt.y - (_rowsAt.y + oneColumnLast));
  // Moves the middle of the block to 0. With half heights of 40 and 60 the block runs from 140 to
  // -580, so the shift is 220 and it then runs from 360 to -360.
  const float shift = -0.5f * ((header + headerHalf) + (footer - footerHalf));
  header += shift;
  footer += shift;
  _header->SetLocalPosition({_headerAt.x, header, 0.0f});
  _rowsRect->SetLocalPosition({_rowsAt.x, shift, 0.0f});
  _footer->SetLocalPosition({_footerAt.x, footer, 0.0f});
  const float span = (header + headerHalf) - (footer - footerHalf);
  const float height = units.y - 2.0f * BANNER_CLEARANCE;  // centred, so as much kept free at the top
  // The tighter of the height and width limits wins, and the panel is never made smaller than its
  // template size. For a span of 720 on 2000 x 1125 units the limits are 905 / 720 = 1.26 and 1840
  // / 1400 = 1.31, so the scale is 1.26.
  const float scale = std::max(1.0f, std::min(height / span, units.x * FILL / PANEL_WIDTH));
  _panel->transform().SetLocalScale(engine::Vec3(scale, scale, 1.0f));
}

void SettingsMenu::Update() {
  // While the screen fades out it no longer reacts to keys or to a change of size.
  if (!_open) return;
  if (CanvasUnits() != _laidOutFor) LayOut();  // the window changed shape
  engine::InputState* input = engine().service<engine::InputState>();
  if (!input) return;
  if (_prompt) {
    // The key or button that opened the prompt went down this frame; it answers nothing.
    if (engine().time().frameCount == _promptFrame) return;
    if (input->PadPressed(engine::PadButton::B) || input->PadPressed(engine::PadButton::Start)) {
      ClosePrompt();
    } else if (const std::optional<KeyCode> key = input->firstKeyCodePressed()) {
      AnswerPrompt(*key);
    }
    // Nothing below may run in a frame the prompt has handled, or the B or Start that leaves the
    // prompt would also press Back.
    return;
  }
  detail::PressOnBackKey(engine(), _btnBack->button());
  if (input->PadPressed(engine::PadButton::B))
    if (auto* ui = engine().system<engine::ui::UiSystem>()) ui->TapButton(_btnBack->button());
}

// --- The values -------------------------------------------------------------------------------------------------

SettingsRow* SettingsMenu::row(PlayerSetting setting) const {
  for (const Row& r : _rows)
    if (r.setting == setting) return r.row.get();
  // A setting can lack a row, such as Fullscreen in a browser or one whose template failed, so
  // callers have to allow for null.
  return nullptr;
}

std::vector<std::pair<std::string, std::string>> SettingsMenu::RowValues() const {
  std::vector<std::pair<std::string, std::string>> values;
  for (const Row& r : _rows) values.emplace_back(r.row->object().name(), r.row->value());
  return values;
}

const std::string& SettingsMenu::message() const { return _message->text(); }

void SettingsMenu::Refresh(PlayerSetting setting) {
  // A key row waiting for its key keeps asking.
  if (_prompt && setting == PlayerSettings::KeySettingOf(*_prompt)) return;
  if (SettingsRow* r = row(setting)) r->SetValue(ValueText(setting, PlayerSettings::Instance().Get(setting)));
}

void SettingsMenu::Step(PlayerSetting setting, int direction) {
  // To the next multiple of the step that way, within the setting's range; nothing is stored at a limit.
  const PlayerSettingInfo& info = PlayerSettings::Info(setting);
  const int value = PlayerSettings::Instance().Get(setting);
  // Integer division drops the remainder, so a value between steps goes to its nearest multiple
  // that way: 75 goes up to 80 and down to 70, while 70 goes down to 60. This relies on values of
  // 0 or more. From 0 a step down gives -10, which the clamp brings back to the minimum.
  const int next = direction > 0 ? (value / STEP + 1) * STEP : ((value + STEP - 1) / STEP - 1) * STEP;
  const int clamped = std::clamp(next, info.min, info.max);
  if (clamped != value) PlayerSettings::Instance().Set(setting, clamped);
}

void SettingsMenu::Toggle(PlayerSetting setting) {
  PlayerSettings::Instance().Set(setting, PlayerSettings::Instance().IsOn(setting) ? 0 : 1);
}

void SettingsMenu::ResetKeys() {
  engine::InputState* input = engine().service<engine::InputState>();
  // The live bindings all change in one go before any key is stored, the same order as in
  // AnswerPrompt. Without an input service only the stored keys are reset.
  if (input) input->bindings().ResetToDefaults();
  for (std::size_t i = 0; i < KeyBindings::COUNT; ++i) {
    const auto action = static_cast<Action>(i);
    PlayerSettings::Instance().Set(PlayerSettings::KeySettingOf(action), KeyBindings::Default(action));
  }
  _message->SetText("");
}

// --- The key prompt ---------------------------------------------------------------------------------------------

void SettingsMenu::OnKeyRow(Action action) {
  // An empty prompt equals no action, so this closes only the row's own prompt; a tap on another
  // key row while one is up is ignored.
  if (_prompt == action)
    ClosePrompt();
  else if (!_prompt)
    OpenPrompt(action);
}

void SettingsMenu::SetControlsInteractable(bool interactable) {
  for (const Row& r : _rows) r.row->SetInteractable(interactable);
  _btnResetKeys->SetInteractable(interactable);
  _btnBack->SetInteractable(interactable);
}

void SettingsMenu::OpenPrompt(Action action) {
  engine::InputState* input = engine().service<engine::InputState>();
  if (!input) return;  // nothing could answer
  input->HoldKeys();
  _prompt = action;
  _promptFrame = engine().time().frameCount;
  // The row's own button stays on: tapping it again (or a controller's A on it) leaves the prompt.
  SetControlsInteractable(false);
  // The row is sure to exist, since only its own tap leads here.
  SettingsRow& keyRow = *row(PlayerSettings::KeySettingOf(action));
  keyRow.btnChoice().SetInteractable(true);
  // Written directly, because Refresh leaves this row alone while the prompt is up.
  keyRow.SetValue("PRESS A KEY");
  _message->SetText(std::string("Press a key for ") + KeyBindings::ActionName(action));
}

void SettingsMenu::ClosePrompt() {
  // Needs an open prompt. The action is copied before the reset, and the reset has to precede
  // Refresh, which would otherwise skip the row and leave it asking for a key.
  const Action action = *_prompt;
  _prompt.reset();
  if (auto* input = engine().service<engine::InputState>()) input->ReleaseKeys();
  SetControlsInteractable(true);
  _message->SetText("");
  Refresh(PlayerSettings::KeySettingOf(action));
}

void SettingsMenu::AnswerPrompt(KeyCode key) {
  const Action action = *_prompt;
  engine::InputState& input = *engine().service<engine::InputState>();
  // Bind is handed this to report which action already has the key; it is read only for Taken.
  Action holder = action;
  std::string refusal;
  switch (input.bindings().Bind(action, key, &holder)) {
    case KeyBindings::Outcome::Bound:
      // The live bindings first, so that whoever applies the stored key finds it already bound.
      PlayerSettings::Instance().Set(PlayerSettings::KeySettingOf(action), key);
      break;
    case KeyBindings::Outcome::Taken:
      refusal = KeyBindings::Name(key) + " is already " + KeyBindings::ActionName(holder);
      break;
    case KeyBindings::Outcome::Reserved:
      refusal = KeyBindings::Name(key) + (IsWindowKey(key) ? " is kept for the window" : " is kept for the menus");
      break;
    case KeyBindings::Outcome::Invalid:
      refusal = KeyBindings::Name(key) + " cannot be bound";
      break;
  }
  // Clears the message, so the refusal is set after it; for a bound key the refusal is empty. It
  // also refreshes the row, which the Set above could not do with the prompt still up.
  ClosePrompt();
  _message->SetText(refusal);
}

}  // namespace game
