#pragma once
// The running aquarium as the interaction tests drive it: started from a fresh settings key, asked
// for its figures with the "Lumareef Scene Probe" message, given keys and clicks, closed so that it
// saves; and the picture measures the tests compare screenshots with. Every wait is bounded.
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace interaction {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = 0x8005;  // WM_APP+5: close, saving the settings in Windowed mode
const DWORD kStartTimeout = 60000;  // a loaded machine starts Wine processes slowly
const DWORD kReactTimeout = 10000;  // a key or click shows its effect within this
const int kWidth = 640;
const int kHeight = 480;

// Four record bytes as one registry word: the lowest byte holds the lowest offset.
constexpr DWORD Pack(unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
  return DWORD(b0 | (b1 << 8) | (b2 << 16) | (b3 << 24));
}
constexpr unsigned ByteOf(DWORD word, int index) { return (word >> (8 * index)) & 0xFF; }
constexpr DWORD WithByte(DWORD word, int index, unsigned value) {
  return (word & ~(DWORD(0xFF) << (8 * index))) | (DWORD(value & 0xFF) << (8 * index));
}

inline ULONGLONG Now() { return GetTickCount64(); }

template <class Condition>
inline bool WaitUntil(Condition condition, DWORD milliseconds) {
  const ULONGLONG deadline = Now() + milliseconds;
  for (;;) {
    if (condition()) return true;
    if (Now() >= deadline) return false;
    Sleep(50);
  }
}

// --- Pictures -------------------------------------------------------------------------------------

struct SRect {
  int left, top, right, bottom;
};

inline int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Share of the rectangle's pixels that turned bluer (blue minus red up by more than 12): a blue veil
// laid over the scene turns nearly all of them, text and moving fish only some.
inline double BluerShare(const e2e::CImage& before, const e2e::CImage& after, SRect r) {
  int bluer = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t a = before.At(x, y), b = after.At(x, y);
      if ((Channel(b, 0) - Channel(b, 16)) - (Channel(a, 0) - Channel(a, 16)) > 12) ++bluer;
    }
  return double(bluer) / double((r.right - r.left) * (r.bottom - r.top));
}

// Share of the rectangle's pixels that differ by more than 40 in some channel.
inline double ChangedShare(const e2e::CImage& a, const e2e::CImage& b, SRect r) {
  int changed = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      for (int shift : {0, 8, 16})
        if (std::abs(Channel(a.At(x, y), shift) - Channel(b.At(x, y), shift)) > 40) {
          ++changed;
          break;
        }
  return double(changed) / double((r.right - r.left) * (r.bottom - r.top));
}

// Share of the frame that is (nearly) black: the cleared target between the lines of a wire frame.
inline double DarkShare(const e2e::CImage& image) {
  size_t dark = 0;
  for (uint32_t pixel : image.pixels)
    if (Channel(pixel, 0) < 24 && Channel(pixel, 8) < 24 && Channel(pixel, 16) < 24) ++dark;
  return image.pixels.empty() ? 0 : double(dark) / double(image.pixels.size());
}

// --- The running program --------------------------------------------------------------------------

// The registry values a test starts from (written into a fresh settings key), by name.
using SValues = std::vector<std::pair<std::string, DWORD>>;

// For the pictures, a scene where only the water surfaces move: lights locked (byte 14), no bubbles
// (amount 0), no fish.
inline SValues StillScene() {
  SValues values = {{"Lights", Pack(20, 0, 1, 0)}, {"Bubbles", Pack(50, 1, 0, 0)}};
  for (int i = 0; i < 15; ++i) values.push_back({(i < 10 ? "Fish0" : "Fish") + std::to_string(i), 0});
  return values;
}

class CRunningAquarium {
 public:
  // A 640 x 480 window at (10, 20) from the given settings, or another run mode by its command line;
  // true once it presents frames.
  bool Start(const SValues& values, const std::string& arguments = "-r Launch") {
    bool written = e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey) &&
                   e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", m_windowPos);
    for (const auto& [name, value] : values)
      written = written && e2e::WriteDword(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), value);
    if (!written) return false;
    m_id = m_processes.Start(e2e::ProgramFile(), arguments);
    if (m_id == 0) return false;
    m_window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, m_id);
    if (!m_window) return false;
    // Loaded, restored and drawing: a few frames on the 30 ms timer.
    return WaitUntil([&] { return Frames() >= 3; }, kStartTimeout);
  }

  HWND Window() const { return m_window; }
  // "Window pos" for the next Start; windowed 0 starts Windowed mode in full screen.
  void SetWindowPos(const std::string& text) { m_windowPos = text; }

  LRESULT Frames() const {
    static const UINT message = RegisterWindowMessageA("Lumareef Frames Presented");
    LRESULT frames = -1;
    return e2e::Send(m_window, message, 0, 0, 5000, &frames) ? frames : -1;
  }

  // -2 when the window did not answer.
  LRESULT Probe(ESceneProbe which, LPARAM index = 0) const {
    static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
    LRESULT value = -2;
    return e2e::Send(m_window, message, WPARAM(which), index, 5000, &value) ? value : -2;
  }

  bool WaitForProbe(ESceneProbe which, LRESULT value, DWORD milliseconds = kReactTimeout) const {
    return WaitUntil([&] { return Probe(which) == value; }, milliseconds);
  }

  // A key through the window's queue: the message loop's accelerators turn it into its command.
  bool Key(UINT virtualKey) const { return e2e::PostKey(m_window, virtualKey); }

  // Ctrl with a key, as real input to the foreground window: accelerators read the modifier from
  // the keyboard state, which only real input changes.
  bool CtrlKey(UINT virtualKey) const {
    if (!e2e::BringToForeground(m_window)) return false;
    INPUT inputs[4] = {};
    for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = VK_CONTROL;
    inputs[1].ki.wVk = WORD(virtualKey);
    inputs[2].ki.wVk = WORD(virtualKey);
    inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
    inputs[3].ki.wVk = VK_CONTROL;
    inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(4, inputs, sizeof(INPUT)) == 4;
  }

  bool MoveMouse(int x, int y) const { return e2e::Post(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

  bool Click(int x, int y) const {
    return MoveMouse(x, y) && e2e::Post(m_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)) &&
           e2e::Post(m_window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  bool Capture(e2e::CImage* image, const std::string& name) const {
    if (!e2e::CaptureWindow(m_window, image)) return false;
    e2e::SaveBmp(*image, e2e::OutputFolder() + "interaction-" + name + ".bmp");
    return image->width == kWidth && image->height == kHeight;
  }

  // The close request posted behind everything already posted, so the keys are handled first; true
  // when the program ended with exit code 0 (the settings are saved by then).
  bool Close() { return e2e::Post(m_window, kCloseRequest) && WaitForExit(); }

  // True when the program ended by itself with exit code 0 within 20 seconds.
  bool WaitForExit() {
    DWORD exitCode = 1;
    return m_processes.WaitForExit(m_id, 20000, &exitCode) && exitCode == 0;
  }
  bool IsRunning() { return m_processes.IsRunning(m_id); }

 private:
  e2e::CProcesses m_processes;
  DWORD m_id = 0;
  HWND m_window = nullptr;
  std::string m_windowPos = "10 20 640 1";
};

class InteractionE2e : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(e2e::CloseAllWindows(kAquariumClass, nullptr, 10000)); }
  CRunningAquarium m_app;
};

}  // namespace interaction
