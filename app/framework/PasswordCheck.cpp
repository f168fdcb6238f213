/*
 * Decides whether a password is needed and runs the exit sequence through the host.
 */
#include "app/framework/PasswordCheck.h"

bool ProgramChecksPassword(bool windows95Family, bool valueRead, uint32_t valueSize, uint32_t value) {
  return windows95Family && valueRead && valueSize == sizeof(uint32_t) && value != 0;
}

bool CPasswordCheck::VerifyAndExit(IPasswordCheckHost& host) {
  if (m_checking) return false;
  if (m_verifier) {
    host.ReleaseDevice();
    host.ShowForPassword();
    // Set only while the dialog runs, so a nested call returns false at the top without releasing
    // the device again.
    m_checking = true;
    const bool accepted = host.VerifyPassword();
    m_checking = false;
    if (!accepted) {
      host.ResumeAfterRefusal();
      return false;
    }
  }
  host.PostClose();
  return true;
}
