#pragma once
// Finding a copy of the program that already runs: the aquarium window, the settings dialog or the
// aquarium in desktop mode.
#include "platform/WindowQuery.h"

// Window identities shared with the aquarium window and the settings dialog.
constexpr const char* kAquariumClass = "Lumareef Class";
constexpr const char* kAquariumTitle = "Lumareef";
constexpr const char* kDesktopTitle = "Lumareef Desktop";
constexpr const char* kSettingsTitle = "Lumareef Settings";
// Asks a running aquarium to close, or a running settings dialog to save and close (WM_APP+5).
constexpr uint32_t kCloseRequestMessage = 0x8000 + 5;
// How long a starting copy waits for the running one to handle the close request. A copy that is
// hung would otherwise hang every later start (screen saver, settings dialog, launcher) with it;
// past this the new copy goes on as if none ran. Closing normally takes well under a second.
constexpr uint32_t kCloseRequestTimeoutMs = 5000;

// Class names and titles are compared on their first 64 characters.
constexpr size_t kWindowNameCompareChars = 64;

// Looks for a window by class and title (nullptr matches anything): first the system's exact
// top-level search, then every top-level window and, depth first, its children, compared on the first
// 64 characters without regard to case. A hit on another thread than the foreground window, or a
// minimised one, is replaced by its last active pop-up. With `activate` the result is restored,
// raised and made the foreground window. Returns 0 when nothing matches.
WindowId FindAppWindow(CWindowQuery& windows, const char* className, const char* title,
                       bool activate = false);

// The start-up search: the aquarium window, then the settings dialog, then the desktop aquarium.
WindowId FindRunningInstance(CWindowQuery& windows);
