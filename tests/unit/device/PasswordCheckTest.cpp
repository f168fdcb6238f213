// The screen saver's own password check: only an accepted password closes the window.
#include "app/framework/PasswordCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CFakeHost final : public IPasswordCheckHost {
 public:
  void ReleaseDevice() override { log += "Release "; }
  void ShowForPassword() override { log += "Show "; }
  bool VerifyPassword() override {
    log += "Verify ";
    if (reenter) {
      // Input while the system's dialog runs asks to exit again: it must not start a second check.
      reentered = check->VerifyAndExit(*this);
      checkingDuringVerify = check->Checking();
    }
    return accept;
  }
  void ResumeAfterRefusal() override { log += "Resume "; }
  void PostClose() override { log += "Close "; }

  std::string log;
  bool accept = true;
  bool reenter = false, reentered = true, checkingDuringVerify = false;
  CPasswordCheck* check = nullptr;
};

TEST(PasswordCheck, OnlyAnAcceptedPasswordClosesTheWindow) {
  struct Case {
    bool verifier, accept;
    bool closes;
    const char* log;
  };
  const Case cases[] = {
      {false, false, true, "Close "},  // no check of the program's own: the window closes
      {true, true, true, "Release Show Verify Close "},
      {true, false, false, "Release Show Verify Resume "},  // refused: the device comes back
  };
  for (const Case& c : cases) {
    CPasswordCheck check;
    check.SetVerifier(c.verifier);
    CFakeHost host;
    host.accept = c.accept;
    EXPECT_EQ(check.VerifyAndExit(host), c.closes) << c.log;
    EXPECT_EQ(host.log, c.log);
    EXPECT_FALSE(check.Checking());
  }
}

TEST(PasswordCheck, ExitRequestsWhileTheDialogRunsAreRefused) {
  CPasswordCheck check;
  check.SetVerifier(true);
  CFakeHost host;
  host.reenter = true;
  host.check = &check;
  host.accept = false;
  EXPECT_FALSE(check.VerifyAndExit(host));
  EXPECT_FALSE(host.reentered);
  EXPECT_TRUE(host.checkingDuringVerify);
  EXPECT_EQ(host.log, "Release Show Verify Resume ") << "one check, then the saver goes on";
  // After the refusal the next request checks again.
  host.reenter = false;
  host.accept = true;
  host.log.clear();
  EXPECT_TRUE(check.VerifyAndExit(host));
  EXPECT_EQ(host.log, "Release Show Verify Close ");
}

TEST(PasswordCheck, OnlyTheWindows95FamilyWithTheValueSetChecksItself) {
  struct Case {
    bool family, read;
    uint32_t size, value;
    bool checks;
  };
  const Case cases[] = {
      {true, true, 4, 1, true},   {false, true, 4, 1, false},  // NT checks the password itself
      {true, false, 4, 1, false}, {true, true, 4, 0, false},   // missing or off
      {true, true, 2, 1, false},                               // not a DWORD
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgramChecksPassword(c.family, c.read, c.size, c.value), c.checks)
        << c.family << c.read << c.size << c.value;
}

}  // namespace
