/*
 * Keeps the tank list, check boxes and sliders in step with the settings the host holds. OnInit
 * creates the controls, fills the list and ends in Refresh, which copies the settings into the
 * controls and then has the host apply them. User input comes back through OnCommand and
 * OnSliderChanged, which turn it into setting changes and host calls. The list row doubles as the
 * index into m_tanks, so both must keep the same order.
 */
#include "dialog/TankPage_win.h"

#include "controls/Dpi_win.h"
#include "dialog/DialogTexts.h"
#include "dialog/EnableRules.h"
#include "package/Path.h"

namespace {
constexpr int kTankList = 1061;
constexpr int kRising = 1071, kCurtain = 1072, kFrog = 1066, kMute = 1079;
constexpr int kLocation = 1074, kAmount = 1076, kPower = 1069, kVolume = 1078;
constexpr int kVolumeIcon = 1067;
constexpr int kSeparators[] = {1070, 1073, 1075, 1068};
constexpr int kMuteIconId = 208;
}  // namespace

LumaSetupPage_Tank::LumaSetupPage_Tank(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Tank, 105) {}

void LumaSetupPage_Tank::OnInit() {
  for (int id : kSeparators) AddSeparator(id);
  m_tankBox.Attach(Window(), kTankList);
  m_volumeIcon.Attach(Window(), kVolumeIcon);
  m_volumeIcon.SetToolTipText("Volume");
  MFCVRButton& mute = AddButton(kMute);
  mute.SetToolTipText("Mute");
  m_muteIcon = LoadIconForDpi(GetModuleHandleA(nullptr), kMuteIconId, 16, WindowDpi(Window()));
  if (m_muteIcon) SendMessageA(Item(kMute), BM_SETIMAGE, IMAGE_ICON, LPARAM(m_muteIcon));
  for (int id : {kLocation, kAmount, kPower, kVolume}) AddSlider(id, 0, 100, 5);
  // The list has to be filled before Refresh, because Refresh ends by looking up the stored tank
  // in m_tanks.
  FillTankList();
  Refresh();
}

void LumaSetupPage_Tank::FillTankList() {
  m_tanks = BuildTankList(m_host.ProgramFolder());
  HWND box = Item(kTankList);
  // Clearing first lets the list be refilled without doubling its rows. Entry i of m_tanks becomes
  // row i, which holds only while the combo box keeps insertion order.
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (const STankEntry& tank : m_tanks) SendMessageA(box, CB_ADDSTRING, 0, LPARAM(tank.text.c_str()));
}

void LumaSetupPage_Tank::SelectStoredTank() {
  m_selectedTank = FindTankEntry(m_tanks, m_host.Settings().tankName);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so showing the stored tank does not load it again through
  // OnCommand.
  SendMessageA(Item(kTankList), CB_SETCURSEL, WPARAM(m_selectedTank), 0);
}

void LumaSetupPage_Tank::Refresh() {
  AppSettings& s = m_host.Settings();
  SetChecked(kRising, s.bubblesRise != 0);
  SetChecked(kCurtain, s.bubbleCurtain != 0);
  SetChecked(kFrog, s.frogSound != 0);
  SetChecked(kMute, s.bubbleSoundMuted != 0);
  SetSliderPosition(kLocation, s.bubbleLocation);
  SetSliderPosition(kAmount, s.bubbleAmount);
  SetSliderPosition(kPower, s.bubblePower);
  SetSliderPosition(kVolume, s.bubbleVolume);
  // The tooltips are built from the stored settings, not from the slider positions.
  for (int id : {kLocation, kAmount, kPower, kVolume}) SetSliderToolTip(id, SliderToolTip(id));
  EnableControls();
  m_host.BubbleAmountChanged();
  m_host.BubblePlacementChanged();
  m_host.SetBubbleVolume(s.bubbleVolume);
  m_host.SetSoundOff(s.bubbleSoundMuted != 0);
  SelectStoredTank();
}

void LumaSetupPage_Tank::EnableControls() {
  Enable(kLocation, LocationSliderEnabled(m_host.Settings()));
  Enable(kVolume, VolumeSliderEnabled(m_host.Settings()));
}

bool LumaSetupPage_Tank::OnCommand(int id, int notification) {
  AppSettings& s = m_host.Settings();
  if (id == kTankList) {
    if (notification != CBN_SELCHANGE) return false;
    const int chosen = int(SendMessageA(Item(kTankList), CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when no row is selected. Picking the current row again is treated as
    // handled without reloading the tank.
    if (chosen < 0 || chosen >= int(m_tanks.size()) || chosen == m_selectedTank) return true;
    m_selectedTank = chosen;
    m_host.LoadTank(BaseName(m_tanks[size_t(chosen)].fileName));
    return true;
  }
  if (notification != BN_CLICKED) return false;
  switch (id) {
    case kRising:
      // The setting is written before the host is told, here and in the cases below.
      s.bubblesRise = Checked(kRising) ? 1 : 0;
      m_host.BubblePlacementChanged();
      return true;
    case kCurtain:
      s.bubbleCurtain = Checked(kCurtain) ? 1 : 0;
      m_host.BubblePlacementChanged();
      // The enable rules read the settings, so this must follow the assignment above.
      EnableControls();
      return true;
    case kFrog:
      s.frogSound = Checked(kFrog) ? 1 : 0;
      m_host.LoadWaterSound();
      return true;
    case kMute:
      s.bubbleSoundMuted = Checked(kMute) ? 1 : 0;
      m_host.SetSoundOff(s.bubbleSoundMuted != 0);
      EnableControls();
      return true;
    default:
      return false;
  }
}

int LumaSetupPage_Tank::SliderStoredValue(int id) const {
  const AppSettings& s = m_host.Settings();
  switch (id) {
    case kLocation: return s.bubbleLocation;
    case kAmount: return s.bubbleAmount;
    case kPower: return s.bubblePower;
    // The volume slider is the one left over, so an unknown id would also yield the volume.
    default: return s.bubbleVolume;
  }
}

void LumaSetupPage_Tank::OnSliderChanged(int id, int value) {
  AppSettings& s = m_host.Settings();
  // Clamped before narrowing, because a bare cast would wrap: 130 becomes 100 and -5 becomes 0,
  // where the cast alone would turn -5 into 251.
  const uint8_t percent = uint8_t(value < 0 ? 0 : value > 100 ? 100 : value);
  switch (id) {
    case kLocation:
      s.bubbleLocation = percent;
      m_host.BubblePlacementChanged();
      break;
    case kAmount:
      s.bubbleAmount = percent;
      m_host.BubbleAmountChanged();
      break;
    case kPower:
      // The power moves the source's stream: the placement is made again with it.
      s.bubblePower = percent;
      m_host.BubblePlacementChanged();
      break;
    default:
      // The volume goes through the host call instead of being assigned to the settings here.
      m_host.SetBubbleVolume(percent);
      break;
  }
}

std::string LumaSetupPage_Tank::SliderToolTip(int id) const {
  const int value = SliderStoredValue(id);
  return id == kLocation ? ValueTip(value) : PercentTip(value);
}
