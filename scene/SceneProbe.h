#pragma once
// The aquarium's answers to the registered window message "Lumareef Scene Probe": a few figures of the
// running scene for tools and end-to-end tests outside the process. wParam selects the figure; the
// result is its value, or -1 for an unknown selector (or a figure the scene cannot give yet).
constexpr const char* kSceneProbeMessageName = "Lumareef Scene Probe";

enum ESceneProbe : unsigned {
  PROBE_FISH = 0,              // fish in the world
  PROBE_PELLETS = 1,           // food pellets in the tank now
  PROBE_PELLETS_BITTEN = 2,    // pellets eaten by fish since the program started
  PROBE_DASHES = 3,            // dashes started by clicks on fish since the program started
  PROBE_TOOL_MODE = 4,         // 1 hand, 2 feed
  PROBE_STATUS_VISIBLE = 5,    // 1 while the status line (or a value message) is drawn
  PROBE_HELP_SHOWN = 6,        // 1 while the help text is drawn
  PROBE_TOOLBAR_VISIBLE = 7,   // 1 while the tool bar is shown
  PROBE_CURSOR_SHOWN = 8,      // 1 while the pointer is shown
  PROBE_FISH_SCREEN_X = 9,     // client-pixel position of the centre of fish lParam (in world order),
  PROBE_FISH_SCREEN_Y = 10,    //   -1 when there is no such fish or it is off screen
  PROBE_WIRE_FRAME = 11,       // 1 while the scene is drawn as lines
  // Sound and music (answered by the program, not the scene).
  PROBE_SOUND_DEVICE = 12,     // 1 when a sound device was created
  PROBE_WATER_PLAYING = 13,    // 1 while the water sound is loaded and not switched off
  PROBE_MUSIC_STATE = 14,      // the player: 0 stopped, 1 paused, 2 running, 3 closed
  PROBE_MUSIC_TRACK = 15,      // index of the current track in the track list, -1 for none
  PROBE_MUSIC_TRACKS = 16,     // entries in the track list
  PROBE_MUSIC_OPENED = 17,     // tracks opened successfully since the program started
  PROBE_MUSIC_ENDED = 18,      // track ends reported by the player since the program started
  PROBE_WATER_FROG = 19,       // 1 when the water sound loaded is the one with frogs
  PROBE_BUBBLES = 20,          // bubbles in the water now
  PROBE_FISH_SPECIES = 21,     // species number of fish lParam (in world order), -1 when there is no such fish
};
