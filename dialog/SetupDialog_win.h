#pragma once
// LumaSetupDialog: the settings dialog ("Lumareef Settings", template 103), the program's whole
// Config mode. It shows the aquarium's preview (the program's 3D view made on control 1020), the
// fish list, the settings sheet and the buttons that reset, load and save the settings and start the
// aquarium in its other modes. Every control writes into the live settings at once; the registry
// is written only when the dialog closes with saving.
//
// One instance per process; its 30 ms tick is a timer callback on the preview window.
#include <windows.h>

#include <memory>
#include <vector>

#include "controls/RoundButton_win.h"
#include "controls/SkinnedButton_win.h"
#include "controls/SkinnedComBox_win.h"
#include "controls/SkinnedSlider_win.h"
#include "controls/SkinnedStatic_win.h"
#include "controls/StaticSeparator_win.h"
#include "dialog/FishList_win.h"
#include "dialog/LogoRipple_win.h"
#include "dialog/SetupHost_win.h"
#include "dialog/SetupSheet_win.h"

class LumaSetupDialog {
 public:
  explicit LumaSetupDialog(ISetupHost& host);
  ~LumaSetupDialog();
  LumaSetupDialog(const LumaSetupDialog&) = delete;
  LumaSetupDialog& operator=(const LumaSetupDialog&) = delete;

  // Runs the modal dialog until it closes.
  void Run();
  // The one open dialog (its pages reach it through here), null when none is open.
  static LumaSetupDialog* Current() { return s_current; }

  void UpdateTotals();
  void RefreshList();
  void RefreshAllPages() { m_sheet.RefreshAll(); }
  // Closes with or without saving the settings; only the first call does anything.
  void Close(bool save);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool Open();
  void PlaceControls();
  void PlaceFrameControls(int dpi);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnCommand(int id);
  void Tick();
  void LaunchAquarium(bool windowed);
  void LaunchDesktop();
  // The colour, file and message boxes that a close must not leave open.
  void EndNestedDialogs();
  bool Answer(LRESULT result);

  static LumaSetupDialog* s_current;

  ISetupHost& m_host;
  HWND m_window = nullptr;
  HFONT m_font = nullptr;
  bool m_closed = false;
  bool m_previewShown = false;
  ULONGLONG m_lastTick = 0;
  POINT m_lastPosition = {};
  UINT m_probeMessage = 0, m_frameCountMessage = 0;
  LumaLogoRipple m_banner;
  MFCVRStaticSeparator m_totals;
  std::vector<std::unique_ptr<MFCVRButtonRound>> m_buttons;
  LumaFishList m_fishList;
  LumaSetupSheet m_sheet;
};

// Runs the settings dialog of this process.
void RunSetupDialog(ISetupHost& host);
