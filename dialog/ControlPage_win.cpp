#include "dialog/ControlPage_win.h"

#include "dialog/KeyTableDialog_win.h"

namespace {
constexpr int kHideCursor = 1040, kRealTimeNormals = 1041, kTopmost = 1042, kExitOnMouseMove = 1043,
              kExitWhenMinimised = 1044;
constexpr int kKeyTable = 1121;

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
  Refresh();
}

void LumaSetupPage_Control::Refresh() {
  for (int id = kHideCursor; id <= kExitWhenMinimised; ++id) SetChecked(id, Flag(m_host.Settings(), id) != 0);
}

bool LumaSetupPage_Control::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return false;
  if (id == kKeyTable) {
    LumaKeyTableDialog keys(m_font);
    keys.Run(GetAncestor(Window(), GA_ROOT));
    return true;
  }
  if (id < kHideCursor || id > kExitWhenMinimised) return false;
  Flag(m_host.Settings(), id) = Checked(id) ? 1 : 0;
  if (id == kRealTimeNormals) m_host.NormalsChanged();
  return true;
}

void LumaSetupPage_Control::OnPainted() { InvalidateRect(m_keyTable.Window(), nullptr, FALSE); }
