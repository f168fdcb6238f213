#pragma once
// The shell's Active Desktop: switching off the desktop item that hosts the aquarium in Desktop mode
// (its control then ends, and with it the aquarium process).

// Unchecks every Active Desktop item with this friendly name and applies the change. False when the
// shell has no Active Desktop (the step is then skipped) or no item has that name.
bool SwitchOffDesktopItem(const wchar_t* friendlyName);
