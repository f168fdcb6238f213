#pragma once
// What the user does to the running aquarium: the keyboard commands (after the table's rules), the
// mouse on the tool bar and in the tank, the pointer's image and visibility, the status line and the
// help and wire-frame switches. A plain class: the application object forwards its window messages and
// OnCommand here, and implements ISceneHost for everything that reaches beyond the scene's own parts.
//
// Event order of the window layer: OnMouseMove, OnRightButtonDown, OnLeftButtonDown, OnLeftButtonUp as
// the messages arrive (not in Preview, and in ScreenSaver mode with "exit on mouse move" the moves go to
// the exit rule instead); AdvanceOverlay once per frame from the overlay draw. In Preview the mouse
// handlers do nothing.
#include <cstdint>

#include "settings/RunMode.h"
#include "scene/CommandTable.h"
#include "scene/CursorRules.h"
#include "scene/StatusLine.h"
#include "scene/ToolBar.h"
#include "settings/AppSettings.h"

class ISceneHost : public IValueTarget {
 public:
  virtual bool IsFullScreen() const = 0;
  virtual void SwitchToWindow() = 0;
  virtual void ToggleFullScreen() = 0;
  // Esc and the tool bar's exit button (the screen-saver layer's exit rule).
  virtual void RequestExit() = 0;
  // Space and the tool bar's settings button: relaunch into the settings dialog.
  virtual void RunSettings() = 0;
  virtual void SaveSettingsFile() = 0;
  virtual void LoadSettingsFile() = 0;
  virtual void RandomFishSetup() = 0;
  virtual void RefreshRandomFish() = 0;
  // The bubble bytes changed (location, rising, curtain): place the emitter, re-aim the water.
  virtual void BubblePlacementChanged() = 0;
  virtual void BubbleSoundMuteChanged() = 0;
  virtual void MusicPauseChanged() = 0;
  // The light lock byte changed (the light system stores or resumes its colour).
  virtual void LightLockChanged() = 0;
  // Real-time normals changed (the fish world's flag, the ambient level).
  virtual void NormalsChanged() = 0;
  virtual void TopmostChanged() = 0;
  // The pointer: shown or hidden, and its cell of the cursor sheet. Called only on changes.
  virtual void ApplyCursor(bool shown, const SCursorCell& cell) = 0;
  // A click in the tank, in normalised device coordinates.
  virtual void Pick(float x, float y) = 0;
  virtual void DropFood(float x, float y) = 0;
  // Desktop mode, Ctrl + right button: the desktop's own context menu (false when there is no parent
  // window to ask; the tool bar then toggles as usual).
  virtual bool PostDesktopMenu(int x, int y) = 0;
  virtual void GetStatusInfo(SStatusInfo* info) const = 0;
  // Program time in seconds (the refresh key's once-per-second rule).
  virtual double Now() const = 0;

 protected:
  ~ISceneHost() = default;
};

class CSceneController final : public ISceneCommandTarget {
 public:
  CSceneController(AppSettings& settings, RunMode mode, ISceneHost& host);

  void SetClientSize(int width, int height);
  // The screen's resolution: the tool bar is drawn and hit-tested at its size (96 DPI: as written).
  void SetDpi(int dpi) { m_bar.SetDpi(dpi); }
  // OnCommand: the table's rules, then the command.
  ECommandDispatch OnCommand(int id) { return DispatchCommand(id, m_mode, *this); }

  // A new device (LoadDeviceResources): the hand tool is selected and the pointer is applied to the
  // device again, changed or not (a new device has no cursor image of its own).
  void OnDeviceLoaded();

  void OnMouseMove(int x, int y);
  void OnRightButtonDown(int x, int y, bool ctrl);
  void OnLeftButtonDown(int x, int y);
  void OnLeftButtonUp();
  // Per frame: the bar's fade-in and the pointer's idle hiding.
  void AdvanceOverlay(float frameTime);
  // After the frame: the value message's count-down and the status line's rebuilds.
  bool AfterFrame(float frameTime, bool newFrameRate);

  int ToolMode() const { return m_toolMode; }
  bool WireFrame() const { return m_wireFrame; }
  bool HelpShown() const { return m_helpShown; }
  bool LeftDown() const { return m_leftDown; }
  SCursorCell CursorCell() const;
  const CToolBar& ToolBar() const { return m_bar; }
  const CCursorVisibility& Cursor() const { return m_cursor; }
  const CStatusLine& Status() const { return m_status; }

  // ISceneCommandTarget
  bool IsFullScreen() const override { return m_host.IsFullScreen(); }
  // Every switch between window and full screen resets the tool bar (hidden, no drag).
  void SwitchToWindow() override;
  void RunCommand(int id) override;

 private:
  void SelectTool(int toolMode);
  void ToggleBar(int x, int y);
  void HideBar();
  void RebuildStatusIfShown();
  void UpdateCursor();

  AppSettings& m_settings;
  RunMode m_mode;
  ISceneHost& m_host;
  CToolBar m_bar;
  CCursorVisibility m_cursor;
  CStatusLine m_status;
  CRefreshGate m_refreshGate;
  int m_width = 0, m_height = 0;
  int m_mouseX = 0, m_mouseY = 0;
  int m_toolMode = TOOLMODE_HAND;
  bool m_leftDown = false;
  bool m_wireFrame = false;
  bool m_helpShown = false;
  bool m_applied = false;
  bool m_appliedShown = false;
  SCursorCell m_appliedCell{-1, -1};
};
