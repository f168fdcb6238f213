#pragma once
// LumaSetupSheet: the settings dialog's tabbed sheet, a child window (tab stop, control parent)
// placed on the dialog's sheet frame. Its tab control fills it and takes the dialog's font; the tab
// texts are the captions of the pages' templates. A page's window is made when its tab is first
// shown; the first tab is active at the start.
#include <windows.h>

#include <memory>
#include <vector>

#include "dialog/SetupPage_win.h"

class LumaSetupSheet {
 public:
  LumaSetupSheet() = default;
  ~LumaSetupSheet();
  LumaSetupSheet(const LumaSetupSheet&) = delete;
  LumaSetupSheet& operator=(const LumaSetupSheet&) = delete;

  void AddPage(std::unique_ptr<LumaSetupPage> page) { m_pages.push_back(std::move(page)); }
  // Makes the sheet on `rect` (the dialog's client coordinates) and shows the first page.
  bool Create(HWND dialog, const RECT& rect, HFONT font);
  void Activate(size_t index);
  // The dialog moved to a monitor of another resolution: the sheet on its new rectangle, the pages
  // made so far placed again.
  void OnDpiChanged(const RECT& rect);
  // Refresh of every page whose window exists, in the order Aquarium, Light, Music, Control, Display.
  void RefreshAll();
  HWND Window() const { return m_window; }
  HWND Tabs() const { return m_tabs; }
  size_t ActiveIndex() const { return m_active; }
  LumaSetupPage* PageOf(ESetupPage page) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  RECT PageRect() const;

  HWND m_window = nullptr, m_tabs = nullptr;
  HFONT m_font = nullptr;
  size_t m_active = 0;
  std::vector<std::unique_ptr<LumaSetupPage>> m_pages;
};

// The caption of a dialog template of this program ("" when it has none or cannot be read).
std::string DialogTemplateCaption(int templateId);
