#pragma once
// LumaRandomFishDialog: "Random Fish Setup" (template 216), opened from the settings dialog's
// "Random" button and from the aquarium's Ctrl+R. It edits the species random slots may draw, the
// number of random slots, the no-duplicates rule and the automatic refresh; the rules are
// CRandomFishSetup (RandomFishRules.h), this class places, draws and forwards.
//
// "OK" writes "RandomFish" and the dialog's position ("Random Fish Dialog pos"); any other close
// writes nothing and puts back the selection it opened with. The slot and refresh settings change
// live, as everywhere in the settings.
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls/SkinnedControls_win.h"
#include "dialog/RandomFishRules.h"
#include "package/image/Dib.h"
#include "platform/DpiScale.h"
#include "settings/Settings.h"

struct SRandomFishOpening {
  DialogPosition position;        // the window's top-left corner, screen coordinates
  bool refreshAllowed = false;    // "Refresh" works only where random fish are drawn (the aquarium)
  // After each up-down click: whether the number of random slots changed (the owner's fish list and
  // totals follow); may be empty.
  std::function<void(bool randomCountChanged)> slotsChanged;
};

// The species grid (LumaRandomFishGrid): an owner-drawn list box of four species per row, selected
// ones in colour, the others greyed through a 60 x 30 picture of its own.
class LumaRandomFishGrid {
 public:
  LumaRandomFishGrid(CRandomFishSetup& setup, IRandomFishHost& host, std::function<void()> selectionChanged);
  ~LumaRandomFishGrid();
  LumaRandomFishGrid(const LumaRandomFishGrid&) = delete;
  LumaRandomFishGrid& operator=(const LumaRandomFishGrid&) = delete;

  bool Attach(HWND dialog, int id);
  bool Draw(const DRAWITEMSTRUCT& item);
  void RepaintRow(int row);
  void RepaintAll() { InvalidateRect(m_window, nullptr, FALSE); }
  // The resolution the cells, rows and icons are drawn for (at attaching and when it changes).
  void SetDpi(int dpi);

 private:
  static LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnMove(int x, int y, bool held);
  void DrawCell(HDC dc, const RECT& cell, int species, bool pressed);
  void DrawGreyed(HDC dc, const RECT& inside, const CDib& icon);
  int RowHeight() const { return ScaleForDpi(kRandomGridRowHeight, m_dpi); }

  CRandomFishSetup& m_setup;
  IRandomFishHost& m_host;
  std::function<void()> m_selectionChanged;
  HWND m_window = nullptr;
  HWND m_toolTip = nullptr;
  int m_pressedRow = -1, m_pressedColumn = -1;
  int m_hoverSpecies = -2;  // the cell the tool-tip describes; -2 before the first move
  int m_dpi = kDefaultDpi;  // the cells, rows and icons are written for 96 DPI and scaled by this
  // The greying picture: 60 x 30 at 96 DPI (scaled, one pixel to spare), 24 bits, top-down.
  int m_greyWidth = 0, m_greyHeight = 0;
  HDC m_greyDc = nullptr;
  HBITMAP m_greyBitmap = nullptr, m_greyOld = nullptr;
  uint8_t* m_greyBits = nullptr;
};

class LumaRandomFishDialog {
 public:
  LumaRandomFishDialog(IRandomFishHost& host, SRandomFishOpening opening);
  ~LumaRandomFishDialog();
  LumaRandomFishDialog(const LumaRandomFishDialog&) = delete;
  LumaRandomFishDialog& operator=(const LumaRandomFishDialog&) = delete;

  // Runs the modal dialog; true when it closed with "OK" (then "RandomFish" and the position are
  // written and Position() is the window's final top-left corner).
  bool Run(HWND owner);
  DialogPosition Position() const { return m_opening.position; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Open();
  void PlaceControls();
  void PlaceChildren(int dpi);
  void OnCommand(int id);
  void OnUpDown(int delta);
  void UpdateCounts();
  void UpdateAllButton();
  void UpdateRefreshControls();
  void UpdateIntervalTip();
  void Finish(bool ok);

  IRandomFishHost& m_host;
  SRandomFishOpening m_opening;
  CRandomFishSetup m_setup;
  LumaRandomFishGrid m_grid;
  HWND m_window = nullptr;
  MFCVRStatic m_randomText, m_generableText;
  MFCVRButtonRound m_all, m_refresh, m_ok;
  MFCVRButton m_noDuplicates, m_autoRefresh, m_minute, m_hour;
  MFCVRSlider m_interval;
};
