#include "app/AquariumApp_win.h"

#include "app/ActiveDesktop_win.h"
#include "app/AquariumRules.h"
#include "app/InstanceSearch.h"
#include "app/Relaunch.h"
#include "app/VideoMemoryFallback.h"
#include "scene/SceneProbe.h"
#include "app/device/DeviceFormats.h"
#include "app/framework/Monitors_win.h"
#include "app/settings_files/SettingsFileDialogs_win.h"
#include "controls/Dpi_win.h"
#include "dialog/RandomFishDialog_win.h"
#include "scene/FishIcons.h"
#include "scene/FishPackages.h"
#include "platform/System.h"
#include "scene/aquarium/SceneProbeAnswer.h"
#include "sim/SimClock.h"

#include <windowsx.h>

namespace {

constexpr WORD kIconId = 101;
constexpr WORD kAcceleratorId = 102;
constexpr UINT kCloseRequest = kCloseRequestMessage;  // WM_APP+5
// Desktop mode, Ctrl + right button: the desktop control opens the desktop's own context menu.
constexpr UINT kDesktopMenuMessage = WM_APP + 1;
}  // namespace

// What the scene controller asks of the program: the window, the device, the scene, the water sound
// and the music.
// It is also what the random fish dialog (Ctrl+R) needs of the running aquarium.
class CAquariumApp::CAquariumHost final : public ISceneHost, public IRandomFishHost {
 public:
  explicit CAquariumHost(CAquariumApp& app) : m_app(app) {}

