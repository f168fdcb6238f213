/*
 * Attaching passes a fixed tool-tip text, so the combo box's own window text is not read.
 */
#include "controls/SkinnedComBox_win.h"

MFCVRComBox::~MFCVRComBox() = default;

bool MFCVRComBox::Attach(HWND dialog, int id)
{
  return AttachControl(dialog, id, "ComBox");
}
