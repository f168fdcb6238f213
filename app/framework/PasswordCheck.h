#pragma once
// How the screen saver ends when the program checks the password itself (the Windows 95 family,
// with "ScreenSaveUsePassword" set): the device goes, the window is shown for the system's dialog,
// and only an accepted password closes the window; a refused one brings the device back and the
// mouse moves count again from where the pointer is. Without a verifier the window closes at once.
#include <cstdint>

class IPasswordCheckHost {
 public:
  virtual void ReleaseDevice() = 0;
  // Restored and maximised, so that the system's dialog shows over it.
  virtual void ShowForPassword() = 0;
  // The system's dialog; true when the password was accepted.
  virtual bool VerifyPassword() = 0;
  // After a refused password: hide the pointer, count mouse moves anew, make the device again.
  virtual void ResumeAfterRefusal() = 0;
  virtual void PostClose() = 0;

 protected:
  ~IPasswordCheckHost() = default;
};

// Whether the program must check the password itself: only the Windows 95 family does not check it
// for the screen saver, and only when the user's "ScreenSaveUsePassword" is a non-zero DWORD.
bool ProgramChecksPassword(bool windows95Family, bool valueRead, uint32_t valueSize, uint32_t value);

class CPasswordCheck {
 public:
  void SetVerifier(bool present) { m_verifier = present; }
  bool HasVerifier() const { return m_verifier; }
  bool Checking() const { return m_checking; }
  // True when the window is being closed, false when the screen saver goes on (a refused password,
  // or a check already running: the dialog's own input must not start a second one).
  bool VerifyAndExit(IPasswordCheckHost& host);

 private:
  bool m_verifier = false;
  bool m_checking = false;
};
