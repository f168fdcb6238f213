/*
 * Ties a C++ object to an existing dialog control. AttachControl installs SubclassProc, which then
 * receives the control's messages first, relays mouse messages to the tool-tip and hands the
 * message to the virtual HandleMessage. Nearly everything works on m_window and m_toolTip; the
 * tool-tip methods return early when there is no tool-tip. Detach undoes the attachment, from the
 * destructor or on WM_NCDESTROY. A derived class that paints itself calls HandlePainting from its
 * HandleMessage and overrides Paint.
 */
#include "controls/SkinnedControl_win.h"

#include <commctrl.h>

namespace {

// One id for our subclass on any control: each control has at most one skinned object.
constexpr UINT_PTR kSubclassId = 0x4C52;  // "LR"
// The one tool of each tool-tip.
constexpr UINT_PTR kToolId = 1;
// The window property that leads from a control to its object.
constexpr char kObjectProperty[] = "LumareefSkinnedControl";
// Tool-tips hand out at most this many characters of a tool's text (INFOTIPSIZE).
constexpr int kToolTextLimit = 1024;

// The function-local static runs the lambda on the first call only; later calls pass straight
// through.
void EnsureCommonControls()
{
  static const bool done = [] {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&init) != FALSE;
  }();
  (void)done;
}

// The tool-info of our one tool, in the size every comctl32 version accepts.
TTTOOLINFOA ToolInfo(HWND control, char* text)
{
  TTTOOLINFOA info{};
  // The full structure ends with a reserved member that comctl32 before version 6 does not know,
  // and it would refuse that size.
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  // Window and id together name the tool, so every tool message must carry the same pair that
  // TTM_ADDTOOLA registered.
  info.hwnd = control;
  info.uId = kToolId;
  info.lpszText = text;
  return info;
}

}  // namespace

CSkinnedControl::~CSkinnedControl()
{
  Detach();
}

