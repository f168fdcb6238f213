/*
 * Plays one file at a time through a DirectShow graph and turns the graph's completion event into
 * a restart, a posted message or a paused rewind. Open builds and starts the graph through
 * OpenGraph, and Close takes it down again, also when building stopped halfway. The graph signals
 * the owner window, whose messages reach HandleGraphEvents by way of ForwardWindowMessage. Init
 * comes before Open, because the graph is given the window as it is built and COM must be running
 * by then. Probe uses a graph of its own and leaves the player's state alone.
 */
#include "audio/MusicPlayer_win.h"

#include "audio/Volume.h"

#include <dshow.h>

#include <vector>

namespace {

template <class T>
void ReleaseInterface(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}

// The path in the ANSI code page as DirectShow's wide string.
std::vector<wchar_t> WidePath(const std::string& path) {
  // Length -1 makes the count include the terminating zero: "a.mp3" gives 6. A failed conversion
  // gives 0, and the result is then an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(size_t(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), n);
  return wide;
}

bool FileOpens(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CMusicPlayer::~CMusicPlayer() {
  // The interfaces must be released before COM is uninitialised.
  Close();
  if (m_ownsCom) CoUninitialize();
}

bool CMusicPlayer::Init(HWND window, bool initialiseCom) {
  m_window = window;
  // A repeated Init must not initialise COM twice, since the destructor undoes it only once.
  if (initialiseCom && !m_ownsCom) m_ownsCom = SUCCEEDED(CoInitialize(nullptr));
  return true;
}

bool CMusicPlayer::Open(const std::string& path) {
  const HRESULT hr = OpenGraph(path);
  if (FAILED(hr)) {
    Close();
    // Stored after Close, which resets the result to 0.
    m_lastOpenResult = hr;
    return false;
  }
  m_lastOpenResult = hr;
  ++m_openedCount;
  return true;
}

HRESULT CMusicPlayer::OpenGraph(const std::string& path) {
  std::vector<wchar_t> wide = WidePath(path);
  if (m_state != MUSIC_CLOSED) Close();
  // From here a failure returns with whatever was already obtained still held; Open then calls
  // Close, which releases it.
  m_state = MUSIC_STOPPED;
  if (!FileOpens(path)) return VFW_E_NOT_FOUND;

  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_graph));
  if (FAILED(hr)) return hr;
  // Decoding and output run on the graph's own threads; RenderFile only builds the chain.
  hr = m_graph->RenderFile(wide.data(), nullptr);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control)))) return hr;
  if (FAILED(hr = m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_events)))) return hr;
  if (FAILED(hr = m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking)))) return hr;
  if (FAILED(hr = m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio)))) return hr;

  // A file with a picture: its sound plays and the picture stays hidden. The aquarium's window is
  // the 3D device's, and a video window over it would fight the device for the client area.
  m_audioOnly = true;
  IVideoWindow* video = nullptr;
  if (SUCCEEDED(m_graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video))) && video) {
    long visible = 0;
    // The graph offers IVideoWindow for sound files too; E_NOINTERFACE from this call is what
    // shows that there is no picture.
    if (video->get_Visible(&visible) != E_NOINTERFACE) {
      m_audioOnly = false;
      video->put_AutoShow(OAFALSE);
      video->put_Visible(OAFALSE);
    }
    video->Release();
  }

  // Set before Run, so that events are announced from the start of playback.
  m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_window), long(m_notifyMessage), 0);
  if (m_seeking->IsFormatSupported(&TIME_FORMAT_MEDIA_TIME) == S_OK) {
    m_seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    LONGLONG duration = 0;
    // In 100-ns units, so three minutes are 1,800,000,000; it stays 0 when the length can't be
    // had.
    if (SUCCEEDED(m_seeking->GetDuration(&duration))) m_duration = duration;
  }
  if (FAILED(hr = m_control->Run())) return hr;
  m_state = MUSIC_RUNNING;
  return S_OK;
}

