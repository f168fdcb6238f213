#pragma once
// CMusicPlayer: one music file at a time through a DirectShow filter graph built for it. Graph events
// come to the owner window as the notify message (the program uses WM_APP+2), and the end of a track
// is posted as the track-end message (WM_APP+3) unless the repeat flag restarts it. Audio files are
// what it is for; a video file's sound plays and its picture is left out.
#include "audio/MusicBackend.h"

#include <windows.h>

#include <cstdint>
#include <string>

struct IGraphBuilder;
struct IMediaControl;
struct IMediaEventEx;
struct IMediaSeeking;
struct IBasicAudio;

class CMusicPlayer final : public IMusicBackend {
 public:
  CMusicPlayer() = default;
  ~CMusicPlayer() override;
  CMusicPlayer(const CMusicPlayer&) = delete;
  CMusicPlayer& operator=(const CMusicPlayer&) = delete;

  // Remembers the owner window; with the flag also initialises COM (and uninitialises it at the end).
  bool Init(HWND window, bool initialiseCom);
  void SetNotifyMessage(UINT message) { m_notifyMessage = message; }
  void SetTrackEndMessage(UINT message) { m_trackEndMessage = message; }

  bool Open(const std::string& path) override;
  void Close() override;
  void TogglePause() override;
  EMusicState State() const override { return m_state; }
  void SetVolume(int32_t hundredthsOfDecibel) override;
  void SetRepeat(bool repeat) override { m_repeat = repeat; }
  bool Repeat() const { return m_repeat; }

  // The result of the last Open (0 = success).
  HRESULT LastOpenResult() const { return m_lastOpenResult; }
  // 100-ns units; 0 without a graph or when the query fails.
  int64_t CurrentPosition() const override;
  void SeekTo(int64_t position) override;
  int64_t Duration() const { return m_duration; }
  bool AudioOnly() const { return m_audioOnly; }
  // Tracks opened and track ends reported since the start (figures for the scene probe).
  int OpenedCount() const { return m_openedCount; }
  int EndedCount() const { return m_endedCount; }
  int RepeatCount() const { return m_repeatCount; }

  // The notify message: fetches every waiting event; at "complete" restarts (repeat) or posts the
  // track-end message.
  void HandleGraphEvents();
  // For the owner window's procedure: the notify message runs HandleGraphEvents.
  void ForwardWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // A separate graph only to read the file's length; VFW_E_NOT_FOUND for a missing path.
  static HRESULT Probe(const std::string& path, int64_t* duration);

 private:
  HRESULT OpenGraph(const std::string& path);

  HWND m_window = nullptr;
  UINT m_notifyMessage = 0x040D;
  UINT m_trackEndMessage = 0;
  EMusicState m_state = MUSIC_CLOSED;
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEventEx* m_events = nullptr;
  IMediaSeeking* m_seeking = nullptr;
  IBasicAudio* m_audio = nullptr;
  bool m_audioOnly = true;
  bool m_repeat = false;
  bool m_ownsCom = false;
  HRESULT m_lastOpenResult = 0;
  int64_t m_duration = 0;
  int m_openedCount = 0, m_endedCount = 0, m_repeatCount = 0;
};
