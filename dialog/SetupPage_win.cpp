/*
 * Turns a dialog template into a working page of the sheet. The dialog procedure stores the page
 * object in its window, places the controls from the layout table and then lets the derived page
 * fill them; later messages reach the derived page through virtual hooks. A slider's position is
 * compared with the stored setting whenever it redraws, and a difference is passed on as a change.
 * Skinned controls attach to an existing window, so they are added from OnInit onwards.
 */
#include "dialog/SetupPage_win.h"

#include <commctrl.h>

#include "controls/Dpi_win.h"

LumaSetupPage::LumaSetupPage(ISetupHost& host, ESetupPage page, int templateId)
    : m_host(host), m_page(page), m_templateId(templateId) {}

LumaSetupPage::~LumaSetupPage() {
  // Runs before the members go, so the attached control objects outlive the window they are
  // attached to.
  if (m_window) DestroyWindow(m_window);
}

bool LumaSetupPage::Create(HWND sheet, HFONT dialogFont) {
  // WM_INITDIALOG arrives inside CreateDialogParamA, and PlaceControls already needs the font
  // there.
  m_font = dialogFont;
  m_window = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_templateId), sheet, DialogProc,
                                reinterpret_cast<LPARAM>(this));
  return m_window != nullptr;
}

INT_PTR CALLBACK LumaSetupPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* page = reinterpret_cast<LumaSetupPage*>(lParam);
    SetWindowLongPtrA(window, DWLP_USER, LONG_PTR(page));
    // PlaceControls and OnInit use the handle before CreateDialogParamA has returned it to Create.
    page->m_window = window;
    page->PlaceControls();
    page->OnInit();
    return TRUE;
  }
  auto* page = reinterpret_cast<LumaSetupPage*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages sent ahead of WM_INITDIALOG, such as WM_SETFONT, find no page stored yet.
  if (!page) return FALSE;
  if (message == WM_NCDESTROY) {
    // When the sheet's window takes this one along, the cleared handle keeps the destructor from
    // destroying it again.
    page->m_window = nullptr;
    return FALSE;
  }
  return page->HandleMessage(message, wParam, lParam);
}

INT_PTR LumaSetupPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == NM_CUSTOMDRAW) {
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
        // Once per redraw, before anything of it is painted.
        if (draw->dwDrawStage == CDDS_PREPAINT) OnSliderRedraw(int(header->idFrom));
        // A dialog procedure returns a notification's result through DWLP_MSGRESULT; TRUE just
        // marks the message as handled.
        SetWindowLongPtrA(m_window, DWLP_MSGRESULT, CDRF_DODEFAULT);
        return TRUE;
      }
      return FALSE;
    }
    case WM_HSCROLL:
      // Moving a slider repaints it, and the repaint takes the value over; nothing else to do here.
      return FALSE;
    case WM_DRAWITEM:
      return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_PAINT: {
      const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
      OnPainted();
      return r == 0 ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

void LumaSetupPage::PlaceControls() {
  const int dpi = WindowDpi(m_window);
  for (const SPlacedControl& placed : PageLayout(m_page)) {
    if (HWND item = GetDlgItem(m_window, placed.id)) {
      const SRect r = ScaledRect(placed.rect, dpi);
      MoveWindow(item, r.x, r.y, r.width, r.height, FALSE);
      if (m_font) SendMessageA(item, WM_SETFONT, WPARAM(m_font), FALSE);
    }
  }
}

void LumaSetupPage::OnDpiChanged() {
  if (!m_window) return;
  // Nothing is repainted while the controls move; the invalidation at the end redraws the page
  // once.
  PlaceControls();
  OnOwnControlsDpiChanged();
  InvalidateRect(m_window, nullptr, TRUE);
}

void LumaSetupPage::OnSliderRedraw(int id) {
  HWND slider = Item(id);
  if (!slider) return;
  const int value = int(SendMessageA(slider, TBM_GETPOS, 0, 0));
  // A position set from the setting itself equals the stored value and causes no change. The
  // tool-tip text is fetched afterwards, so it can show the new value.
  if (value != SliderStoredValue(id)) OnSliderChanged(id, value);
  SetSliderToolTip(id, SliderToolTip(id));
}

MFCVRSlider& LumaSetupPage::AddSlider(int id, int low, int high, int pageSize) {
  auto slider = std::make_unique<MFCVRSlider>();
  slider->Attach(m_window, id);
  // Both ends travel in one LPARAM, low word and high word, so each must fit in 16 bits.
  SendMessageA(Item(id), TBM_SETRANGE, FALSE, MAKELPARAM(low, high));
  SendMessageA(Item(id), TBM_SETPAGESIZE, 0, pageSize);
  m_sliders.push_back({id, std::move(slider)});
  // The reference stays valid when the vector grows, because the control itself lives on the heap.
  return *m_sliders.back().control;
}

MFCVRStaticSeparator& LumaSetupPage::AddSeparator(int id) {
  auto separator = std::make_unique<MFCVRStaticSeparator>();
  separator->Attach(m_window, id);
  ApplyDialogSeparatorStyle(*separator, m_font);
  m_separators.push_back(std::move(separator));
  return *m_separators.back();
}

MFCVRButton& LumaSetupPage::AddButton(int id) {
  auto button = std::make_unique<MFCVRButton>();
  button->Attach(m_window, id);
  m_buttons.push_back(std::move(button));
  return *m_buttons.back();
}

void LumaSetupPage::SetSliderPosition(int id, int value) {
  SendMessageA(Item(id), TBM_SETPOS, TRUE, value);
}

void LumaSetupPage::SetSliderToolTip(int id, const std::string& text) {
  for (SSlider& slider : m_sliders)
    if (slider.id == id) slider.control->SetToolTipText(text.c_str());
}

void LumaSetupPage::SetChecked(int id, bool checked) {
  CheckDlgButton(m_window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool LumaSetupPage::Checked(int id) const { return IsDlgButtonChecked(m_window, id) == BST_CHECKED; }

void LumaSetupPage::Enable(int id, bool enabled) { EnableWindow(Item(id), enabled ? TRUE : FALSE); }
