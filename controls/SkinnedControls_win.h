#pragma once
// The whole family of skinned controls, for the dialogs that use several of them.
#include "controls/RoundButton_win.h"
#include "controls/SkinnedButton_win.h"
#include "controls/SkinnedComBox_win.h"
#include "controls/SkinnedSlider_win.h"
#include "controls/SkinnedStatic_win.h"
#include "controls/StaticSeparator_win.h"
