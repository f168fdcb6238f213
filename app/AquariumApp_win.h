#pragma once
// CAquariumApp: the program's one application object. It fills the framework's slots for the
// aquarium: the window identity and the window state of Windowed mode, the devices it accepts, the
// full-screen mode it asks for, the fallbacks when video memory runs out, the settings it saves when
// the device goes away, the 4:3 window and the minute timer. The scene operations (resources, step,
// render) are the scene's (CAquariumScene); this class hands it the device, the back-buffer size and
// the frame times. The user's input (mouse and the accelerator table's commands) goes to the scene
// controller (CSceneController); what the controller needs of the program it asks through the host
// object (CAquariumHost, in the .cpp), which reaches the window, the device and the scene from here.
#include <memory>
#include <string>

#include "app/framework/VRScreenSaver_win.h"
#include "audio/MusicControl.h"
#include "audio/MusicPlayer_win.h"
#include "audio/SoundManager_win.h"
#include "audio/TrackList.h"
#include "audio/WaterSound.h"
#include "package/VmfPackage.h"
#include "package/image/Dib.h"
#include "scene/SceneController.h"
#include "scene/aquarium/AquariumScene.h"
#include "settings/AppSettings.h"
#include "settings/Settings.h"

// The music player's graph events and its end-of-track notice (also posted once to start the music).
constexpr UINT kMusicEventMessage = WM_APP + 2;
constexpr UINT kNextTrackMessage = WM_APP + 3;

// The random-fish minute timer.
constexpr UINT_PTR kMinuteTimerId = 9;
constexpr UINT kMinuteTimerMilliseconds = 60000;

class CAquariumApp final : public CVRScreenSaver {
 public:
  // The live settings record and the window state of Windowed mode, owned by the start-up and
  // changed in place here.
  CAquariumApp(AppSettings& settings, WindowState& window);
  ~CAquariumApp() override;

  GfxResult OnOutOfVideoMemory() override;                                          //  2
  void Shutdown() override;                                                         //  5
  bool CheckDevice(const SGfxCaps& caps, uint32_t behavior, GfxFormat format) override;  //  6
  GfxResult InitScene() override;                                                   //  7
  GfxResult LoadDeviceResources() override;                                         //  8
  void UnloadDeviceResources() override;                                            //  9
  GfxResult RestoreDeviceResources() override;                                      // 10
  void LoseDeviceResources() override;                                              // 11
  void StepScene() override;                                                        // 12
  void RenderScene() override;                                                      // 13
  void OnCommand(uint32_t id) override;                                             // 14
  // A window that was full screen when it last closed is made as a window first when there are
  // several monitors now, and then covers them all (see ToggleFullScreen).
  GfxResult CreateWindowAndDevice(HINSTANCE instance) override;                     // 17
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;  // 20
  ParsedCommandLine ParseCommandLine(const char* commandLine) override;             // 21
  void SetupModeWindow() override;                                                  // 22
  void RunSettings() override;                                                      // 24
  bool ClosesOnFatalError() const override { return m_run.mode != Config; }
  void OnViewFailed() override { m_previewFailed = true; }
  // Unseen, the music and the water pause as for a deactivation (unless always on).
  void OnSeenChanged(bool seen) override;

