/*
 * Attaching passes a fixed tool-tip text, which stays until SetToolTipText replaces it.
 */
#include "controls/SkinnedSlider_win.h"

MFCVRSlider::~MFCVRSlider() = default;

bool MFCVRSlider::Attach(HWND dialog, int id)
{
  return AttachControl(dialog, id, "Slider");
}