void CMusicPlayer::Close() {
  m_duration = 0;
  m_lastOpenResult = 0;
  m_audioOnly = true;
  // Each pointer is tested, so Close also works on a half-built graph or a second time. Playback
  // and notices end before the interfaces go.
  if (m_control) m_control->Stop();
  if (m_events) m_events->SetNotifyWindow(0, 0, 0);
  ReleaseInterface(m_audio);
  ReleaseInterface(m_seeking);
  ReleaseInterface(m_events);
  ReleaseInterface(m_control);
  ReleaseInterface(m_graph);
  m_state = MUSIC_CLOSED;
}

void CMusicPlayer::TogglePause() {
  if (!m_control) return;
  if (m_state == MUSIC_RUNNING) {
    m_control->Pause();
    m_state = MUSIC_PAUSED;
  } else {
    // A stopped graph starts here as well as a paused one.
    m_control->Run();
    m_state = MUSIC_RUNNING;
  }
}

void CMusicPlayer::SetVolume(int32_t hundredthsOfDecibel) {
  if (m_graph && m_audio) m_audio->put_Volume(long(ClampAttenuation(hundredthsOfDecibel)));
}

int64_t CMusicPlayer::CurrentPosition() const {
  LONGLONG position = 0;
  if (!m_seeking || FAILED(m_seeking->GetCurrentPosition(&position))) return 0;
  return position;
}

void CMusicPlayer::SeekTo(int64_t position) {
  LONGLONG at = position;
  if (m_seeking) m_seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void CMusicPlayer::HandleGraphEvents() {
  if (!m_events) return;
  long code = 0;
  LONG_PTR first = 0, second = 0;
  // The graph may be closed by what a handler does; the loop then ends with the interface gone.
  while (m_events && m_events->GetEvent(&code, &first, &second, 0) == S_OK) {
    // Every event fetched must have its parameters freed, including those skipped below.
    m_events->FreeEventParams(code, first, second);
    if (code != EC_COMPLETE) continue;
    if (m_repeat) {
      ++m_repeatCount;
      // The graph is still running after completion, so moving back to 0 is enough to play again.
      LONGLONG start = 0;
      if (!m_seeking ||
          FAILED(m_seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning))) {
        m_control->Stop();
        m_control->Run();
      }
    } else if (m_trackEndMessage) {
      ++m_endedCount;
      // Posted rather than sent, so whatever the window does about it, such as opening another
      // file, happens after this loop.
      PostMessageA(m_window, m_trackEndMessage, 0, 0);
    } else {
      // With neither repeat nor a track-end message, the track waits paused at its start, and
      // TogglePause plays it again.
      LONGLONG start = 0;
      m_control->Stop();
      if (m_seeking) m_seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
      m_control->Pause();
      m_state = MUSIC_PAUSED;
    }
  }
}

void CMusicPlayer::ForwardWindowMessage(HWND window, UINT message, WPARAM, LPARAM) {
  if (window == m_window && message == m_notifyMessage) HandleGraphEvents();
}

HRESULT CMusicPlayer::Probe(const std::string& path, int64_t* duration) {
  *duration = 0;
  if (!FileOpens(path)) return VFW_E_NOT_FOUND;
  std::vector<wchar_t> wide = WidePath(path);
  IGraphBuilder* graph = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph));
  if (FAILED(hr)) return hr;
  IMediaSeeking* seeking = nullptr;
  hr = graph->RenderFile(wide.data(), nullptr);
  // Each step runs only if the one before succeeded, so the duration stays 0 on any failure while
  // both interfaces are still released. The graph is never run, so nothing is heard.
  if (SUCCEEDED(hr)) hr = graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
  if (SUCCEEDED(hr)) hr = seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  LONGLONG length = 0;
  if (SUCCEEDED(hr)) hr = seeking->GetDuration(&length);
  if (SUCCEEDED(hr)) *duration = length;
  ReleaseInterface(seeking);
  ReleaseInterface(graph);
  return hr;
}
