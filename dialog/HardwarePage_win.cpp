/*
 * Shows the display settings in the page's controls and writes the user's choices back, the
 * monitor choice to a place of its own and the others to the host's settings record. Refresh()
 * runs in a fixed order: FillAdapters() finds m_adapterIndex, FillModes() uses it to build
 * m_modes, and HandleDesktopBox() needs m_modes to enable the mode list. OnCommand() reads a
 * list's selected position as an index into the adapters or m_modes. Choosing another adapter ends
 * in the restart callback.
 */
#include "dialog/HardwarePage_win.h"

#include "app/device/DeviceList.h"
#include "dialog/EnableRules.h"
#include "settings/MonitorChoice.h"

namespace {
constexpr int kAdapterList = 1022, kModeList = 1024, kMaxBits = 1025, kDesktopResolution = 1026;
constexpr int kAllMonitors = 1028, kPrimaryOnly = 1029;
constexpr int kSeparators[] = {1021, 1023, 1027};
constexpr char kAdapterChanged[] = "Select the different 3D Adapter Driver.\n\nThe setting dialog will now restart.";
constexpr char kDialogTitle[] = "Lumareef Settings";
}  // namespace

LumaSetupPage_Hardware::LumaSetupPage_Hardware(ISetupHost& host, std::function<void()> restart)
    : LumaSetupPage(host, ESetupPage::Hardware, 104), m_restart(std::move(restart)) {}

void LumaSetupPage_Hardware::OnInit() {
  for (int id : kSeparators) AddSeparator(id);
  m_adapterBox.Attach(Window(), kAdapterList);
  m_modeBox.Attach(Window(), kModeList);
  Refresh();
}

void LumaSetupPage_Hardware::FillAdapters() {
  HWND box = Item(kAdapterList);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  // Stays -1 when no adapter has the stored ordinal; CB_SETCURSEL then clears the selection and
  // FillModes() leaves its list empty.
  m_adapterIndex = -1;
  const CDeviceList& devices = m_host.Devices();
  const auto& adapters = devices.Adapters();
  for (size_t i = 0; i < adapters.size(); ++i) {
    SendMessageA(box, CB_ADDSTRING, 0, LPARAM(adapters[i].identifier.Description));
    // The settings hold the adapter's ordinal, while the box and m_adapterIndex count positions in
    // Adapters(), so the two must not be mixed.
    if (adapters[i].ordinal == m_host.Settings().adapter) m_adapterIndex = int(i);
  }
  SendMessageA(box, CB_SETCURSEL, WPARAM(m_adapterIndex), 0);
}

void LumaSetupPage_Hardware::FillModes() {
  HWND box = Item(kModeList);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  m_modes.clear();
  CDeviceList& devices = m_host.Devices();
  // Returning here leaves m_modes empty, which makes HandleDesktopBox() disable the list.
  if (m_adapterIndex < 0 || devices.Empty()) return;
  const SD3DAdapterInfo& adapter = devices.Adapters()[size_t(m_adapterIndex)];
  if (adapter.devices.empty()) return;
  m_modes = ModeEntries(adapter.devices[adapter.currentDevice]);
  for (const SModeEntry& mode : m_modes) SendMessageA(box, CB_ADDSTRING, 0, LPARAM(ModeEntryText(mode).c_str()));
  const int selected = SelectModeEntry(m_modes, m_host.Settings());
  // CB_SETCURSEL sends no CBN_SELCHANGE, so filling the list does not store a mode through
  // OnCommand().
  SendMessageA(box, CB_SETCURSEL, WPARAM(selected), 0);
}

void LumaSetupPage_Hardware::HandleDesktopBox() {
  // The box can be used only when the desktop's mode is a full-screen mode; otherwise its mark stays.
  Enable(kDesktopResolution, m_host.DesktopModeUsable());
  SetChecked(kDesktopResolution, m_host.Settings().useDesktopResolution != 0);
  Enable(kModeList, ModeListEnabled(m_host.Settings()) && !m_modes.empty());
}

void LumaSetupPage_Hardware::Refresh() {
  SetChecked(kMaxBits, m_host.Settings().useMaxBitsDepth != 0);
  FillAdapters();
  FillModes();
  HandleDesktopBox();
  const EMonitorChoice monitors = LoadMonitorChoice();
  SetChecked(kAllMonitors, monitors == MONITORS_ALL);
  SetChecked(kPrimaryOnly, monitors == MONITORS_PRIMARY_ONLY);
}

bool LumaSetupPage_Hardware::OnCommand(int id, int notification) {
  AppSettings& s = m_host.Settings();
  if (id == kAllMonitors || id == kPrimaryOnly) {
    if (notification != BN_CLICKED) return false;
    // A registry value of its own beside the settings record, written as it is chosen.
    SaveMonitorChoice(id == kPrimaryOnly ? MONITORS_PRIMARY_ONLY : MONITORS_ALL);
    return true;
  }
  if (id == kAdapterList || id == kModeList) {
    if (notification != CBN_SELCHANGE) return false;
    const int chosen = int(SendMessageA(Item(id), CB_GETCURSEL, 0, 0));
    if (id == kModeList) {
      if (chosen >= 0 && chosen < int(m_modes.size())) ApplyModeEntry(m_modes[size_t(chosen)], s);
      return true;
    }
    const auto& adapters = m_host.Devices().Adapters();
    // CB_GETCURSEL gives -1 without a selection; choosing the current adapter again must not cause
    // a restart.
    if (chosen < 0 || chosen >= int(adapters.size()) || chosen == m_adapterIndex) return true;
    // The ordinal is stored before the restart, which saves the settings, so the new dialog can
    // open on this adapter.
    s.adapter = uint8_t(adapters[size_t(chosen)].ordinal);
    MessageBoxA(Window(), kAdapterChanged, kDialogTitle, MB_OK);
    m_restart();
    return true;
  }
  if (notification != BN_CLICKED) return false;
  if (id == kMaxBits) {
    s.useMaxBitsDepth = Checked(kMaxBits) ? 1 : 0;
    return true;
  }
  if (id == kDesktopResolution) {
    s.useDesktopResolution = Checked(kDesktopResolution) ? 1 : 0;
    HandleDesktopBox();
    return true;
  }
  return false;
}
