#pragma once
// The confirmation dialog "SUCCESSDLG" of a pack installer, in pixels. The dialog resource carries the
// same ids and texts; Arial 10's dialog units are larger than pixels, so the installer places the
// window and its controls from this table when the dialog opens.
#include <cstddef>

enum class EPackLayout { Fish, Tank };

struct SPackControlRect {
  int id;
  int x, y, width, height;
};

struct SPackDialogLayout {
  int width, height;  // the window, frame included
  SPackControlRect controls[5];
};

constexpr int kPackPictureId = 1003;    // bitmap resource 102
constexpr int kPackNameId = 1002;       // the display name
constexpr int kPackSuccessId = 1004;    // "Successed !!"
constexpr int kPackSettingsId = 1;      // "Setting Dialog" (OK, default)
constexpr int kPackExitId = 2;          // "Exit" (Cancel)
constexpr int kPackIconId = 101;
constexpr int kPackBitmapId = 102;

const SPackDialogLayout& PackDialogLayout(EPackLayout layout);
