#pragma once
// The process entry of Lumareef.scr in two steps: the start-up sequence (initialisation; on failure
// the process ends at once) and the run step (run the mode, clean up, exit code 0).
//
// The order of the steps lives here, over CStartupSteps, so that it is the same on every build and
// can be driven by tests; each step's work lives in its own module (command line, instance search,
// program folder, settings, and later the fish catalogue, music list, window and device).
#include "app/CommandLine.h"
#include "platform/WindowQuery.h"

#include <string>

// What start-up learns and later parts of the program read.
struct StartupState {
  ParsedCommandLine firstParse; // as the command line was read before anything else
  bool screenSaver = false;     // the first parse asked for the screen saver
  bool startedWithSettingsFile = false;
  ParsedCommandLine run;        // the mode that runs (second parse, with the settings-file override)
  std::string programFolder;    // ends in "\"
  std::string programFile;      // programFolder + "Lumareef.scr"
  // The list files in the program folder, handed to the music player and the fish catalogue; neither
  // is read at this point.
  std::string musicListFile;    // "Musics.txt"
  std::string randomFishFile;   // "RandomFish"
};

// The operations the sequence calls, in the order RunStartup and RunModeStep call them.
class CStartupSteps {
public:
  virtual ~CStartupSteps() = default;

  // Program folder from App Paths (else the current directory), made the current directory, and the
  // ".lr" file type registered.
  virtual void LocateProgram(StartupState& state) = 0;
  // Reads a settings file into the live settings; true when it was read.
  virtual bool ReadSettingsFile(const std::string& path) = 0;
  // Stores the live settings in the registry.
  virtual void SaveSettings() = 0;
  virtual void EnumerateFishPackages() = 0;
  // Settings from the registry with their defaults (writes the defaults when the key is missing).
  virtual void LoadSettings() = 0;
  virtual void LoadRandomFish() = 0;
  virtual void ReadMusicList() = 0;
  virtual void SetIdlePriority() = 0;
  // Window and 3D device for Preview, ScreenSaver, Windowed and Desktop; false on error.
  virtual bool CreateModeWindow(const ParsedCommandLine& run) = 0;

  virtual void SetScreenSaverRunning(bool running) = 0;
  virtual void RunSettingsDialog() = 0;
  virtual void RunPasswordChange(uint64_t ownerWindow) = 0;
  virtual void PreparePasswordCheck() = 0;
  virtual void RunMessageLoop() = 0;
  virtual void FreeFishCatalogue() = 0;
};

// The start-up sequence. False means the process ends now: a running instance was found in
// ScreenSaver or Preview mode, or the window could not be created.
bool RunStartup(CStartupSteps& steps, CWindowQuery& windows, const char* commandLine,
                StartupState& state);

// The run step for the mode chosen at start-up; returns the process exit code.
int RunModeStep(CStartupSteps& steps, const StartupState& state);

// Whether a mode has an aquarium window (Config and ChangePassword have none).
bool ModeHasWindow(RunMode mode);