  // Start-up state the window creation needs.
  void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }
  // The fish catalogue of start-up (owned by the caller for the whole run).
  void SetFishCatalogue(std::vector<FishInfo>* catalogue) {
    m_catalogue = catalogue;
    m_scene->SetCatalogue(catalogue);
  }
  void SetMusicListFile(const std::string& path) { m_tracks.SetFile(path); }
  // The track list from its file, the repeat flag and the current track from the settings.
  void ReadMusicList() { m_music.ReadTrackList(); }
  void SetStartedWithSettingsFile(bool started) { m_startedWithSettingsFile = started; }
  void SetDevicePreferences(uint32_t adapter, bool useMaxBitsDepth);

  // Between window and full screen (key F).
  void ToggleFullScreen();

  CSceneController* Controller() const { return m_controller.get(); }

 protected:
  bool ExitOnMouseMove() const override { return m_settings.exitOnMouseMove != 0; }

 private:
  class CAquariumHost;
  friend class CAquariumHost;
  friend class CAquariumSetupHost;

  // Config mode: the program's 3D view on the settings dialog's preview area (a child of the dialog,
  // which receives the sound and music messages); no window of its own is made.
  GfxResult CreatePreviewDevice(HWND preview, HWND dialog);
  // The window the sound system and the music player report to: the dialog in Config mode.
  HWND SoundWindow() const { return m_run.mode == Config && m_parent ? m_parent : m_window; }
  // The system package, opened when it is not open yet (the settings dialog's banner needs it even
  // without a 3D view); false when it cannot be opened.
  bool OpenSystemPackage();

  void RenderOtherMonitors(bool wireFrame, bool viewByView);
  void SetViewViewport(const SMonitorView& view, bool viewByView);
  bool SavesSettings() const { return m_run.mode == ScreenSaver || m_run.mode == Windowed || m_run.mode == Desktop; }
  // WM_SIZE while the user drags the frame: back to 4:3, and a frame at once.
  void KeepShape();
  // Windowed mode: where the window is and how large its client area, for "Window pos".
  void RecordWindowState();
  // The saved window's outer rectangle (its place and 4:3 client size in the stored style).
  RECT SavedWindowOuterRect() const;
  void OnMinuteTimer();
  // The back buffer's size, from the device's viewport.
  void BackBufferSize(uint32_t* width, uint32_t* height) const;
  // The mouse messages by the mode's rules; true when the message was the controller's.
  bool OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  // The pointer of the controller onto the device and the framework's cursor state.
  void ApplyCursor(bool shown, const SCursorCell& cell);
  void GetStatusInfo(SStatusInfo* info) const;
  // The Space command: into the settings dialog by a new copy of the program.
  void RelaunchIntoSettings();
  void SaveSettingsFile();
  void LoadSettingsFile();
  // The open dialog owned by `owner`, then the scene and the music rebuilt from the file read; false
  // when nothing was read.
  bool LoadSettingsFileFor(HWND owner);
  // The start-up's fish catalogue (an empty one without it), and its list icons loaded where missing.
  std::vector<FishInfo>& Catalogue();
  void LoadFishIcons();
  // After a settings file was read: fish, candidates and tank again, then the device objects.
  void RebuildFromSettings();
  // The water sound of the frog option, at the bubble volume, off when muted or while inactive.
  void LoadWaterSound();
  // The water sound, the sound system and the music player go (at the end, or before a relaunch).
  void StopSound();
  // The sound and music figures of the scene probe; false for the scene's own selectors.
  bool AnswerSoundProbe(unsigned selector, LRESULT* answer) const;

  AppSettings& m_settings;
  WindowState& m_windowState;
  std::vector<FishInfo>* m_catalogue = nullptr;
  std::vector<FishInfo> m_noCatalogue;
  // The fish list's icons (FishInfo::icon points at them), for the whole run.
  std::vector<std::unique_ptr<CDib>> m_fishIcons;
  bool m_previewFailed = false;  // a fatal error of the dialog's preview: it is drawn no more
  std::string m_programFolder;
  bool m_startedWithSettingsFile = false;
  bool m_sizing = false, m_keepingShape = false;
  bool m_spanWhenCreated = false;  // see CreateWindowAndDevice
  CVmfPackage m_systemPackage;
  std::string m_settingsFolder;  // where the file dialogs open: the last settings file's folder
  std::unique_ptr<CAquariumScene> m_scene;
  std::unique_ptr<CAquariumHost> m_sceneHost;
  std::unique_ptr<CSceneController> m_controller;  // made in InitScene, when the mode is known
  UINT m_probeMessage = 0;
  // Sound and music: the water loop on DirectSound, the track list played through DirectShow.
  CSoundManager m_sounds;
  CWaterSound m_water{m_sounds};
  bool m_soundParked = false;  // sound device and music let go while nobody can see (OnSeenChanged)
  CMusicPlayer m_player;
  CTrackList m_tracks;
  CMusicControl m_music{m_settings, m_tracks, m_player};
};
