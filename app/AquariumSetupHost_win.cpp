// The settings dialog's view of the program (Config mode): CAquariumApp's window, device, scene,
// sound and music as the dialog and its pages need them.
#include "app/AquariumApp_win.h"
#include "app/Relaunch.h"
#include "app/settings_files/SettingsFileDialogs_win.h"
#include "dialog/SetupDialog_win.h"
#include "scene/FishPackages.h"
#include "scene/SceneProbe.h"
#include "settings/BatteryRate.h"
#include "scene/aquarium/SceneProbeAnswer.h"

#include <cstring>

namespace {
constexpr UINT_PTR kPreviewTimerId = 1;
// 30 ms between ticks allows at most about 33 preview frames a second.
constexpr UINT kPreviewTimerMilliseconds = 30;
}  // namespace

// Forwards the dialog's calls to the private members of CAquariumApp, which it reaches as a
// friend. Settings, tracks and devices are handed out by reference, so the dialog changes the live
// objects. The host itself holds just the preview's window handle and the battery rate, which is
// stored when SaveSettings runs.
class CAquariumSetupHost final : public ISetupHost {
 public:
  explicit CAquariumSetupHost(CAquariumApp& app) : m_app(app) {}

  AppSettings& Settings() override { return m_app.m_settings; }
  WindowState& Window() override { return m_app.m_windowState; }
  const std::string& ProgramFolder() const override { return m_app.m_programFolder; }
  // Opens the package on demand. The result of opening is not passed on, so the caller gets the
  // package object even when it could not be opened.
  CVmfPackage& SystemPackage() override {
    m_app.OpenSystemPackage();
    return m_app.m_systemPackage;
  }

  bool CreatePreview(HWND preview, HWND dialog) override {
    m_preview = preview;
    // A success code is not enough: the dialog is told there is a preview when a device really
    // exists.
    return GfxSucceeded(m_app.CreatePreviewDevice(preview, dialog)) && m_app.Device() != nullptr;
  }
  void StartPreviewTimer(TIMERPROC tick) override {
    if (m_preview) SetTimer(m_preview, kPreviewTimerId, kPreviewTimerMilliseconds, tick);
  }
  bool RenderPreviewFrame() override {
    // False means that no frame was drawn: the preview had a fatal error, the device is not ready,
    // or the program is inactive.
    if (m_app.m_previewFailed || !m_app.Ready() || !m_app.Active()) return false;
    m_app.DrawFrame();
    return true;
  }
  float PreviewFrameTime() const override { return float(m_app.m_timer.FrameDelta()); }
  uint32_t PreviewFrames() const override { return m_app.FramesPresented(); }
  void FinalCleanUp() override {
    // The timer stops before Shutdown takes the device away, so it raises no new ticks for a
    // preview that is going. With the handle cleared, a second call skips KillTimer and
    // StartPreviewTimer does nothing.
    if (m_preview) KillTimer(m_preview, kPreviewTimerId);
    m_preview = nullptr;
    m_app.Shutdown();
  }
  void OnActivateApp(bool active) override { m_app.m_music.OnActivateApp(active, &m_app.m_water); }
  // In Config mode SoundWindow names the dialog as the receiver of these messages, so the dialog
  // passes them here. True means the message was consumed.
  bool HandleMusicMessage(UINT message) override {
    if (message == kMusicEventMessage) {
      m_app.m_player.HandleGraphEvents();
      return true;
    }
    if (message == kNextTrackMessage) {
      m_app.m_music.NextTrack();
      return true;
    }
    return false;
  }
  bool AnswerProbe(UINT, WPARAM selector, LPARAM argument, LRESULT* answer) override {
    // The sound figures are tried first; a selector they do not know goes to the scene. The method
    // returns true in both cases.
    if (m_app.AnswerSoundProbe(unsigned(selector), answer)) return true;
    *answer = LRESULT(AnswerSceneProbe(unsigned(selector), int64_t(argument), *m_app.m_scene, m_app.m_controller.get()));
    return true;
  }

  std::vector<FishInfo>& Catalogue() override { return m_app.Catalogue(); }
  void LoadFishIcons() override { m_app.LoadFishIcons(); }
  int AddFish(int32_t number) override { return m_app.m_scene->Population().AddFish(number); }
  int RemoveFish(int32_t number) override { return m_app.m_scene->Population().RemoveFish(number); }
  int CountFish(int32_t number) const override { return m_app.m_scene->Population().CountFish(number); }
  int FishCount() const override { return m_app.m_scene->Population().FishCount(); }
  void ClearFish() override { m_app.m_scene->Population().ClearFish(true); }
  // The random fish dialog: the preview never draws random fish, so there is nothing to refresh.
  void RefreshRandomFish() override {}
  bool SaveRandomCandidates() override { return ::SaveRandomCandidates(m_app.m_programFolder, Catalogue()); }

