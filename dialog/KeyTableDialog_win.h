#pragma once
// LumaKeyTableDialog ("Accelerator Table", template 217): the aquarium's keys, one help line per row
// of an owner-drawn list (key part on the highlight-text colour, description on the button face),
// and a round "Close" button. Opened modally from the Control page.
#include <windows.h>

#include <string>
#include <vector>

#include "controls/RoundButton_win.h"

class LumaKeyTableDialog {
 public:
  // `font`: the settings dialog's font (not owned), used by the list and the button.
  explicit LumaKeyTableDialog(HFONT font);
  LumaKeyTableDialog(const LumaKeyTableDialog&) = delete;
  LumaKeyTableDialog& operator=(const LumaKeyTableDialog&) = delete;

  // Runs the dialog over `owner` until "Close" (or Escape) ends it.
  void Run(HWND owner);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInit();
  // The client size, the list, the button and the rows at the window's resolution.
  void PlaceControls();
  void DrawRow(const DRAWITEMSTRUCT& item) const;

  HWND m_window = nullptr;
  HFONT m_font;
  std::vector<std::string> m_rows;
  MFCVRButtonRound m_close;
};
