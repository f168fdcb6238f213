#pragma once
// LumaFishList: the settings dialog's list of species, one 45-pixel owner-drawn row each (the random
// row first, fillers to nine rows). The left box of a row adds a fish of its species, the box beside
// it removes one and shows the count; holding a box repeats once per period. The rules (rows, boxes,
// press and repeat) are CFishListPress and FishListModel.h; this class draws and forwards.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "dialog/FishListModel.h"
#include "dialog/SetupHost_win.h"
#include "package/image/Dib.h"

class LumaFishList {
 public:
  LumaFishList(ISetupHost& host, std::function<void()> countsChanged);
  ~LumaFishList();
  LumaFishList(const LumaFishList&) = delete;
  LumaFishList& operator=(const LumaFishList&) = delete;

  // Takes over the dialog's list control: fills the rows (the icons are loaded first), selects the
  // first row and makes the count font and the tool-tip.
  bool Attach(HWND dialog, int id, HFONT dialogFont);
  HWND Window() const { return m_window; }
  bool Draw(const DRAWITEMSTRUCT& item);
  // The dialog's tick: the auto-repeat of a held box.
  void Tick(float frameTime);
  // The species number of the selected row (0 for a filler or no selection).
  int32_t SelectedNumber() const;
  void RepaintRow(int row);
  void RepaintAll() { InvalidateRect(m_window, nullptr, FALSE); }
  // The dialog moved to a monitor of another resolution: rows and the count font for it.
  void OnDpiChanged();

 private:
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  EFishBox BoxUnderCursor(int row, int x, int y) const;
  SRowBoxes BoxesOf(int row) const;
  // Add or remove one fish of a row; true when the count changed.
  bool Apply(EFishBox box, int row);
  void Repaint(const std::vector<int>& rows);
  void UpdateToolTipActivation();
  // The count font and the width of "00" in it, for the list's resolution.
  void MakeCountFont();
  // The tool-tip's one tool: the first row, with the random row's text.
  TTTOOLINFOA FirstRowTool() const;
  const CDib* IconOf(const SFishRow& row) const;
  int RowHeight() const { return ScaleForDpi(kFishRowHeight, m_dpi); }

  ISetupHost& m_host;
  std::function<void()> m_countsChanged;
  HWND m_window = nullptr;
  HWND m_toolTip = nullptr;
  HFONT m_dialogFont = nullptr;
  HFONT m_countFont = nullptr;
  int m_countTextWidth = 0;
  int m_dpi = kDefaultDpi;  // the rows, boxes and count font are written for 96 DPI and scaled by this
  std::vector<SFishRow> m_rows;
  std::unique_ptr<CDib> m_randomIcon;
  CFishListPress m_press;
  int m_lastTopRow = -1;
};