  void SaveSettings() override {
    ::SaveSettings(m_app.m_settings, m_app.m_windowState);
    SaveBatteryRate(m_batteryRate);
  }
  void ResetToDefaults() override {
    // The defaults must be in place first, because the tank and the water sound below are loaded
    // from the settings. The battery rate changes in memory and is not stored here.
    ResetSettings(m_app.m_settings);
    m_batteryRate = POWER_BATTERY_RATE_DEFAULT;
    m_app.m_scene->Population().ClearFish(true);
    ReloadTank();
    m_app.LoadWaterSound();
  }
  bool LoadSettingsFile(HWND owner) override { return m_app.LoadSettingsFileFor(owner); }
  void SaveSettingsFile(HWND owner) override {
    SaveSettingsFileWithDialog(owner, m_app.m_programFolder, m_app.m_settingsFolder, m_app.m_settings);
  }
  int CurrentTrack() const override { return m_app.m_music.CurrentTrack(); }
  void WriteMusicListIfChanged() override {
    if (m_app.m_tracks.Changed()) m_app.m_tracks.Write();
  }
  uint32_t& BatteryRate() override { return m_batteryRate; }
  CTrackList& Tracks() override { return m_app.m_tracks; }
  CMusicControl& Music() override { return m_app.m_music; }
  void SetMusicRepeat(bool repeat) override { m_app.m_player.SetRepeat(repeat); }
  int64_t MusicPosition() const override { return m_app.m_player.CurrentPosition(); }
  // Gives the length in whole seconds, or a negative code: -1 for a file that cannot be opened, -2
  // for a format that cannot be played, -3 for lack of memory, -4 for any other failure.
  int ProbeTrackLength(const std::string& path) override {
    // A file that cannot be opened is "not found" before the media framework is asked at all.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    CloseHandle(file);
    int64_t duration = 0;
    const HRESULT result = CMusicPlayer::Probe(path, &duration);
    // The duration counts units of 100 ns, ten million to the second, and the fraction is dropped:
    // 2159000000 gives 215.
    if (SUCCEEDED(result)) return int(duration / 10000000LL);
    // HRESULT is signed and its failure codes are negative, so the value is cast to match the
    // unsigned case labels.
    switch (uint32_t(result)) {
      case 0x8004022Fu:  // VFW_E_INVALID_FILE_FORMAT
      case 0x80040240u:  // VFW_E_UNKNOWN_FILE_TYPE
      case 0x80040265u:  // VFW_E_UNSUPPORTED_STREAM
        return -2;
      case uint32_t(E_OUTOFMEMORY):
        return -3;
      default:
        return -4;
    }
  }

  void LoadTank(const std::string& packageName) override {
    char* name = m_app.m_settings.tankName;
    // strncpy writes no terminator when the name fills the space it is given. Zeroing the whole
    // field and copying one byte less than its size keeps the last byte zero; a longer name is
    // cut.
    std::memset(name, 0, TANK_NAME_SIZE);
    std::strncpy(name, packageName.c_str(), TANK_NAME_SIZE - 1);
    ReloadTank();
  }
  void BubblePlacementChanged() override { m_app.m_scene->BubblePlacementChanged(); }
  void BubbleAmountChanged() override { m_app.m_scene->BubbleAmountChanged(); }
  void LightLockChanged() override { m_app.m_scene->LightLockChanged(m_app.m_timer.AppTime()); }
  void StartLights(int colourIndex) override { m_app.m_scene->Tank().StartLights(colourIndex, m_app.m_timer.AppTime()); }
  void NormalsChanged() override { m_app.m_scene->NormalsChanged(); }
  void LoadWaterSound() override { m_app.LoadWaterSound(); }
  void SetBubbleVolume(int percent) override { m_app.m_water.SetBubbleVolume(percent, m_app.m_settings); }
  void SetSoundOff(bool off) override { m_app.m_water.SetSoundOff(off, m_app.m_settings); }

  CDeviceList& Devices() override { return m_app.m_list; }
  // The list is asked about its desktop mode only when it has entries; an empty one gives false.
  bool DesktopModeUsable() const override { return !m_app.m_list.Empty() && m_app.m_list.DesktopModeUsable(); }

  // The leading :: picks the free function. Without it the method would call itself without end.
  void Relaunch(char letter) override { ::Relaunch(letter); }

 private:
  // The tank of the settings on the running preview (nothing to load into without one).
  void ReloadTank() {
    // Without a device the new tank name stays in the settings and nothing is loaded now.
    if (!m_app.Device()) return;
    uint32_t width, height;
    m_app.BackBufferSize(&width, &height);
    const GfxResult hr = m_app.m_scene->LoadTank(width, height, false, Config);
    if (GfxFailed(hr)) {
      // The scene's own error text, when it has one, is put in place before the report; otherwise
      // the text already there is kept.
      if (!m_app.m_scene->Error().empty()) m_app.m_errorText = m_app.m_scene->Error();
      m_app.ReportError(hr, ERRKIND_FATAL);
    }
  }

  CAquariumApp& m_app;
  HWND m_preview = nullptr;
  uint32_t m_batteryRate = LoadBatteryRate();  // as the registry has it when the dialog opens
};

// Slot 24: the settings dialog; its close runs the final clean-up.
void CAquariumApp::RunSettings() {
  // The host lives on this stack frame, so nothing may keep a reference to it after RunSetupDialog
  // returns.
  CAquariumSetupHost host(*this);
  RunSetupDialog(host);
}
