#pragma once
// A plain stand-in for the aquarium window until the 3D application framework takes over: the right
// class and title for each mode, a dark blue client area, and the close path (WM_APP+5 and WM_CLOSE
// destroy the window, WM_DESTROY runs the final clean-up and ends the message loop).
#include "app/CommandLine.h"

#include <windows.h>

// Called once from WM_DESTROY, before the quit message is posted.
using ShutdownHook = void (*)();

// Creates the window of the mode (Preview and Desktop inside the window given on the command line).
// Returns the window, or nullptr when it could not be created.
HWND CreateAquariumWindow(HINSTANCE instance, const ParsedCommandLine& run, ShutdownHook shutdown);

// Runs the message loop until the quit message; returns its exit code.
int RunAquariumMessageLoop();
