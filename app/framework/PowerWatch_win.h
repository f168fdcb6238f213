#pragma once
// Polite power use in the window layer: what it knows of the window, the session, the display and
// the power source, and the decision taken from it by the portable rule (PowerRules.h). One per
// process, like the application object.
#include <windows.h>

#include <functional>

#include "app/framework/PowerRules.h"

// WM_WTSSESSION_CHANGE, which the headers of older systems lack.
constexpr UINT kSessionChangeMessage = 0x02B1;

// The battery frame rate from the settings, and the display and session notices where the system
// has them (loaded at run time; without them only the slow re-look of PowerRules.h remains).
// `seenChanged` hears when the decision starts or stops drawing: nobody can see the window any more,
// or somebody can again (the sound follows it).
void StartPowerWatch(HWND window, std::function<void(bool seen)> seenChanged = {});
void StopPowerWatch();

// Gathers the inputs (covered and battery at most four times a second unless forced) and decides.
const SPowerDecision& RefreshPower(HWND window, bool minimised, bool force);

// The render timer: its own interval (0: none) and the one it runs at now; PaceRenderTimer sets it
// to the last decision's pace (the frame interval while drawing, the re-look while not).
void NoteRenderTimer(UINT requestedMs, UINT runningMs);
void PaceRenderTimer(HWND window, UINT_PTR timer);

// The loop without a render timer, idle: how long to wait on the queue before the next frame (0:
// draw now, which is recorded as the last frame).
DWORD IdleWaitBeforeFrame(HWND window, bool minimised);

// WM_POWERBROADCAST and WM_WTSSESSION_CHANGE: takes a display, power-source or lock notice into the
// decision and paces the timer; false for any other message or event.
bool HandlePowerNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool minimised, UINT_PTR timer);