bool CSkinnedControl::AttachControl(HWND dialog, int id, const char* toolTipText)
{
  if (m_window != nullptr || dialog == nullptr)
    return false;
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr)
    return false;
  // The object's address comes back to SubclassProc as selfData, so the object must stay where it
  // is while attached.
  if (!SetWindowSubclass(control, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    return false;
  // Must be set before the tool-tip is made: WindowText and CreateToolTip both read m_window.
  m_window = control;
  SetPropA(control, kObjectProperty, this);
  // A tool-tip that cannot be created does not fail the attachment; its methods then simply do
  // nothing.
  CreateToolTip(dialog, toolTipText != nullptr ? std::string(toolTipText) : WindowText());
  return true;
}

// Each handle is cleared once dealt with, so a second call, such as the destructor's after
// WM_NCDESTROY, does nothing.
void CSkinnedControl::Detach()
{
  if (m_window != nullptr) {
    RemoveWindowSubclass(m_window, SubclassProc, kSubclassId);
    RemovePropA(m_window, kObjectProperty);
    m_window = nullptr;
  }
  if (m_toolTip != nullptr) {
    // The dialog owns the tool-tip window, so Windows may already have destroyed it together with
    // the dialog.
    if (IsWindow(m_toolTip))
      DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
  }
}

CSkinnedControl* CSkinnedControl::FromWindow(HWND window)
{
  return window != nullptr ? static_cast<CSkinnedControl*>(GetPropA(window, kObjectProperty)) : nullptr;
}

void CSkinnedControl::CreateToolTip(HWND dialog, const std::string& text)
{
  EnsureCommonControls();
  m_toolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  if (m_toolTip == nullptr)
    return;
  std::string copy = text;  // the tool-tip copies the text; the API wants a writable pointer
  TTTOOLINFOA info = ToolInfo(m_window, copy.data());
  // Without TTF_IDISHWND the tool is the rectangle below, in client coordinates of the control,
  // not a whole window.
  info.uFlags = 0;  // we relay the mouse messages ourselves (TTM_RELAYEVENT)
  GetClientRect(m_window, &info.rect);
  SendMessageA(m_toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CSkinnedControl::SetToolTipText(const char* text)
{
  if (m_toolTip == nullptr)
    return;
  std::string copy = text != nullptr ? text : "";
  TTTOOLINFOA info = ToolInfo(m_window, copy.data());
  SendMessageA(m_toolTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

std::string CSkinnedControl::ToolTipText() const
{
  if (m_toolTip == nullptr)
    return {};
  std::string buffer(kToolTextLimit, '\0');
  TTTOOLINFOA info = ToolInfo(m_window, buffer.data());
  SendMessageA(m_toolTip, TTM_GETTEXTA, buffer.size(), reinterpret_cast<LPARAM>(&info));
  // The text ends at the first NUL: "Slider" leaves 6 characters of the 1024. Without a NUL the
  // full buffer is kept.
  buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
  return buffer;
}

void CSkinnedControl::UpdateToolRect()
{
  if (m_toolTip == nullptr)
    return;
  TTTOOLINFOA info = ToolInfo(m_window, nullptr);
  GetClientRect(m_window, &info.rect);
  SendMessageA(m_toolTip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CSkinnedControl::RelayToToolTip(UINT message, WPARAM wParam, LPARAM lParam)
{
  if (m_toolTip == nullptr)
    return;
  // TTM_RELAYEVENT wants a whole MSG, but a subclass procedure gets only parts of one; time and
  // position are fetched from the message being handled.
  MSG msg{};
  msg.hwnd = m_window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(GetMessageTime());
  DWORD pos = GetMessagePos();
  // The casts to short keep the sign: x = -10 on a monitor left of the primary arrives as 0xFFF6
  // and would otherwise read as 65526.
  msg.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

std::string CSkinnedControl::WindowText() const
{
  if (m_window == nullptr)
    return {};
  int length = GetWindowTextLengthA(m_window);
  // One more character for the terminator: "OK" has length 2, needs a buffer of 3 and is cut back
  // to the 2 characters copied.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  length = GetWindowTextA(m_window, text.data(), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

LRESULT CSkinnedControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
  return CallDefault(message, wParam, lParam);
}

LRESULT CSkinnedControl::CallDefault(UINT message, WPARAM wParam, LPARAM lParam)
{
  return DefSubclassProc(m_window, message, wParam, lParam);
}

bool CSkinnedControl::HandlePainting(UINT message, WPARAM wParam, LRESULT* result)
{
  switch (message) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(m_window, &ps);
    Paint(dc, ps.rcPaint);
    EndPaint(m_window, &ps);
    *result = 0;
    return true;
  }
  // Here the caller supplies the DC in wParam and nothing is invalid, so there is no BeginPaint
  // and the whole client area is painted.
  case WM_PRINTCLIENT: {
    RECT client;
    GetClientRect(m_window, &client);
    Paint(reinterpret_cast<HDC>(wParam), client);
    *result = 0;
    return true;
  }
  // A non-zero answer says the background is done, which keeps the class brush from flashing up
  // before Paint.
  case WM_ERASEBKGND:
    *result = 1;
    return true;
  default:
    return false;
  }
}

// Empty rather than pure, so a control that does not use HandlePainting needs no override.
void CSkinnedControl::Paint(HDC, const RECT&) {}

LRESULT CALLBACK CSkinnedControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR, DWORD_PTR selfData)
{
  auto* self = reinterpret_cast<CSkinnedControl*>(selfData);
  if (message == WM_NCDESTROY) {
    // The control is going: let its own procedure finish, then forget it.
    self->Detach();
    // Detach has cleared m_window, so the message goes on through the window parameter instead of
    // CallDefault.
    return DefSubclassProc(window, message, wParam, lParam);
  }
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
    self->RelayToToolTip(message, wParam, lParam);
  LRESULT result = self->HandleMessage(message, wParam, lParam);
  // Only after the control has handled its new size is the tool's rectangle refreshed; otherwise
  // the tool-tip would go on testing the old area.
  if (message == WM_SIZE)
    self->UpdateToolRect();
  return result;
}

COLORREF SystemColour(ESysColour colour)
{
  switch (colour) {
  case ESysColour::ButtonFace: return GetSysColor(COLOR_BTNFACE);
  case ESysColour::ButtonHighlight: return GetSysColor(COLOR_BTNHIGHLIGHT);
  case ESysColour::ButtonShadow: return GetSysColor(COLOR_BTNSHADOW);
  case ESysColour::Light3D: return GetSysColor(COLOR_3DLIGHT);
  case ESysColour::DarkShadow3D: return GetSysColor(COLOR_3DDKSHADOW);
  case ESysColour::GrayText: return GetSysColor(COLOR_GRAYTEXT);
  case ESysColour::ButtonText: return GetSysColor(COLOR_BTNTEXT);
  }
  // Reached only by a value outside the enumerators above.
  return GetSysColor(COLOR_BTNFACE);
}

// With ETO_OPAQUE and no characters, ExtTextOutA just fills the box in the background colour,
// which is put back afterwards.
void FillSolid(HDC dc, const RECT& box, COLORREF colour)
{
  COLORREF old = SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}
