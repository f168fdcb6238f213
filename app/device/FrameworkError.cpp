/*
 * Turns a result code into the text of an error box and a flag telling whether the program must
 * close. FrameworkErrorMessage looks the code up in KnownText and adds a suffix that suits the
 * outcome. ForViewThatStaysBlack can then rework such a message for a view the program can do
 * without.
 */
#include "app/device/FrameworkError.h"

namespace {

// ForViewThatStaysBlack finds and removes exactly this text, so both functions must go on using
// the same constant.
const char kExitSuffix[] = "\n\nThis application will now exit.";
const char kReferenceSuffix[] =
    "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
    "Direct3D feature set, but runs very slowly.";

const char* KnownText(GfxResult code) {
  switch (uint32_t(code)) {
    case 0x82000001:
      return "Could not initialize Direct3D. You may\nwant to check that the version of\n"
             "DirectX 8.1 is correctly installed on your\nsystem.";
    case 0x82000003:
      return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000004:
      return "Could not run in the desktop/window with\nthe current display settings.\n"
             "Please change your desktop settings to a\n16/32-bit or less Res. display mode.";
    case 0x82000005:
      return "No hardware accelerated Direct3D devices\nwere found.";
    case 0x82000006:
      return "The hardware accelerator could not support\nsome requires functionality.";
    case 0x82000007:
      return "The hardware accelerator cannot run at\nwindow mode.\n";
    case 0x82000008:
      return "The hardware accelerator cannot render\ninto a window with the current desktop\n"
             "display settings.\n";
    case 0x82000009:
      return "The hardware accelerator cannot render\ninto this display mode settings.";
    case 0x8200000A:
      return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case 0x8200000B:
      return "Could not load required media.";
    case 0x8200000C:
      return "Could not reset the Direct3D device.";
    case 0x8007000E:
      return "Not enough memory.";
    case 0x8876017C:
      return "Not enough video memory.";
    default:
      // Null makes the caller fall back to the application's own text, as happens for 0x82000002,
      // which has no case here.
      return nullptr;
  }
}

}  // namespace

SErrorMessage FrameworkErrorMessage(GfxResult code, EErrorKind kind, const std::string& appText) {
  // For a known code appText is ignored, and the kind alone decides between the exit and the
  // reference suffix.
  if (const char* known = KnownText(code)) {
    if (kind == ERRKIND_FATAL) return {std::string(known) + kExitSuffix, true};
    return {std::string(known) + kReferenceSuffix, false};
  }
  std::string text = appText.empty() ? "Generic application error." : appText;
  return {text + kExitSuffix, true};
}

SErrorMessage ForViewThatStaysBlack(SErrorMessage message) {
  if (!message.fatal) return message;
  const std::string exit = kExitSuffix;
  std::string& text = message.text;
  // The size test must come first: for a text shorter than the suffix the unsigned subtraction
  // would wrap, and compare would throw for a position beyond the end.
  if (text.size() >= exit.size() && text.compare(text.size() - exit.size(), exit.size(), exit) == 0)
    text.erase(text.size() - exit.size());
  text += "\n\nThe preview stays black; the settings can still be changed.";
  message.fatal = false;
  return message;
}
