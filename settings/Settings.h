#pragma once
// The settings record and the window state in the registry: key "Software\Tidewick\Lumareef" under
// HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE. Most values are REG_DWORDs that pack four record bytes
// (the lowest byte of the word is the lowest offset); "Tank" and "Window pos" are text. Bytes 180-183
// are not stored. The value names and packing are a stored format shared with older installations.
//
// The caller passes the screen size (the system's metrics) so that the clamping rules stay portable.
// keyPath exists for tests, which use a key of their own; the program always uses the default.
#include "settings/AppSettings.h"

#include <cstddef>

constexpr char SETTINGS_KEY_PATH[] = "Software\\Tidewick\\Lumareef";
constexpr size_t WINDOW_POS_TEXT_SIZE = 64;  // buffer for "Window pos" and "Random Fish Dialog pos"

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Where and how Windowed mode shows the aquarium. Not part of the record; kept in "Window pos".
struct WindowState {
  int saveWindowPosition = 0;  // "Window pos" is written only when set
  int windowed = 0;            // 1 a window, 0 full screen
  int left = 0;                // outer corner, screen pixels
  int top = 0;
  int width = 320;             // client width
  int ClientHeight() const { return width * 3 / 4; }
};

struct DialogPosition {
  int left = 0;
  int top = 0;
};

// Fills the record and the window state from the registry. Every missing or unreadable value takes its
// default (a packed word all four bytes of it); a "Tank" longer than 11 characters counts as missing and
// leaves the name empty. When the key opens under neither root, the record is reset to its defaults and
// saved at once (creating the key); the window state is then left as it is. Returns 1 when the settings
// were read from an existing key, 0 when the defaults were written instead.
int LoadSettings(AppSettings& settings, WindowState& window, ScreenSize screen,
                 const char* keyPath = SETTINGS_KEY_PATH);

// Writes the record, and "Window pos" when window.saveWindowPosition is set. Creates the key under
// HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE. Returns 1 when every value was written; 0 when no key could
// be created (nothing saved) or a write failed.
int SaveSettings(const AppSettings& settings, const WindowState& window,
                 const char* keyPath = SETTINGS_KEY_PATH);

// "Window pos": up to five integers "left top width windowed unused", separated by spaces. Starts from a
// centred position, width 128 and full screen; then a left or top outside the screen becomes 0 and a
// width below 128 or wider than the screen becomes 320. saveWindowPosition is not touched.
void ParseWindowPos(const char* text, ScreenSize screen, WindowState& window);
// "%d %d %d %d": left, top, width, windowed.
void FormatWindowPos(const WindowState& window, char* buffer, size_t bufferSize);

// "Random Fish Dialog pos", "%d %d". Read from the key opened for full access (HKEY_CURRENT_USER, else
// HKEY_LOCAL_MACHINE); default centred for a 300 x 344 dialog; a coordinate below 0 or not inside the
// screen becomes 0.
DialogPosition LoadRandomFishDialogPos(ScreenSize screen, const char* keyPath = SETTINGS_KEY_PATH);
void ParseRandomFishDialogPos(const char* text, ScreenSize screen, DialogPosition& position);
// Written only into an existing key; returns 1 when written.
int SaveRandomFishDialogPos(DialogPosition position, const char* keyPath = SETTINGS_KEY_PATH);
