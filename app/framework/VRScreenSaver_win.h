#pragma once
// CVRScreenSaver: what a screen saver adds to the framework. It parses the command line into the run
// mode and sets the window up for it, tells the system that a screen saver runs, ends the ScreenSaver
// mode on input, deactivation and suspend (through the system's password check where the program
// must check it itself: the Windows 95 family), swallows system commands that would disturb it, owns
// the cursor, and runs the system's password change in ChangePassword mode.
//
// Message order: the aquarium's handling, then this layer's exit rules, then the framework's.
#include "app/CommandLine.h"
#include "app/framework/ModeWindow.h"
#include "app/framework/PasswordCheck.h"
#include "app/framework/ScreenSaverRules.h"
#include "app/framework/VRApplication_win.h"

class CVRScreenSaver : public CVRApplication {
 public:
  void Shutdown() override;                                                  //  5
  GfxResult CreateWindowAndDevice(HINSTANCE instance) override;              // 17
  int RunLoop() override;                                                    // 18
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;  // 20

  // Slots 21-26.
  virtual ParsedCommandLine ParseCommandLine(const char* commandLine);       // 21
  // Window style, place, full screen and render timer of the mode.
  virtual void SetupModeWindow();                                            // 22
  // True when the window is being closed, false when the screen saver goes on.
  virtual bool VerifyAndExit();                                              // 23
  // The settings dialog (Config mode).
  virtual void RunSettings();                                                // 24
  // ChangePassword mode: the system's dialog, owned by the window given on the command line.
  virtual void RunPasswordChange(HWND owner);                                // 25
  // In ScreenSaver mode VerifyAndExit; otherwise close the window and answer true.
  virtual bool RequestExit();                                                // 26

  // Before the loop in ScreenSaver mode: on the Windows 95 family with "ScreenSaveUsePassword" set,
  // the system's verify function from "PASSWORD.CPL".
  void PreparePasswordCheck();

  RunMode Mode() const { return m_run.mode; }
  HWND SwitchWindow() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(m_run.switchNumber)); }
  bool CheckingPassword() const { return m_password.Checking(); }
  int MouseMoves() const { return m_mouseExit.Count(); }

 protected:
  // Fills the framework's window set-up from the mode table.
  void ApplyModeWindow(const SModeWindow& setup);
  // Run start and a failed password check: count mouse moves from where the pointer is now.
  void ResetMouseMoves();
  // "ScreenSaver exit on mouse move" (settings byte 169); the aquarium reads its settings.
  virtual bool ExitOnMouseMove() const { return false; }

  ParsedCommandLine m_run;

 private:
  using VerifyPasswordFn = BOOL(WINAPI*)(HWND);
  VerifyPasswordFn m_verifyPassword = nullptr;
  HMODULE m_passwordLibrary = nullptr;
  CPasswordCheck m_password;
  CMouseExitCounter m_mouseExit;
};
