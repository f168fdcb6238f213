#pragma once
// LumaSetupPage_Music ("Music"): the music list (one row per track with its play time or problem),
// the add, remove and clear buttons, the random, repeat, always-on and pause toggles, the volume
// slider and the elapsed time of the current track. The list and its file are the track list's;
// the page only mirrors them in rows.
#include "dialog/SetupPage_win.h"

#include <commctrl.h>

class LumaSetupPage_Music final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Music(ISetupHost& host);
  ~LumaSetupPage_Music() override;
  void Refresh() override;
  // The rows rebuilt from the track list, the current track selected (after a settings file loaded).
  void Refill();
  // Before any save: "Repeat selected" remembers the current track.
  void ApplyResumeRule();

 private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void OnSliderChanged(int id, int value) override;
  int SliderStoredValue(int id) const override;
  std::string SliderToolTip(int id) const override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
  void OnOwnControlsDpiChanged() override;

  static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  void MakeControls();
  void AddRowsFrom(int firstIndex);
  void SelectCurrent();
  void UpdateTime();
  void OnTrackChanged();
  void ClearListToolTip();
  void OnListMouseMove(LPARAM position);
  void AddFiles();
  void AddPlaylistFile();
  void AddFolder();
  void AfterAdd(int countBefore);

  std::vector<HBITMAP> m_bitmaps;
  std::vector<std::unique_ptr<MFCVRButtonRound>> m_roundButtons;
  std::vector<std::unique_ptr<MFCVRButton>> m_toggles;
  std::unique_ptr<MFCVRStatic> m_volumeIcon;
  HWND m_listToolTip = nullptr;
  int m_toolTipRow = -2;
  std::string m_toolTipText;
};
