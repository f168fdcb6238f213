/*
 * Builds the tabbed sheet and switches between its pages. Create makes one tab for each page added
 * so far, so pages must be added before it, and tab i belongs to page i from then on. A click on a
 * tab reaches WindowProc as a notification and leads to Activate, which makes the page's window on
 * first use, hides the previous page and shows the new one. Resolution changes and refreshes touch
 * the pages whose windows exist; the tab texts are read straight from the dialog resources.
 */
#include "dialog/SetupSheet_win.h"

#include <commctrl.h>

#include <cstring>

namespace {
constexpr char kSheetClass[] = "LumaSetupSheet";

// A DLGTEMPLATEEX's variable part after its fixed header: menu, class, then the caption, each a
// 0xFFFF ordinal (two WORDs), an empty string or a string of WCHARs.
const WORD* SkipSizeOrOrdinal(const WORD* at, const WORD* end) {
  if (at >= end) return end;
  // This may step past the end of the resource; the next call and the caption loop both test for
  // that before reading.
  if (*at == 0xFFFF) return at + 2;
  while (at < end && *at) ++at;
  return at < end ? at + 1 : end;
}
}  // namespace

std::string DialogTemplateCaption(int templateId) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, found);
  // DLGTEMPLATEEX: dlgVer, signature (0xFFFF), helpID, exStyle, style, cDlgItems, x, y, cx, cy.
  constexpr DWORD kFixed = 26;
  // 26 is the sum of the fixed fields: 2 + 2 + 4 + 4 + 4 + 2 and four WORDs of position and size.
  // With no menu and no class, one zero WORD each, the caption starts at byte 30.
  if (!bytes || size < kFixed) return {};
  WORD version, signature;
  std::memcpy(&version, bytes, 2);
  std::memcpy(&signature, bytes + 2, 2);
  if (version != 1 || signature != 0xFFFF) return {};
  // An odd size is rounded down, 61 to 60 for example, so that the last WORD read lies wholly
  // inside the resource.
  const WORD* end = reinterpret_cast<const WORD*>(bytes + (size & ~DWORD(1)));
  const WORD* at = reinterpret_cast<const WORD*>(bytes + kFixed);
  at = SkipSizeOrOrdinal(at, end);  // menu
  at = SkipSizeOrOrdinal(at, end);  // class
  std::string caption;
  for (; at < end && *at; ++at) caption += char(*at < 0x80 ? *at : '?');
  return caption;
}

LumaSetupSheet::~LumaSetupSheet() {
  // The pages' windows are children of the sheet, so the pages go first and destroy their own
  // windows.
  m_pages.clear();
  if (m_window) DestroyWindow(m_window);
}

bool LumaSetupSheet::Create(HWND dialog, const RECT& rect, HFONT font) {
  m_font = font;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kSheetClass;
  // The class stays registered after a sheet is gone, so a second dialog in the same process finds
  // it there.
  if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  m_window = CreateWindowExA(WS_EX_CONTROLPARENT, kSheetClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
                             rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog, nullptr,
                             instance, this);
  if (!m_window) return false;
  // WS_CLIPSIBLINGS keeps the tab control from painting over the pages, which are its siblings and
  // lie above it.
  m_tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0,
                           rect.right - rect.left, rect.bottom - rect.top, m_window, nullptr, instance, nullptr);
  if (!m_tabs) return false;
  SendMessageA(m_tabs, WM_SETFONT, WPARAM(font), FALSE);
  // Narrow tabs: all six fit on the sheet's one row.
  SendMessageA(m_tabs, TCM_SETPADDING, 0, MAKELPARAM(3, 3));
  for (size_t i = 0; i < m_pages.size(); ++i) {
    std::string caption = DialogTemplateCaption(m_pages[i]->TemplateId());
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageA(m_tabs, TCM_INSERTITEMA, i, LPARAM(&item));
  }
  Activate(0);
  return true;
}

RECT LumaSetupSheet::PageRect() const {
  RECT r = {};
  GetClientRect(m_tabs, &r);
  // Shrinks the rectangle to the area below the tabs. The tab control sits at 0,0 of the sheet, so
  // the result also holds in the sheet's coordinates, which the pages need.
  SendMessageA(m_tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
  return r;
}

void LumaSetupSheet::Activate(size_t index) {
  // Also catches the -1 of a tab control without a selection, which becomes a huge size_t.
  if (index >= m_pages.size()) return;
  LumaSetupPage& page = *m_pages[index];
  if (!page.Window()) {
    // A page that cannot be made leaves the previous one visible and m_active unchanged.
    if (!page.Create(m_window, m_font)) return;
    const RECT r = PageRect();
    SetWindowPos(page.Window(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  }
  if (m_active != index && m_active < m_pages.size() && m_pages[m_active]->Window()) {
    ShowWindow(m_pages[m_active]->Window(), SW_HIDE);
    m_pages[m_active]->OnShown(false);
  }
  m_active = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not call Activate again.
  SendMessageA(m_tabs, TCM_SETCURSEL, index, 0);
  SetWindowPos(page.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  page.OnShown(true);
}

void LumaSetupSheet::OnDpiChanged(const RECT& rect) {
  if (!m_window) return;
  MoveWindow(m_window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  MoveWindow(m_tabs, 0, 0, rect.right - rect.left, rect.bottom - rect.top, FALSE);
  // Measured after the tab control has its new size, since the page area derives from it.
  const RECT r = PageRect();
  for (const auto& page : m_pages) {
    // A page not made yet reads the resolution when its controls are first placed.
    if (!page->Window()) continue;
    SetWindowPos(page->Window(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    page->OnDpiChanged();
  }
  InvalidateRect(m_window, nullptr, TRUE);
}

void LumaSetupSheet::RefreshAll() {
  for (ESetupPage which : {ESetupPage::Tank, ESetupPage::Light, ESetupPage::Music, ESetupPage::Control,
                           ESetupPage::Hardware}) {
    LumaSetupPage* page = PageOf(which);
    if (page && page->Window()) page->Refresh();
  }
}

LumaSetupPage* LumaSetupSheet::PageOf(ESetupPage which) const {
  for (const auto& page : m_pages)
    if (page->Page() == which) return page.get();
  return nullptr;
}

LRESULT CALLBACK LumaSetupSheet::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
  }
  auto* sheet = reinterpret_cast<LumaSetupSheet*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (sheet && message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == sheet->m_tabs && header->code == TCN_SELCHANGE) {
      sheet->Activate(size_t(SendMessageA(sheet->m_tabs, TCM_GETCURSEL, 0, 0)));
      return 0;
    }
  }
  // The dialog destroys its child windows itself; the destructor must then find no handle.
  if (sheet && message == WM_NCDESTROY) sheet->m_window = nullptr;
  return DefWindowProcA(window, message, wParam, lParam);
}
