#pragma once
// LumaSetupPage: one page of the settings sheet, a child dialog made from its template when its tab
// is first shown. A page places its controls itself (the template's positions are replaced), writes
// every change straight into the live settings and asks the host to apply it, and sets all of its
// controls from the settings again on Refresh (after "Default" and "Load").
//
// Sliders: a page lists its sliders with their range and the setting they hold; the value is taken
// over whenever the slider redraws itself (its custom-draw notification), and only a value that
// differs from the stored one is passed to OnSliderChanged.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/RoundButton_win.h"
#include "controls/SkinnedButton_win.h"
#include "controls/SkinnedComBox_win.h"
#include "controls/SkinnedSlider_win.h"
#include "controls/SkinnedStatic_win.h"
#include "controls/StaticSeparator_win.h"
#include "dialog/DialogLayout.h"
#include "dialog/SetupHost_win.h"

class LumaSetupPage {
 public:
  LumaSetupPage(ISetupHost& host, ESetupPage page, int templateId);
  virtual ~LumaSetupPage();
  LumaSetupPage(const LumaSetupPage&) = delete;
  LumaSetupPage& operator=(const LumaSetupPage&) = delete;

  // Makes the page's window inside `sheet`; false when the template cannot be made.
  bool Create(HWND sheet, HFONT dialogFont);
  HWND Window() const { return m_window; }
  int TemplateId() const { return m_templateId; }
  ESetupPage Page() const { return m_page; }
  // The page's controls from the settings, and their values applied to the scene again.
  virtual void Refresh() {}
  // The page is shown (true) or hidden; the about page starts and stops its scroller here.
  virtual void OnShown(bool) {}
  // The window moved to a monitor of another resolution: every control placed again for it.
  void OnDpiChanged();

 protected:
  // After the controls are placed: the page attaches its skinned controls and fills them.
  virtual void OnInit() {}
  // A button, check box or list of the page; true when handled.
  virtual bool OnCommand(int, int) { return false; }
  // Pages with sliders: a slider's new value (already different from the stored one), the stored
  // value a slider shows (what the custom-draw rule compares against), and its tool-tip, rewritten at
  // every redraw.
  virtual void OnSliderChanged(int, int) {}
  virtual int SliderStoredValue(int) const { return 0; }
  virtual std::string SliderToolTip(int) const { return {}; }
  virtual bool OnDrawItem(const DRAWITEMSTRUCT&) { return false; }
  virtual void OnPainted() {}
  // Pages that make or place controls of their own beyond the layout table place them again here.
  virtual void OnOwnControlsDpiChanged() {}

  // A slider of the page with its range and page size.
  MFCVRSlider& AddSlider(int id, int low, int high, int pageSize);
  MFCVRStaticSeparator& AddSeparator(int id);
  MFCVRButton& AddButton(int id);
  void SetSliderPosition(int id, int value);
  void SetSliderToolTip(int id, const std::string& text);
  void SetChecked(int id, bool checked);
  bool Checked(int id) const;
  void Enable(int id, bool enabled);
  HWND Item(int id) const { return GetDlgItem(m_window, id); }

  ISetupHost& m_host;
  HFONT m_font = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void PlaceControls();
  void OnSliderRedraw(int id);

  ESetupPage m_page;
  int m_templateId;
  HWND m_window = nullptr;
  struct SSlider {
    int id;
    std::unique_ptr<MFCVRSlider> control;
  };
  std::vector<SSlider> m_sliders;
  std::vector<std::unique_ptr<MFCVRStaticSeparator>> m_separators;
  std::vector<std::unique_ptr<MFCVRButton>> m_buttons;
};
