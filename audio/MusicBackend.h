#pragma once
// What the music control needs from the media back end: open a file and play it, pause, close, set
// the volume in hundredths of a decibel, repeat the file when it ends, and tell and set the place. DirectShow implements it
// on Windows (CMusicPlayer); tests use a fake. The back end reports a track's end by posting the
// track-end message, which the program turns into CMusicControl::NextTrack.
#include <cstdint>
#include <string>

enum EMusicState { MUSIC_STOPPED = 0, MUSIC_PAUSED = 1, MUSIC_RUNNING = 2, MUSIC_CLOSED = 3 };

class IMusicBackend {
 public:
  virtual ~IMusicBackend() = default;
  // Closes what was open, then opens the file and starts it; false when it cannot be played.
  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  // Running: pause; paused or stopped: run.
  virtual void TogglePause() = 0;
  virtual EMusicState State() const = 0;
  virtual void SetVolume(int32_t hundredthsOfDecibel) = 0;
  // Restart the same file when it ends instead of reporting its end.
  virtual void SetRepeat(bool repeat) = 0;
  // Where the open file plays, in 100-ns units (0 without one), and a move there.
  virtual int64_t CurrentPosition() const = 0;
  virtual void SeekTo(int64_t position) = 0;
};
