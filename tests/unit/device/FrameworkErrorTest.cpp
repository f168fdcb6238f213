/*
 * Checks the text and the fatal flag that FrameworkErrorMessage makes from a result code, an error
 * kind and an application text. Codes in its table bring a fixed text, and the kind picks the
 * ending and the flag; other codes use the application text and are fatal whatever the kind.
 * ForViewThatStaysBlack then takes a finished message and replaces the announcement of the exit.
 * Texts in both tables are compared whole, so a changed word or line break fails here.
 */
#include <gtest/gtest.h>

#include "app/device/FrameworkError.h"

namespace {

const std::string kExit = "\n\nThis application will now exit.";
// Ending for a known code when the program carries on with the slower device, which is why it goes
// with a fatal flag of false.
const std::string kRef =
    "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
    "Direct3D feature set, but runs very slowly.";

// Each code runs through both kinds: the description stays the same and just the ending and the
// flag change. The fatal call passes an application text that must not show up in the result.
TEST(FrameworkError, EveryCodeOfTheTable) {
  struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0x82000001, "Could not initialize Direct3D. You may\nwant to check that the version of\nDirectX 8.1 is correctly installed on your\nsystem."},
      {0x82000003, "Could not find any compatible Direct3D\ndevices."},
      {0x82000004, "Could not run in the desktop/window with\nthe current display settings.\nPlease change your desktop settings to a\n16/32-bit or less Res. display mode."},
      {0x82000005, "No hardware accelerated Direct3D devices\nwere found."},
      {0x82000006, "The hardware accelerator could not support\nsome requires functionality."},
      {0x82000007, "The hardware accelerator cannot run at\nwindow mode.\n"},
      {0x82000008, "The hardware accelerator cannot render\ninto a window with the current desktop\ndisplay settings.\n"},
      {0x82000009, "The hardware accelerator cannot render\ninto this display mode settings."},
      {0x8200000A, "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up)."},
      {0x8200000B, "Could not load required media."},
      {0x8200000C, "Could not reset the Direct3D device."},
      {0x8007000E, "Not enough memory."},
      {0x8876017C, "Not enough video memory."},
  };
  for (auto& c : cases) {
    SErrorMessage fatal = FrameworkErrorMessage(GfxCode(c.code), ERRKIND_FATAL, "ignored for known codes");
    EXPECT_EQ(fatal.text, c.text + kExit) << std::hex << c.code;
    EXPECT_TRUE(fatal.fatal);
    SErrorMessage ref = FrameworkErrorMessage(GfxCode(c.code), ERRKIND_SWITCHED_TO_REF, "");
    // Some descriptions end in a line break of their own. The one for 0x82000007 does, so together
    // with the two that open the ending three stand in a row, and none may be trimmed.
    EXPECT_EQ(ref.text, c.text + kRef) << std::hex << c.code;
    EXPECT_FALSE(ref.fatal);
  }
}

// Covers codes outside the table. An empty application text falls back to the generic sentence,
// and asking for ERRKIND_SWITCHED_TO_REF changes neither the exit ending nor the flag.
TEST(FrameworkError, OtherCodesUseTheApplicationTextAndAlwaysExit) {
  struct {
    uint32_t code;
    EErrorKind kind;
    const char* appText;
    std::string text;
  } cases[] = {
      {0x82000002, ERRKIND_FATAL, "", "Generic application error." + kExit},
      {0x80004005, ERRKIND_FATAL, "Failed to load System.vmf", "Failed to load System.vmf" + kExit},
      {0x88760868, ERRKIND_SWITCHED_TO_REF, "", "Generic application error." + kExit},
      {0x8200000D, ERRKIND_SWITCHED_TO_REF, "Failed to load default tank", "Failed to load default tank" + kExit},
  };
  for (auto& c : cases) {
    SErrorMessage m = FrameworkErrorMessage(GfxCode(c.code), c.kind, c.appText);
    EXPECT_EQ(m.text, c.text) << std::hex << c.code;
    EXPECT_TRUE(m.fatal) << std::hex << c.code;
  }
  // The two sets of names must keep the same values, since callers may use either.
  EXPECT_EQ(D3DAPPERR_NODIRECT3D, GFX_E_NODIRECT3D);
  EXPECT_EQ(uint32_t(D3DAPPERR_RESIZEFAILED), 0x8200000Cu);
}

}  // namespace

TEST(FrameworkError, APreviewThatStaysBlackDoesNotAnnounceTheExit) {
  const SErrorMessage fatal = ForViewThatStaysBlack(FrameworkErrorMessage(D3DAPPERR_NODIRECT3D, ERRKIND_FATAL, ""));
  EXPECT_FALSE(fatal.fatal);
  EXPECT_EQ(fatal.text.find("will now exit"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this is a test that
  // the description still comes first.
  EXPECT_EQ(fatal.text.rfind("Could not initialize Direct3D.", 0), 0u);
  EXPECT_NE(fatal.text.find("The preview stays black"), std::string::npos);
  const SErrorMessage warning =
      FrameworkErrorMessage(D3DAPPERR_NOHARDWAREDEVICE, ERRKIND_SWITCHED_TO_REF, "");
  EXPECT_EQ(ForViewThatStaysBlack(warning).text, warning.text) << "a warning stays as it is";
}
