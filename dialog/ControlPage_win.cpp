/*
 * Ties the controls of one settings page to values kept by the host. OnInit sets up the controls
 * and then calls Refresh, which copies the stored values into them. Clicks and slider moves go
 * straight back to the host, so the page holds no copy of its own. The switches share one path
 * through Flag, which needs their ids to stay consecutive.
 */
#include "dialog/ControlPage_win.h"

#include "dialog/DialogTexts.h"
#include "dialog/KeyTableDialog_win.h"
#include "settings/BatteryRate.h"

namespace {
constexpr int kHideCursor = 1040, kRealTimeNormals = 1041, kTopmost = 1042, kExitOnMouseMove = 1043,
              kExitWhenMinimised = 1044;
constexpr int kKeyTable = 1121;
constexpr int kBatterySeparator = 1045, kBatteryRate = 1046;

// Returns a reference, so the same lookup serves reading and writing. Any unknown id lands on
// exitWhenMinimised, so callers must check the range first.
uint8_t& Flag(AppSettings& s, int id) {
  switch (id) {
    case kHideCursor: return s.hideCursor;
    case kRealTimeNormals: return s.realTimeNormals;
    case kTopmost: return s.topmost;
    case kExitOnMouseMove: return s.exitOnMouseMove;
    default: return s.exitWhenMinimised;
  }
}
}  // namespace

LumaSetupPage_Control::LumaSetupPage_Control(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Control, 108) {}

void LumaSetupPage_Control::OnInit() {
  m_keyTable.Attach(Window(), kKeyTable);
  m_keyTable.SetToolTipText("Show Accelerator Table");
  AddSeparator(kBatterySeparator);
  AddSlider(kBatteryRate, int(POWER_BATTERY_RATE_MIN), int(POWER_BATTERY_RATE_MAX), 5);
  Refresh();
}

void LumaSetupPage_Control::Refresh() {
  for (int id = kHideCursor; id <= kExitWhenMinimised; ++id) SetChecked(id, Flag(m_host.Settings(), id) != 0);
  SetSliderPosition(kBatteryRate, int(m_host.BatteryRate()));
  SetSliderToolTip(kBatteryRate, SliderToolTip(kBatteryRate));
}

// The rate is kept by the host and written with the settings; the running aquarium reads it when it
// starts (the preview's frames come from the dialog's own timer, which the rate does not pace).
void LumaSetupPage_Control::OnSliderChanged(int, int value) { m_host.BatteryRate() = ClampBatteryRate(value); }

int LumaSetupPage_Control::SliderStoredValue(int) const { return int(m_host.BatteryRate()); }

std::string LumaSetupPage_Control::SliderToolTip(int) const { return FramesTip(int(m_host.BatteryRate())); }

bool LumaSetupPage_Control::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return false;
  if (id == kKeyTable) {
    LumaKeyTableDialog keys(m_font);
    keys.Run(GetAncestor(Window(), GA_ROOT));
    return true;
  }
  // Keeps foreign ids away from Flag's default case: 1046, for example, is left unhandled.
  if (id < kHideCursor || id > kExitWhenMinimised) return false;
  Flag(m_host.Settings(), id) = Checked(id) ? 1 : 0;
  // The host is told after the new value is stored, so it can read it during the call.
  if (id == kRealTimeNormals) m_host.NormalsChanged();
  return true;
}

void LumaSetupPage_Control::OnPainted() { InvalidateRect(m_keyTable.Window(), nullptr, FALSE); }
