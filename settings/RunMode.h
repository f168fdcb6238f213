#pragma once
// The six ways Lumareef.scr runs, shared by the shell, the scene and the dialog (so it lives below
// all of them). Other parts compare against these numbers, so they are fixed.
enum RunMode : int {
  Config = 0,         // settings dialog in this process, no aquarium window
  Preview = 1,        // screen-saver preview, child of the window given on the command line
  ScreenSaver = 2,    // the screen saver proper, full screen, ends on input
  Windowed = 3,       // ordinary application, windowed or full screen from the saved window state
  Desktop = 4,        // child window covering the screen inside the window given on the command line
  ChangePassword = 5, // the system's screen-saver password change, then end
};
