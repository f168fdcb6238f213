/*
 * Attaching passes a null text, so AttachControl takes the tool-tip's first text from the button's
 * caption.
 */
#include "controls/SkinnedButton_win.h"

MFCVRButton::~MFCVRButton() = default;

bool MFCVRButton::Attach(HWND dialog, int id)
{
  return AttachControl(dialog, id, nullptr);
}
