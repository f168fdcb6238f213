// FishPackSetup: one pack installer. The build fixes the pack (LR_PACK_NAME, e.g. "Fish1011"), its
// variant (LR_PACK_VARIANT: 0 A, 1 B, 2 C) and the dialog layout (LR_PACK_LAYOUT: 0 fish, 1 tank); the
// package, the picture, the icon and the confirmation dialog come from the program's resources
// (PackSetup.rc.in). Installs the package into the program folder, then confirms with the pack's
// picture and name and offers to open the settings dialog.
#include "app/ProgramFolder.h"
#include "controls/Dpi_win.h"
#include "pack_setup/PackInstall.h"
#include "pack_setup/PackLayout.h"
#include "platform/DpiScale.h"
#include "platform/System.h"

#include <windows.h>

#include <string>

#if !defined(LR_PACK_NAME) || !defined(LR_PACK_VARIANT) || !defined(LR_PACK_LAYOUT)
#error "LR_PACK_NAME, LR_PACK_VARIANT and LR_PACK_LAYOUT are set by lr_pack_installer()"
#endif

namespace {

constexpr EPackVariant kVariant = static_cast<EPackVariant>(LR_PACK_VARIANT);
constexpr EPackLayout kLayout = LR_PACK_LAYOUT == 1 ? EPackLayout::Tank : EPackLayout::Fish;
constexpr const char* kPackName = LR_PACK_NAME;

// Exit codes of the runs that end without the confirmation (the dialog ends with 0).
enum : int {
  kExitNoFolder = 1,
  kExitNoResource = 2,
  kExitInvalidPackage = 3,
  kExitWriteFailed = 4,
};

struct SDialogState {
  std::string folder;  // the install folder as read from App Paths
};

void EndRunning()
{
  EndRunningInstance(SystemWindowQuery(), kVariant);
}

// The table is written for 96 DPI; a finer screen gets every edge scaled (the picture keeps its size).
void PlaceControls(HWND dialog)
{
  const SPackDialogLayout& layout = PackDialogLayout(kLayout);
  const int dpi = WindowDpi(dialog);
  for (const SPackControlRect& control : layout.controls) {
    if (HWND child = GetDlgItem(dialog, control.id))
      SetWindowPos(child, nullptr, ScaleForDpi(control.x, dpi), ScaleForDpi(control.y, dpi),
                   ScaleLengthAt(control.x, control.width, dpi), ScaleLengthAt(control.y, control.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int width = ScaleForDpi(layout.width, dpi), height = ScaleForDpi(layout.height, dpi);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(dialog, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
}

void InitDialog(HWND dialog)
{
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const std::string title = std::string("Lumareef ") + kPackName + " Setup";
  SetWindowTextA(dialog, title.c_str());
  // Icons and the picture are shared resources of the module: the system frees them with it.
  HANDLE big = LoadImageA(instance, MAKEINTRESOURCEA(kPackIconId), IMAGE_ICON,
                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED);
  HANDLE small = LoadImageA(instance, MAKEINTRESOURCEA(kPackIconId), IMAGE_ICON,
                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  HANDLE picture = LoadImageA(instance, MAKEINTRESOURCEA(kPackBitmapId), IMAGE_BITMAP, 0, 0, LR_SHARED);
  SendDlgItemMessageA(dialog, kPackPictureId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  // After the picture: setting it sizes the control to the bitmap.
  PlaceControls(dialog);
}

INT_PTR CALLBACK ConfirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      InitDialog(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      // Every command ends the dialog; "Setting Dialog" first hands over to the settings dialog.
      const auto* state = reinterpret_cast<const SDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
      if (LOWORD(wParam) == kPackSettingsId && state != nullptr) {
        EndRunning();
        // A failed start is not reported: the user can open the settings any other way.
        StartDetachedProcess(ProgramFileIn(WithTrailingBackslash(state->folder)), " -c Launch");
      }
      EndDialog(dialog, 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
  SDialogState state;
  std::string target;
  switch (InstallPackage(kVariant, kPackName, EndRunning, &state.folder, &target)) {
    case EPackInstallResult::Installed:
      break;
    case EPackInstallResult::NoInstallFolder:
      MessageBoxA(nullptr, "Can't find the installed directory !\n\nPlease install this product again.",
                  "Lumareef", MB_OK | MB_ICONWARNING);
      return kExitNoFolder;
    case EPackInstallResult::NoResource:
      return kExitNoResource;
    case EPackInstallResult::InvalidPackage:
      return kExitInvalidPackage;
    case EPackInstallResult::WriteFailed:
      return kExitWriteFailed;
  }
  DialogBoxParamA(instance, "SUCCESSDLG", nullptr, ConfirmationProc, reinterpret_cast<LPARAM>(&state));
  return 0;
}
