/*
 * Attaching passes a null text, so AttachControl takes the tool-tip's first text from the static's
 * caption.
 */
#include "controls/SkinnedStatic_win.h"

MFCVRStatic::~MFCVRStatic() = default;

bool MFCVRStatic::Attach(HWND dialog, int id)
{
  return AttachControl(dialog, id, nullptr);
}
