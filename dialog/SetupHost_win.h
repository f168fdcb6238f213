#pragma once
// What the settings dialog needs of the program: the live settings, the preview's 3D view, the fish
// population, the scene's reactions to a changed setting, the water sound and the music, the
// settings files and the relaunch. The application object implements it; the dialog and its pages
// only call it, so that they know nothing of the scene's classes.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog/RandomFishRules.h"
#include "scene/FishCatalogue.h"
#include "settings/AppSettings.h"
#include "settings/Settings.h"

class CDeviceList;
class CMusicControl;
class CTrackList;
class CVmfPackage;

// The random fish dialog's needs (IRandomFishHost) are a part of it.
class ISetupHost : public IRandomFishHost {
 public:
  virtual AppSettings& Settings() = 0;
  virtual WindowState& Window() = 0;
  virtual const std::string& ProgramFolder() const = 0;
  virtual CVmfPackage& SystemPackage() = 0;

  // The preview: the program's 3D view made on `preview` (a child of `dialog`, which also receives
  // the sound and music messages); false when it cannot be made (no 3D device). The timer (id 1,
  // 30 ms, on the preview window) calls `tick`.
  virtual bool CreatePreview(HWND preview, HWND dialog) = 0;
  virtual void StartPreviewTimer(TIMERPROC tick) = 0;
  // One frame into the preview when its device is ready and the program active; true when drawn.
  virtual bool RenderPreviewFrame() = 0;
  // The preview clock's last frame time (seconds).
  virtual float PreviewFrameTime() const = 0;
  // Frames presented into the preview so far.
  virtual uint32_t PreviewFrames() const = 0;
  // The final clean-up: the device, the sound, the music list, the screen-saver notice.
  virtual void FinalCleanUp() = 0;
  virtual void OnActivateApp(bool active) = 0;
  // The music player's messages reaching the dialog (graph events, next track); true when handled.
  virtual bool HandleMusicMessage(UINT message) = 0;
  // The scene probe of the end-to-end tests (the aquarium window's registered message).
  virtual bool AnswerProbe(UINT message, WPARAM selector, LPARAM argument, LRESULT* answer) = 0;

  // Fish.
  virtual std::vector<FishInfo>& Catalogue() = 0;
  // Icons for every catalogue entry that has none (FishInfo::icon holds a CDib*).
  virtual void LoadFishIcons() = 0;
  virtual int AddFish(int32_t number) = 0;
  virtual int RemoveFish(int32_t number) = 0;
  virtual int CountFish(int32_t number) const = 0;
  virtual int FishCount() const = 0;
  virtual void ClearFish() = 0;

  // Settings.
  virtual void SaveSettings() = 0;
  // "Default": every setting reset (the battery frame rate too), the fish cleared and the default
  // tank loaded.
  virtual void ResetToDefaults() = 0;
  // The battery frame rate the Control page edits (settings/BatteryRate.h): read from the registry
  // when the dialog opens, written back by SaveSettings; not part of the record nor of settings files.
  virtual uint32_t& BatteryRate() = 0;
  // The file dialogs of the settings files, owned by `owner`; Load is true when a file was read (and
  // the scene and music rebuilt from it).
  virtual bool LoadSettingsFile(HWND owner) = 0;
  virtual void SaveSettingsFile(HWND owner) = 0;
  // The track index the music resumes from (for the close's resume rule); -1 when none is current.
  virtual int CurrentTrack() const = 0;
  virtual void WriteMusicListIfChanged() = 0;
  // The music page: the track list, the music operations, the player's repeat flag and position
  // (100-ns units, 0 when none), and a file's play time as the page stores it (seconds or one of
  // the negative problem values).
  virtual CTrackList& Tracks() = 0;
  virtual CMusicControl& Music() = 0;
  virtual void SetMusicRepeat(bool repeat) = 0;
  virtual int64_t MusicPosition() const = 0;
  virtual int ProbeTrackLength(const std::string& path) = 0;

  // The scene after a setting changed.
  virtual void LoadTank(const std::string& packageName) = 0;  // "Tank0001" (without ".vmf")
  virtual void BubblePlacementChanged() = 0;
  virtual void BubbleAmountChanged() = 0;
  virtual void LightLockChanged() = 0;
  virtual void StartLights(int colourIndex) = 0;
  virtual void NormalsChanged() = 0;
  virtual void LoadWaterSound() = 0;
  virtual void SetBubbleVolume(int percent) = 0;
  virtual void SetSoundOff(bool off) = 0;

  // The display page.
  virtual CDeviceList& Devices() = 0;
  virtual bool DesktopModeUsable() const = 0;

  // A new copy of the program: letter 'r' (aquarium) or 'c' (settings dialog).
  virtual void Relaunch(char letter) = 0;

 protected:
  ~ISetupHost() = default;
};
