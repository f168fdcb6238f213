/*
 * Edits the light settings directly in the host's AppSettings record, so a change counts as soon
 * as it is made. OnInit builds the sliders and calls Refresh, which copies the record into the
 * controls and can be called again whenever the record changes. Clicks go through OnCommand to the
 * lock or to ChooseColour, and slider moves go through OnSliderChanged. The colour buttons hold no
 * colour themselves: OnDrawItem reads it from the record, so a new colour shows once its button is
 * invalidated.
 */
#include "dialog/LightPage_win.h"

#include "dialog/EnableRules.h"
#include "dialog/LightPageRules.h"

namespace {
constexpr int kLockBox = 1103;
constexpr int kMinutesSlider = 1102, kSecondsSlider = 1101;
constexpr int kSeparators[] = {1080, 1087, 1100};

// The colour dialog's 16 custom colours live as long as the process.
COLORREF g_customColours[16] = {};
}  // namespace

LumaSetupPage_Light::LumaSetupPage_Light(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Light, 106) {}

void LumaSetupPage_Light::OnInit() {
  for (int id : kSeparators) AddSeparator(id);
  AddSlider(kMinutesSlider, 0, 59, 5);
  AddSlider(kSecondsSlider, 0, 59, 5);
  Refresh();
}

void LumaSetupPage_Light::Refresh() {
  const AppSettings& s = m_host.Settings();
  SetChecked(kLockBox, s.lightLock != 0);
  SetSliderPosition(kMinutesSlider, HoldMinutes(s.lightHoldSeconds));
  SetSliderPosition(kSecondsSlider, HoldSeconds(s.lightHoldSeconds));
  SetSliderToolTip(kMinutesSlider, HoldToolTip(s.lightHoldSeconds));
  SetSliderToolTip(kSecondsSlider, HoldToolTip(s.lightHoldSeconds));
  EnableDuration();
  // The range covers the foreground buttons 1081-1086 and the background buttons 1088-1099, the
  // last being 1088 + 2 x 5 + 1. Separator 1087 lies between them and is merely repainted.
  for (int id = 1081; id <= 1099; ++id) InvalidateRect(Item(id), nullptr, FALSE);
}

void LumaSetupPage_Light::EnableDuration() {
  const bool enabled = DurationSlidersEnabled(m_host.Settings());
  Enable(kMinutesSlider, enabled);
  Enable(kSecondsSlider, enabled);
}

bool LumaSetupPage_Light::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return false;
  if (id == kLockBox) {
    m_host.Settings().lightLock = Checked(kLockBox) ? 1 : 0;
    m_host.LightLockChanged();
    EnableDuration();
    return true;
  }
  SColourButton button;
  if (ColourButtonFromId(id, &button)) {
    ChooseColour(id);
    return true;
  }
  return false;
}

void LumaSetupPage_Light::ChooseColour(int id) {
  SColourButton button;
  ColourButtonFromId(id, &button);
  AppSettings& s = m_host.Settings();
  uint32_t custom[16];
  // Copied in and out because COLORREF and uint32_t are distinct types on Windows, so the array
  // cannot be passed directly.
  for (int i = 0; i < 16; ++i) custom[i] = g_customColours[i];
  FillCustomColours(s, button, custom);
  for (int i = 0; i < 16; ++i) g_customColours[i] = custom[i];

  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = Item(id);
  choose.rgbResult = ColourOf(s, button);
  choose.lpCustColors = g_customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) return;  // cancelled: colour, lock and lights stay

  // Only the three colour bytes are stored; the top byte is cleared.
  ColourOf(s, button) = choose.rgbResult & 0x00FFFFFF;
  InvalidateRect(Item(id), nullptr, FALSE);
  s.lightLock = 0;
  SetChecked(kLockBox, false);
  EnableDuration();
  // Both colours of a background pair give the same column: ids 1092 and 1093 both start column 2.
  m_host.StartLights(button.column);
}

bool LumaSetupPage_Light::OnDrawItem(const DRAWITEMSTRUCT& item) {
  SColourButton button;
  if (!ColourButtonFromId(int(item.CtlID), &button)) return false;
  RECT r = item.rcItem;
  // A two-pixel 3D frame, reversed while pressed, around the colour.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  // BF_ADJUST shrinks r to the inside of the frame, so the fill below does not paint over it.
  DrawEdge(item.hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  HBRUSH brush = CreateSolidBrush(ColourOf(m_host.Settings(), button));
  FillRect(item.hDC, &r, brush);
  DeleteObject(brush);
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&r, -2, -2);
    DrawFocusRect(item.hDC, &r);
  }
  return true;
}

int LumaSetupPage_Light::SliderStoredValue(int id) const {
  const uint16_t seconds = m_host.Settings().lightHoldSeconds;
  return id == kMinutesSlider ? HoldMinutes(seconds) : HoldSeconds(seconds);
}

void LumaSetupPage_Light::OnSliderChanged(int id, int value) {
  AppSettings& s = m_host.Settings();
  // With 125 seconds stored (02:05), minutes moved to 3 gives 185, while seconds moved to 30 gives
  // 150.
  s.lightHoldSeconds = id == kMinutesSlider ? HoldAfterMinutesMoved(s.lightHoldSeconds, value)
                                            : HoldAfterSecondsMoved(s.lightHoldSeconds, value);
  // Both sliders show the hold time as minutes and seconds.
  const std::string tip = HoldToolTip(s.lightHoldSeconds);
  SetSliderToolTip(kMinutesSlider, tip);
  SetSliderToolTip(kSecondsSlider, tip);
}

std::string LumaSetupPage_Light::SliderToolTip(int) const { return HoldToolTip(m_host.Settings().lightHoldSeconds); }