  void ApplyValue(EValueKind kind) override {
    switch (kind) {
      case VALUE_BUBBLE_AMOUNT: m_app.m_scene->BubbleAmountChanged(); break;
      case VALUE_BUBBLE_POWER: m_app.m_scene->BubblePowerChanged(); break;
      case VALUE_BUBBLE_VOLUME: m_app.m_water.SetBubbleVolume(m_app.m_settings.bubbleVolume, m_app.m_settings); break;
      case VALUE_MUSIC_VOLUME: m_app.m_music.SetMusicVolume(m_app.m_settings.musicVolume); break;
    }
  }
  // Every volume step shows its message again: a loop already playing goes on where it is.
  void UnmuteBubbleSound() override {
    if (!m_app.m_water.Playing()) m_app.m_water.SetSoundOff(false, m_app.m_settings);
  }
  void ResumeMusic() override { m_app.m_music.SetMusicPaused(false); }
  bool IsFullScreen() const override { return m_app.CoversScreen(); }
  void SwitchToWindow() override {
    if (m_app.CoversScreen()) m_app.ToggleFullScreen();
  }
  void ToggleFullScreen() override { m_app.ToggleFullScreen(); }
  void RequestExit() override { m_app.RequestExit(); }
  void RunSettings() override { m_app.RelaunchIntoSettings(); }
  void SaveSettingsFile() override { m_app.SaveSettingsFile(); }
  void LoadSettingsFile() override { m_app.LoadSettingsFile(); }
  // At its saved position, with "Refresh" working; the minute timer waits while it is open. Afterwards
  // the random fish are drawn anew when the dialog changed what they may be.
  void RandomFishSetup() override {
    CFishPopulation& population = m_app.m_scene->Population();
    const DialogPosition at =
        LoadRandomFishDialogPos({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    population.SetRandomSetupOpen(true);
    LumaRandomFishDialog dialog(*this, {at, true, nullptr});
    dialog.Run(m_app.m_window);
    population.SetRandomSetupOpen(false);
    if (population.NeedsRefreshAfterSetup(Catalogue(), CountRandomSlots(m_app.m_settings))) RefreshRandomFish();
    SetFocus(m_app.m_window);
  }
  AppSettings& Settings() override { return m_app.m_settings; }
  std::vector<FishInfo>& Catalogue() override { return m_app.Catalogue(); }
  void LoadFishIcons() override { m_app.LoadFishIcons(); }
  int AddFish(int32_t number) override { return m_app.m_scene->Population().AddFish(number); }
  int RemoveFish(int32_t number) override { return m_app.m_scene->Population().RemoveFish(number); }
  int CountFish(int32_t number) const override { return m_app.m_scene->Population().CountFish(number); }
  bool SaveRandomCandidates() override { return ::SaveRandomCandidates(m_app.m_programFolder, Catalogue()); }
  void RefreshRandomFish() override { m_app.m_scene->RefreshRandomFish(); }
  void BubblePlacementChanged() override { m_app.m_scene->BubblePlacementChanged(); }
  void BubbleSoundMuteChanged() override {
    m_app.m_water.SetSoundOff(m_app.m_settings.bubbleSoundMuted != 0, m_app.m_settings);
  }
  void MusicPauseChanged() override { m_app.m_music.SetMusicPaused(m_app.m_settings.musicPaused != 0); }
  void LightLockChanged() override { m_app.m_scene->LightLockChanged(m_app.m_timer.AppTime()); }
  void NormalsChanged() override { m_app.m_scene->NormalsChanged(); }
  void TopmostChanged() override {
    SetWindowPos(m_app.m_window, m_app.m_settings.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  void ApplyCursor(bool shown, const SCursorCell& cell) override { m_app.ApplyCursor(shown, cell); }
  void Pick(float x, float y) override { m_app.m_scene->Pick(x, y); }
  void DropFood(float x, float y) override { m_app.m_scene->DropFood(x, y); }
  bool PostDesktopMenu(int x, int y) override {
    if (!m_app.m_parent) return false;
    PostMessageA(m_app.m_parent, kDesktopMenuMessage, 0, MAKELPARAM(x, y));
    return true;
  }
  void GetStatusInfo(SStatusInfo* info) const override { m_app.GetStatusInfo(info); }
  double Now() const override { return m_app.m_timer.Now(); }

 private:
  CAquariumApp& m_app;
};

CAquariumApp::CAquariumApp(AppSettings& settings, WindowState& window) : m_settings(settings), m_windowState(window) {
  m_className = kAquariumClass;
  m_title = kAquariumTitle;
  m_iconId = kIconId;
  m_acceleratorId = kAcceleratorId;
  m_minTrackSize = {kMinFourThreeWidth, kMinFourThreeHeight};
  m_requirements.minDepthBits = 16;
  m_requirements.minStencilBits = 0;
  m_scene = std::make_unique<CAquariumScene>(m_settings, SystemMilliseconds);
  // A full-screen mode can offer other texture formats than the desktop: asked at every reset.
  m_deviceFormats = [this](IGfxDevice& device, GfxFormat adapterFormat) {
    return m_scene->Textures().SetupFormats(m_system.Get(), m_list.CurrentAdapter().ordinal,
                                            m_list.CurrentDevice().type, adapterFormat, &device);
  };
  m_sceneHost = std::make_unique<CAquariumHost>(*this);
  m_probeMessage = RegisterWindowMessageA(kSceneProbeMessageName);
}

CAquariumApp::~CAquariumApp() = default;

void CAquariumApp::SetDevicePreferences(uint32_t adapter, bool useMaxBitsDepth) {
  m_adapter = adapter;
  m_requirements.useMaxDepthBits = useMaxBitsDepth;
}

// Slot 2.
GfxResult CAquariumApp::OnOutOfVideoMemory() {
  class CWindow final : public IVideoMemoryWindow {
   public:
    explicit CWindow(CAquariumApp& app) : m_app(app) {}
    void ShowWarning(const std::string& text) override {
      MessageBoxA(m_app.m_window, text.c_str(), kAquariumTitle, MB_ICONWARNING | MB_OK);
    }
    void ResizeClient(uint32_t width, uint32_t height) override {
      RECT outer = {0, 0, LONG(width), LONG(height)};
      AdjustWindowRect(&outer, DWORD(GetWindowLongA(m_app.m_window, GWL_STYLE)), FALSE);
      SetWindowPos(m_app.m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      m_app.RememberWindowRects();
    }

   private:
    CAquariumApp& m_app;
  };
  CWindow window(*this);
  const SIZE client = ClientSize();
  SScreenMode mode = {m_fullWidth, m_fullHeight, m_fullBits};
  const GfxResult r = RecoverFromOutOfVideoMemory(m_run.mode, *m_layer, m_list, m_settings, window,
                                                  uint32_t(client.cx), uint32_t(client.cy), &mode);
  m_fullWidth = mode.width;
  m_fullHeight = mode.height;
  m_fullBits = mode.bits;
  return r;
}

// Slot 5: the screen-saver layer's clean-up first (device, render timer, notice, password library).
void CAquariumApp::Shutdown() {
  CVRScreenSaver::Shutdown();
  StopSound();
  if (m_tracks.Changed()) m_tracks.Write();
  m_scene->SetSources(m_programFolder, nullptr);
  m_systemPackage.Close();
}

// Slot 6.
bool CAquariumApp::CheckDevice(const SGfxCaps& caps, uint32_t behavior, GfxFormat) {
  return AquariumAcceptsDevice(caps, behavior);
}

// Slot 7.
GfxResult CAquariumApp::InitScene() {
  if (m_run.mode == Desktop) {
    m_title = kDesktopTitle;
    SetWindowTextA(m_window, kDesktopTitle);
  }
  const SGfxDisplayMode& desktop = m_list.CurrentAdapter().desktopMode;
  const SScreenMode mode = ChooseFullScreenMode(m_settings, m_list.DesktopModeUsable(),
                                                {desktop.Width, desktop.Height, FormatBits(desktop.Format)});
  m_fullWidth = mode.width;
  m_fullHeight = mode.height;
  m_fullBits = mode.bits;
  if (m_startFullScreen) {
    m_renderTimerMs = 0;  // full screen draws whenever the queue is empty
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
  }
  if (!OpenSystemPackage()) {
    m_errorText = "Failed to load System.vmf";
    return GFX_E_FAIL;
  }
  m_scene->SetSources(m_programFolder, &m_systemPackage);
  m_settingsFolder = m_programFolder;
  m_controller = std::make_unique<CSceneController>(m_settings, m_run.mode, *m_sceneHost);
  // The tool bar grows with the screen's resolution, like the status line's font (10 points).
  m_controller->SetDpi(WindowDpi(m_window));
  // Without a sound device the aquarium runs mute; the music may still find its own output.
  m_sounds.Initialise(SoundWindow());
  m_player.Init(SoundWindow(), false);
  m_player.SetNotifyMessage(kMusicEventMessage);
  m_player.SetTrackEndMessage(kNextTrackMessage);
  m_player.SetRepeat(m_settings.repeatSelected != 0);
  PostMessageA(SoundWindow(), kNextTrackMessage, 0, 0);
  return GFX_OK;
}

// Slot 8.
GfxResult CAquariumApp::LoadDeviceResources() {
  m_settings.adapter = uint8_t(m_list.CurrentAdapter().ordinal);
  if (SavesSettings()) {
    if (!(m_savedStyle & WS_CHILD)) SetForegroundWindow(m_window);
    if (FullScreen()) {
      const SD3DModeInfo& mode = m_list.CurrentMode();
      m_settings.bitsPerPixel = uint16_t(FormatBits(mode.format));
      m_settings.screenWidth = uint16_t(mode.width);
      m_settings.screenHeight = uint16_t(mode.height);
    } else if (!(m_savedStyle & WS_CHILD)) {
      SetWindowPos(m_window, m_settings.topmost || Spanning() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  IGfxDevice* device = Device();
  // The texture formats are set up already (m_deviceFormats).
  uint32_t width, height;
  BackBufferSize(&width, &height);
  GfxResult hr = m_scene->Load(device, m_list.CurrentDevice().caps, width, height, m_run.mode, FullScreen());
  if (GfxFailed(hr)) {
    if (!m_scene->Error().empty()) m_errorText = m_scene->Error();
    return hr;
  }
  // The tank was loaded with its fish: the water sound comes with it.
  LoadWaterSound();
  if (m_controller) {
    m_controller->SetClientSize(int(width), int(height));
    m_controller->OnDeviceLoaded();
  }
  return hr;
}

void CAquariumApp::BackBufferSize(uint32_t* width, uint32_t* height) const {
  if (Spanning()) {
    // The scene's own shape is the primary monitor's; the other views are fitted as they are drawn.
    const SPixelRect& primary = Span().views.front().area;
    *width = uint32_t(primary.Width());
    *height = uint32_t(primary.Height());
    return;
  }
  SGfxViewport viewport{};
  Device()->GetViewport(&viewport);
  *width = viewport.Width;
  *height = viewport.Height;
}

// Slot 9.
void CAquariumApp::UnloadDeviceResources() {
  if (SavesSettings() || m_scene->FellBackToDefaultTank()) {
    if (m_run.mode == Windowed) RecordWindowState();
    ::SaveSettings(m_settings, m_windowState);
  }
  m_scene->Unload();
}

// Slot 10.
GfxResult CAquariumApp::RestoreDeviceResources() {
  uint32_t width, height;
  BackBufferSize(&width, &height);
  if (m_controller) m_controller->SetClientSize(int(width), int(height));
  const GfxResult hr = m_scene->Restore(width, height, FullScreen());
  // A new cursor sheet (window or full screen) made a new image; the framework shows it after resets.
  if (IGfxSurface* image = m_scene->Overlay().CursorImage()) {
    m_cursorImage.Share(image);
    m_cursorHotSpot = {0, 0};
  }
  return hr;
}

// Slot 11.
void CAquariumApp::LoseDeviceResources() { m_scene->Lose(); }

// Slot 12. The world's step is the frame-rate governor: it waits for its clock's next tick in 5 ms
// sleeps (a few at most, so that a stalled clock cannot hang the window).
void CAquariumApp::StepScene() {
  m_scene->Step(m_timer.AppTime(), float(m_timer.FrameDelta()));
  for (int i = 0; i < 8 && !m_scene->StepWorld(); ++i) Sleep(5);
}

// Slot 13.
void CAquariumApp::RenderScene() {
  const float frameTime = float(m_timer.FrameDelta());
  const bool wireFrame = m_controller && m_controller->WireFrame();
  const bool viewByView = PresentsViewByView(Span());
  if (Spanning()) {
    RenderOtherMonitors(wireFrame, viewByView);
    // The primary starts the back buffer either way (see PresentsViewByView).
    m_scene->FitView(m_scene->Tank().Width(), m_scene->Tank().Height(), 0, 0);
    SetViewViewport(Span().views.front(), viewByView);
  }
  if (!m_scene->Draw(wireFrame)) return;
  if (m_controller) m_scene->DrawOverlay(*m_controller, frameTime);
  Device()->EndScene();
  if (viewByView) PresentView(Span().views.front());
  // The value message counts down; the status line follows the frame rate once a second.
  if (m_controller) m_controller->AfterFrame(frameTime, m_timer.JustComputedRate());
}

// Every monitor but the primary: its own camera fit, the same tank, no overlay; black when only the
// primary shows the aquarium. At its place in the back buffer, or view by view in its corner, each
// shown at once.
void CAquariumApp::RenderOtherMonitors(bool wireFrame, bool viewByView) {
  IGfxDevice* device = Device();
  if (!viewByView) {
    // What lies outside every monitor stays black too.
    const SMonitorView whole = {{0, 0, Span().window.Width(), Span().window.Height()}, false, false};
    SetViewViewport(whole, false);
    device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }
  const std::vector<SMonitorView>& views = Span().views;
  for (size_t i = 1; i < views.size(); ++i) {
    const SMonitorView& view = views[i];
    SetViewViewport(view, viewByView);
    if (view.drawn) {
      const int32_t x = viewByView ? 0 : view.area.left, y = viewByView ? 0 : view.area.top;
      m_scene->FitView(uint32_t(view.area.Width()), uint32_t(view.area.Height()), x, y);
      if (m_scene->Draw(wireFrame)) device->EndScene();
    } else if (viewByView) {
      device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    if (viewByView) PresentView(view);
  }
}

void CAquariumApp::SetViewViewport(const SMonitorView& view, bool viewByView) {
  const uint32_t x = viewByView ? 0 : uint32_t(view.area.left), y = viewByView ? 0 : uint32_t(view.area.top);
  const SGfxViewport viewport = {x, y, uint32_t(view.area.Width()), uint32_t(view.area.Height()), 0.0f, 1.0f};
  Device()->SetViewport(&viewport);
}

// Slot 14: the accelerator table's commands (the tool bar's buttons go the same way).
void CAquariumApp::OnCommand(uint32_t id) {
  if (m_controller) m_controller->OnCommand(int(id));
}

// Slot 20.
LRESULT CAquariumApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_probeMessage != 0 && message == m_probeMessage) {
    LRESULT answer = 0;
    if (AnswerSoundProbe(unsigned(wParam), &answer)) return answer;
    return LRESULT(AnswerSceneProbe(unsigned(wParam), int64_t(lParam), *m_scene, m_controller.get()));
  }
  switch (message) {
    case WM_CREATE:
      SetTimer(window, kMinuteTimerId, kMinuteTimerMilliseconds, nullptr);
      break;
    case WM_SIZE:
      if (m_run.mode == Windowed && m_sizing && !m_keepingShape && !FullScreen() && wParam == SIZE_RESTORED) KeepShape();
      break;
    case WM_DISPLAYCHANGE:
      // The views cannot follow other monitors without a new device: back to the window.
      if (m_run.mode == Windowed && Spanning() && DisplayChangeEndsSaver(Span(), CurrentMonitorLayout()))
        ToggleFullScreen();
      break;
    case WM_CLOSE:
      // The desktop item goes too, or the desktop would start the aquarium again.
      if (m_run.mode == Desktop && m_parent) SwitchOffDesktopItem(L"Lumareef");
      KillTimer(window, kMinuteTimerId);
      break;
    case WM_ACTIVATEAPP:
      if (!wParam && ClosesWhenDeactivated(m_run.mode, CoversScreen(), m_settings)) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
      }
      // A window over every monitor, above everything, would keep the program switched to out of
      // sight: it steps aside as an exclusive full-screen device does.
      if (!wParam && m_run.mode == Windowed && Spanning()) ShowWindow(window, SW_MINIMIZE);
      m_music.OnActivateApp(wParam != 0, &m_water);
      break;
    case kMusicEventMessage:
      m_player.HandleGraphEvents();
      return 0;
    case kNextTrackMessage:
      m_music.NextTrack();
      return 0;
    case WM_SYSKEYDOWN:
      if (m_run.mode == ScreenSaver) {
        RequestExit();
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      // The screen-saver layer and the framework see the mouse too (exit rule, full-screen pointer).
      OnMouse(message, wParam, lParam);
      break;
    case WM_TIMER:
      if (wParam == kMinuteTimerId) {
        OnMinuteTimer();
        return 0;
      }
      break;
    case WM_ENTERSIZEMOVE:
      m_sizing = true;
      break;
    case WM_EXITSIZEMOVE:
      m_sizing = false;
      break;
    case kCloseRequest:
      // Closed before the sender goes on: a copy starting next (the display control panel's preview
      // right after its full-screen run) must not find this window still there. The screen saver
      // asks for its password first; refused, it goes on.
      if (m_run.mode != ScreenSaver || RequestExit()) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return CVRScreenSaver::HandleMessage(window, message, wParam, lParam);
}

// Slot 21: a process started with a settings file always runs as an ordinary window.
ParsedCommandLine CAquariumApp::ParseCommandLine(const char* commandLine) {
  return ParseCommandLineForWindow(commandLine, m_startedWithSettingsFile);
}

// Slot 22: Windowed mode takes its place, size and full-screen flag from "Window pos".
void CAquariumApp::SetupModeWindow() {
  RECT parent = {};
  if (m_run.mode == Preview) GetClientRect(SwitchWindow(), &parent);
  const ScreenSize screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ApplyModeWindow(SetupModeWindowFor(m_run.mode, m_windowState, {parent.right, parent.bottom}, screen));
  m_spanWhenCreated = m_run.mode == Windowed && m_startFullScreen && WindowSpans(CurrentMonitorLayout());
  if (m_spanWhenCreated) {
    m_startFullScreen = false;
    m_renderTimerMs = kRenderTimerMilliseconds;
  }
}

GfxResult CAquariumApp::CreateWindowAndDevice(HINSTANCE instance) {
  const GfxResult r = CVRScreenSaver::CreateWindowAndDevice(instance);
  if (GfxSucceeded(r) && m_spanWhenCreated) ToggleFullScreen();
  return r;
}

bool CAquariumApp::OpenSystemPackage() {
  return m_systemPackage.IsOpen() || m_systemPackage.Open(m_programFolder + "System", 2);
}

GfxResult CAquariumApp::CreatePreviewDevice(HWND preview, HWND dialog) {
  m_run = ParseCommandLine(GetCommandLineA());
  // The device draws into a hidden window of the preview's size; each frame is copied into the
  // preview itself.
  RECT area = {};
  GetClientRect(preview, &area);
  m_window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, area.right, area.bottom, dialog,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!m_window) return D3DAPPERR_NOWINDOW;
  m_frameTarget = preview;
  m_parent = dialog;
  m_style = WS_CHILD | WS_VISIBLE;
  m_startFullScreen = false;
  m_renderTimerMs = 0;  // the dialog's own timer draws the preview
  m_readBackFrames = true;
  return CVRApplication::CreateWindowAndDevice(GetModuleHandleA(nullptr));
}


void CAquariumApp::KeepShape() {
  const SClientSize before = {m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top};
  const SIZE now = ClientSize();
  const SClientSize shaped = KeepFourThree(before, {int(now.cx), int(now.cy)});
  if (shaped.width != now.cx || shaped.height != now.cy) {
    RECT outer = {0, 0, shaped.width, shaped.height};
    AdjustWindowRect(&outer, DWORD(GetWindowLongA(m_window, GWL_STYLE)), GetMenu(m_window) != nullptr);
    m_keepingShape = true;
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_keepingShape = false;
  }
  PaintFrame();
}

void CAquariumApp::RecordWindowState() {
  m_windowState.saveWindowPosition = 1;
  m_windowState.windowed = CoversScreen() ? 0 : 1;
  // In full screen the window covers the screen; the state keeps the window it came from.
  if (CoversScreen()) return;
  RECT outer = {};
  GetWindowRect(m_window, &outer);
  m_windowState.left = outer.left;
  m_windowState.top = outer.top;
  m_windowState.width = int(ClientSize().cx);
}

// Windowed mode with more than one monitor covers them all, as the screen saver does.
void CAquariumApp::ToggleFullScreen() {
  if (m_run.mode == Desktop && m_parent) return;
  if (!m_layer || !Device()) return;
  GfxResult r;
  SMonitorLayout monitors;
  if (Spanning()) {
    r = EndSpan(SavedWindowOuterRect(), m_settings.topmost != 0);
  } else if (FullScreen()) {
    // Back to the saved window: its style, place and 4:3 client size, before the device resets to it.
    const RECT outer = SavedWindowOuterRect();
    SetWindowLongA(m_window, GWL_STYLE, LONG(m_savedStyle));
    SetWindowPos(m_window, HWND_NOTOPMOST, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    RememberWindowRects();
    r = m_layer->SwitchMode(true, 0, 0, 0);
  } else if (m_run.mode == Windowed && WindowSpans(monitors = CurrentMonitorLayout())) {
    RecordWindowState();
    r = SpanMonitors(std::move(monitors));
  } else {
    RecordWindowState();
    RememberWindowRects();
    uint32_t width = m_settings.screenWidth, height = m_settings.screenHeight, bits = m_settings.bitsPerPixel;
    const SGfxDisplayMode& desktop = m_list.CurrentAdapter().desktopMode;
    if (m_settings.useDesktopResolution) {
      width = desktop.Width;
      height = desktop.Height;
      bits = FormatBits(desktop.Format);
    }
    // A mode the device does not have: 800 x 600 x 16 instead.
    uint32_t w = width, h = height, b = bits;
    m_list.FindFullScreenMode(&w, &h, &b);
    if (w != width || h != height || b != bits) {
      width = kFallbackScreenWidth;
      height = kFallbackScreenHeight;
      bits = kFallbackScreenBits;
    }
    r = m_layer->SwitchMode(false, width, height, bits);
  }
  if (GfxFailed(r)) {
    ReportError(r, ERRKIND_FATAL);
    return;
  }
  if (FullScreen()) DropDeviceSystemCursorAtNextMove();
  SetCursorShown(m_showCursorFullScreen);
  if (!CoversScreen())
    SetWindowPos(m_window, m_settings.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetRenderTimer(CoversScreen() ? 0 : kRenderTimerId, kRenderTimerMilliseconds);
}

RECT CAquariumApp::SavedWindowOuterRect() const {
  RECT outer = {0, 0, m_windowState.width, m_windowState.ClientHeight()};
  AdjustWindowRect(&outer, m_savedStyle, FALSE);
  OffsetRect(&outer, m_windowState.left - outer.left, m_windowState.top - outer.top);
  return outer;
}

bool CAquariumApp::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_controller || m_run.mode == Preview) return false;
  // Over several monitors the tool bar and the tank's clicks are the primary monitor's.
  const SPixelRect origin = Spanning() ? Span().views.front().area : SPixelRect{};
  const int x = GET_X_LPARAM(lParam) - origin.left, y = GET_Y_LPARAM(lParam) - origin.top;
  switch (message) {
    case WM_MOUSEMOVE:
      // With "exit on mouse move" the screen saver's moves are the exit rule's alone.
      if (m_run.mode == ScreenSaver && ExitOnMouseMove()) return false;
      m_controller->OnMouseMove(x, y);
      return true;
    case WM_LBUTTONDOWN:
      // Dragging the tool bar goes on outside the window.
      if (!FullScreen()) SetCapture(m_window);
      m_controller->OnLeftButtonDown(x, y);
      return true;
    case WM_LBUTTONUP:
      if (GetCapture() == m_window) ReleaseCapture();
      m_controller->OnLeftButtonUp();
      return true;
    case WM_RBUTTONDOWN:
      m_controller->OnRightButtonDown(x, y, (wParam & MK_CONTROL) != 0);
      return true;
    default:
      return false;
  }
}

void CAquariumApp::ApplyCursor(bool shown, const SCursorCell& cell) {
  if (!OverlayShownIn(m_run.mode)) return;  // the modes without a pointer of their own
  m_scene->Overlay().ApplyCursor(shown, cell);
  if (IGfxSurface* image = m_scene->Overlay().CursorImage()) {
    m_cursorImage.Share(image);
    m_cursorHotSpot = {0, 0};
  }
  // The framework's pointer state, which it applies again after every reset and WM_SETCURSOR.
  m_showCursorFullScreen = shown;
  SetCursorShown(shown);
  if (Device()) Device()->ShowCursor(shown);
}

void CAquariumApp::GetStatusInfo(SStatusInfo* info) const {
  info->fullScreen = FullScreen();
  if (info->fullScreen) {
    const SD3DModeInfo& mode = m_list.CurrentMode();
    info->modeWidth = mode.width;
    info->modeHeight = mode.height;
    info->modeBits = FormatBits(mode.format);
  }
  if (Device()) BackBufferSize(&info->clientWidth, &info->clientHeight);
  info->desktopFormat = m_list.CurrentAdapter().desktopMode.Format;
  const char* depth = m_layer ? DepthFormatName(m_layer->DepthFormat()) : nullptr;
  info->depthName = depth ? depth : "";
  info->framesPerSecond = m_timer.FramesPerSecond();
}

void CAquariumApp::RelaunchIntoSettings() {
  if (m_run.mode == ScreenSaver) return;
  if (m_run.mode == Desktop && m_parent) {
    // The hosting control ends, and this process with it.
    SwitchOffDesktopItem(L"Lumareef");
  } else {
    // The new copy reads the settings from the registry: they are saved before it starts.
    if (m_run.mode == Windowed) RecordWindowState();
    ::SaveSettings(m_settings, m_windowState);
    if (!RequestExit()) return;
  }
  // The sound goes before the new copy starts: under Wine a DirectSound device released after the
  // process started another one never finishes its release, and this process would not end.
  StopSound();
  Relaunch(kRelaunchSettings);
}

void CAquariumApp::StopSound() {
  m_water.Release();
  m_sounds.Shutdown();
  m_player.Close();
}

void CAquariumApp::SaveSettingsFile() {
  SaveSettingsFileWithDialog(m_window, m_programFolder, m_settingsFolder, m_settings);
}

void CAquariumApp::LoadSettingsFile() {
  if (!LoadSettingsFileFor(m_window)) return;
  SetForegroundWindow(m_window);
  SetFocus(m_window);
}

bool CAquariumApp::LoadSettingsFileFor(HWND owner) {
  if (!LoadSettingsFileWithDialog(owner, m_programFolder, m_settingsFolder, m_settings)) return false;
  RebuildFromSettings();
  // The file may have brought its own track list: the music starts again from it.
  m_music.StopMusic();
  m_music.ReadTrackList();
  PostMessageA(SoundWindow(), kNextTrackMessage, 0, 0);
  return true;
}

std::vector<FishInfo>& CAquariumApp::Catalogue() { return m_catalogue ? *m_catalogue : m_noCatalogue; }

void CAquariumApp::LoadFishIcons() { ::LoadFishIcons(Catalogue(), m_programFolder, m_fishIcons); }

void CAquariumApp::RebuildFromSettings() {
  if (!Device()) return;
  uint32_t width, height;
  BackBufferSize(&width, &height);
  const GfxResult hr = m_scene->ReloadFromSettings(width, height, m_run.mode, FullScreen());
  if (GfxFailed(hr)) {
    if (!m_scene->Error().empty()) m_errorText = m_scene->Error();
    ReportError(hr, ERRKIND_FATAL);
    return;
  }
  LoadWaterSound();
}

void CAquariumApp::LoadWaterSound() {
  m_water.Load(m_systemPackage, m_settings);
  // Loaded while another program is active: it waits for the activation, as the music does.
  if (!m_music.MayPlay()) m_water.SetSoundOff(true, m_settings);
}

bool CAquariumApp::AnswerSoundProbe(unsigned selector, LRESULT* answer) const {
  switch (selector) {
    case PROBE_SOUND_DEVICE: *answer = m_sounds.HasDevice() ? 1 : 0; return true;
    case PROBE_WATER_PLAYING: *answer = m_water.Playing() ? 1 : 0; return true;
    case PROBE_WATER_FROG: *answer = m_water.Loaded() && m_water.Frog() ? 1 : 0; return true;
    case PROBE_MUSIC_STATE: *answer = m_player.State(); return true;
    case PROBE_MUSIC_TRACK: *answer = m_music.CurrentTrack(); return true;
    case PROBE_MUSIC_TRACKS: *answer = m_tracks.Count(); return true;
    case PROBE_MUSIC_OPENED: *answer = m_player.OpenedCount(); return true;
    case PROBE_MUSIC_ENDED: *answer = m_player.EndedCount(); return true;
    default: return false;
  }
}

void CAquariumApp::OnSeenChanged(bool seen) {
  m_music.OnSeenChanged(seen, &m_water);
  // Wine's DirectSound goes on mixing (silence) for a device whose every buffer is stopped, and for
  // the music graph's own output while it is paused, a few per cent of a core: while nobody can see
  // the aquarium and nothing may sound, both are let go, and made again when it shows.
  if (!seen && !m_music.MayPlay() && !m_soundParked) {
    m_soundParked = true;
    m_water.Release();
    m_sounds.Shutdown();
    m_music.ParkMusic();
  } else if (seen && m_soundParked) {
    m_soundParked = false;
    m_sounds.Initialise(SoundWindow());
    LoadWaterSound();
    m_music.UnparkMusic();
  }
}

// The random-fish renewal: a minimised window counts the minutes but draws nothing new.
void CAquariumApp::OnMinuteTimer() { m_scene->OnMinuteTimer(m_run.mode, IsIconic(m_window) != 0); }
