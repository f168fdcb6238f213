// The running aquarium driven the way a person drives it: the keys of its command table, the pop-up
// tool bar, clicks with the hand and the feed tool, and the settings those keys change as the
// registry holds them once the window has closed. Figures of the running scene come from the
// "Lumareef Scene Probe" message; every wait is bounded.
#include "Harness.h"
#include "app/SceneProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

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

ULONGLONG Now() { return GetTickCount64(); }

template <class Condition>
bool WaitUntil(Condition condition, DWORD milliseconds) {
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

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Share of the rectangle's pixels that turned bluer (blue minus red up by more than 12): a blue veil
// laid over the scene turns nearly all of them, text and moving fish only some.
double BluerShare(const e2e::CImage& before, const e2e::CImage& after, SRect r) {
  int bluer = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t a = before.At(x, y), b = after.At(x, y);
      if ((Channel(b, 0) - Channel(b, 16)) - (Channel(a, 0) - Channel(a, 16)) > 12) ++bluer;
    }
  return double(bluer) / double((r.right - r.left) * (r.bottom - r.top));
}

// Share of the rectangle's pixels that differ by more than 40 in some channel.
double ChangedShare(const e2e::CImage& a, const e2e::CImage& b, SRect r) {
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
double DarkShare(const e2e::CImage& image) {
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
SValues StillScene() {
  SValues values = {{"Lights", Pack(20, 0, 1, 0)}, {"Bubbles", Pack(50, 1, 0, 0)}};
  for (int i = 0; i < 15; ++i) values.push_back({(i < 10 ? "Fish0" : "Fish") + std::to_string(i), 0});
  return values;
}

class CAquarium {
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
  CAquarium m_app;
};

// --- Overlay keys ---------------------------------------------------------------------------------

struct SOverlayCase {
  const char* name;
  UINT key;
  ESceneProbe probe;
  // Whether the picture with the overlay on shows it, against the picture with it off.
  bool (*shows)(const e2e::CImage& off, const e2e::CImage& on, std::string* why);
};

// Text is drawn yellow (0xFFFFFF00); the status line sits in the top-left corner, where the scene
// (water surface, background) has no saturated yellow of its own.
int YellowPixels(const e2e::CImage& image, SRect r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = image.At(x, y);
      if (Channel(p, 16) > 200 && Channel(p, 8) > 200 && Channel(p, 0) < 80) ++n;
    }
  return n;
}

bool StatusLineShows(const e2e::CImage& off, const e2e::CImage& on, std::string* why) {
  const SRect corner = {0, 0, 200, 22};
  const int before = YellowPixels(off, corner), after = YellowPixels(on, corner);
  *why = "yellow pixels top left " + std::to_string(before) + " then " + std::to_string(after);
  return after > before + 150;
}

// The help text lies on a quarter-opaque blue background in the middle of the window.
bool HelpTextShows(const e2e::CImage& off, const e2e::CImage& on, std::string* why) {
  const double share = BluerShare(off, on, {kWidth / 2 - 100, kHeight / 2 - 100, kWidth / 2 + 100, kHeight / 2 + 100});
  *why = "share of the centre turned bluer " + std::to_string(share);
  return share > 0.4;
}

// Lines on black instead of the textured scene.
bool WireFrameShows(const e2e::CImage& off, const e2e::CImage& on, std::string* why) {
  const double solid = DarkShare(off), wire = DarkShare(on);
  *why = "dark share solid " + std::to_string(solid) + ", wire frame " + std::to_string(wire);
  return solid < 0.1 && wire > 0.3;
}

const SOverlayCase kOverlayCases[] = {
    {"S status line", 'S', PROBE_STATUS_VISIBLE, StatusLineShows},
    {"F1 help text", VK_F1, PROBE_HELP_SHOWN, HelpTextShows},
    {"W wire frame", 'W', PROBE_WIRE_FRAME, WireFrameShows},
};

TEST_F(InteractionE2e, OverlayKeysShowAndHideWhatTheyName) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  for (const SOverlayCase& c : kOverlayCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_app.Probe(c.probe), 0) << "off at start";
    e2e::CImage off, on, offAgain;
    ASSERT_TRUE(m_app.Capture(&off, std::string(c.name) + "-off"));
    ASSERT_TRUE(m_app.Key(c.key));
    ASSERT_TRUE(m_app.WaitForProbe(c.probe, 1)) << "the key switches it on";
    // Two frames later the picture holds it.
    const LRESULT frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout));
    ASSERT_TRUE(m_app.Capture(&on, std::string(c.name) + "-on"));
    std::string why;
    EXPECT_TRUE(c.shows(off, on, &why)) << why;

    ASSERT_TRUE(m_app.Key(c.key));
    ASSERT_TRUE(m_app.WaitForProbe(c.probe, 0)) << "the key again switches it off";
    const LRESULT later = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= later + 2; }, kReactTimeout));
    ASSERT_TRUE(m_app.Capture(&offAgain, std::string(c.name) + "-off-again"));
    EXPECT_FALSE(c.shows(off, offAgain, &why)) << "gone again: " << why;
  }
  EXPECT_TRUE(m_app.Close());
}

// The overlay stays solid in wire-frame mode, and S ends a running value message at once.
TEST_F(InteractionE2e, StatusLineOverWireFrameAndOverValueMessages) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  e2e::CImage plain, wire;
  ASSERT_TRUE(m_app.Capture(&plain, "plain"));
  ASSERT_TRUE(m_app.Key('W'));
  ASSERT_TRUE(m_app.Key('S'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_WIRE_FRAME, 1));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1));
  const LRESULT frames = m_app.Frames();
  ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout));
  ASSERT_TRUE(m_app.Capture(&wire, "wire-status"));
  std::string why;
  EXPECT_TRUE(StatusLineShows(plain, wire, &why)) << "solid text over the lines: " << why;
  ASSERT_TRUE(m_app.Key('S'));
  ASSERT_TRUE(m_app.Key('W'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_WIRE_FRAME, 0));

  // Ctrl+A shows the amount for five seconds; S and S again stop it well before.
  ASSERT_TRUE(m_app.CtrlKey('A'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1));
  const ULONGLONG shown = Now();
  ASSERT_TRUE(m_app.Key('S'));
  ASSERT_TRUE(m_app.Key('S'));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0, 3000)) << "S stops the value message";
  EXPECT_LT(Now() - shown, 4000u);
  EXPECT_TRUE(m_app.Close());
}

// The height of the help text's blue background, which is centred on the window: twice the run of
// rows below the middle whose central pixels mostly turned bluer (the lower half holds sand and rock,
// which stand still, where the water surfaces above move on their own).
int HelpBoxHeight(const e2e::CImage& off, const e2e::CImage& on) {
  const int cx = on.width / 2, cy = on.height / 2;
  auto veiled = [&](int y) { return BluerShare(off, on, {cx - 60, y, cx + 60, y + 1}) > 0.25; };
  if (!veiled(cy)) return 0;
  int bottom = cy;
  while (bottom + 1 < on.height && veiled(bottom + 1)) ++bottom;
  return 2 * (bottom - cy) + 1;
}

// The help text holds the lines of the mode: in a window the F1 line with the mode and 25 key lines,
// in the screen saver five key lines fewer (no settings files, full-screen switch, random-fish setup,
// topmost or settings). Compared as text heights (box less its two 15-pixel margins) of one font.
TEST_F(InteractionE2e, HelpTextHoldsTheLinesOfTheMode) {
  struct Mode {
    const char* arguments;
    int lines;
    int textHeight = 0;
  };
  Mode modes[] = {{"-r Launch", 26}, {"/s", 21}};
  for (Mode& mode : modes) {
    SCOPED_TRACE(mode.arguments);
    CAquarium app;
    ASSERT_TRUE(app.Start(StillScene(), mode.arguments));
    e2e::CImage off, on;
    ASSERT_TRUE(e2e::CaptureWindow(app.Window(), &off));
    e2e::SaveBmp(off, e2e::OutputFolder() + "interaction-help-" + std::to_string(mode.lines) + "-off.bmp");
    ASSERT_TRUE(app.Key(VK_F1));
    ASSERT_TRUE(app.WaitForProbe(PROBE_HELP_SHOWN, 1));
    const LRESULT frames = app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return app.Frames() >= frames + 2; }, kReactTimeout));
    ASSERT_TRUE(e2e::CaptureWindow(app.Window(), &on));
    e2e::SaveBmp(on, e2e::OutputFolder() + "interaction-help-" + std::to_string(mode.lines) + ".bmp");
    mode.textHeight = HelpBoxHeight(off, on) - 30;
    EXPECT_GT(mode.textHeight, 10 * mode.lines) << "at least ten pixels a line";
    ASSERT_TRUE(app.Key(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit());
  }
  // The screen saver's lines counted in the window's line height: within half a line of 21.
  const double lines = 26.0 * double(modes[1].textHeight) / double(modes[0].textHeight);
  EXPECT_NEAR(lines, 21.0, 0.5) << "text heights " << modes[0].textHeight << " and " << modes[1].textHeight;
}

// A switch between window and full screen while the help is shown places it in the middle of the
// new back buffer.
TEST_F(InteractionE2e, HelpTextMovesToTheMiddleWhenTheScreenChanges) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  struct Step {
    const char* name;
    int width, height;  // of the client area after F
  };
  const Step steps[] = {{"full screen", screenWidth, screenHeight}, {"window again", kWidth, kHeight}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(m_app.Key(VK_F1));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_HELP_SHOWN, 1));
    ASSERT_TRUE(m_app.Key('F'));
    ASSERT_TRUE(WaitUntil(
        [&] {
          RECT client = {};
          GetClientRect(m_app.Window(), &client);
          return client.right == step.width && client.bottom == step.height;
        },
        kReactTimeout));
    LRESULT frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout));
    e2e::CImage on, off;
    ASSERT_TRUE(e2e::CaptureWindow(m_app.Window(), &on));
    e2e::SaveBmp(on, e2e::OutputFolder() + "interaction-help-" + std::to_string(step.width) + ".bmp");
    ASSERT_TRUE(m_app.Key(VK_F1));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_HELP_SHOWN, 0));
    frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout));
    ASSERT_TRUE(e2e::CaptureWindow(m_app.Window(), &off));
    ASSERT_EQ(on.width, step.width);
    ASSERT_EQ(off.width, step.width);
    const int cx = step.width / 2, cy = step.height / 2;
    const double share = BluerShare(off, on, {cx - 100, cy - 100, cx + 100, cy + 100});
    EXPECT_GT(share, 0.4) << "share of the middle under the blue background " << share;
  }
  EXPECT_TRUE(m_app.Close());
}

// Where the bubbles are: between two pictures of a scene without fish and with the lights locked,
// only the bubbles change the pixels below the water surfaces. The centre of those changes across the
// width, and the share of the width they cover.
struct SBubbleSpread {
  double centre = -1;
  double coverage = 0;
};
SBubbleSpread BubbleSpread(const e2e::CImage& a, const e2e::CImage& b) {
  SBubbleSpread spread;
  double sum = 0, weight = 0;
  int covered = 0;
  for (int x = 0; x < a.width; ++x) {
    int changed = 0;
    for (int y = a.height / 4; y < a.height * 7 / 8; ++y)
      for (int shift : {0, 8, 16})
        if (std::abs(Channel(a.At(x, y), shift) - Channel(b.At(x, y), shift)) > 40) {
          ++changed;
          break;
        }
    sum += double(x) * changed;
    weight += changed;
    if (changed > 0) ++covered;
  }
  if (weight > 0) spread.centre = sum / weight;
  spread.coverage = double(covered) / double(a.width);
  return spread;
}

// The arrow keys move the column of bubbles on screen and C spreads it into a curtain.
TEST_F(InteractionE2e, BubbleKeysMoveTheColumnOnScreen) {
  SValues values = StillScene();
  for (auto& [name, value] : values)
    if (name == "Bubbles") value = Pack(50, 1, 100, 0);
  ASSERT_TRUE(m_app.Start(values));
  auto spread = [&](const char* name) {
    e2e::CImage a, b;
    SBubbleSpread result;
    const LRESULT frames = m_app.Frames();
    if (!m_app.Capture(&a, std::string("bubbles-") + name + "-1") ||
        !WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout) ||
        !m_app.Capture(&b, std::string("bubbles-") + name + "-2"))
      return result;
    return BubbleSpread(a, b);
  };
  // Let the stream build up and the old bubbles leave after each change.
  auto settle = [&] {
    const LRESULT frames = m_app.Frames();
    WaitUntil([&] { return m_app.Frames() >= frames + 20; }, 20000);
    Sleep(2000);
  };
  settle();
  const SBubbleSpread middle = spread("middle");
  EXPECT_NEAR(middle.centre, kWidth / 2, kWidth / 8) << "the stream stands in the middle at location 50";
  EXPECT_LT(middle.coverage, 0.5) << "a column, not a curtain";

  for (int i = 0; i < 40; ++i) ASSERT_TRUE(m_app.Key(VK_LEFT));
  settle();
  const SBubbleSpread left = spread("left");
  EXPECT_LT(left.centre, middle.centre - kWidth / 8) << "Left x 40 moves the stream left: " << middle.centre
                                                     << " then " << left.centre;

  ASSERT_TRUE(m_app.Key('C'));
  settle();
  const SBubbleSpread curtain = spread("curtain");
  // Twenty frames after C the new bubbles are still few, but spread over most of the width.
  EXPECT_GT(curtain.coverage, 0.4) << "the curtain spans the width: " << left.coverage << " then " << curtain.coverage;
  EXPECT_GT(curtain.coverage, 2 * left.coverage) << left.coverage << " then " << curtain.coverage;
  EXPECT_TRUE(m_app.Close());
}

// --- Feeding and touching fish --------------------------------------------------------------------

TEST_F(InteractionE2e, FeedToolDropsFoodThatHungryFishEat) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_GT(m_app.Probe(PROBE_FISH), 0) << "the default tank has fish";
  EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), 1) << "the hand tool at start";
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0);
  const LRESULT bittenBefore = m_app.Probe(PROBE_PELLETS_BITTEN);
  ASSERT_GE(bittenBefore, 0);

  // A hand click into open water drops nothing.
  ASSERT_TRUE(m_app.Click(kWidth / 2, kHeight / 3));
  Sleep(500);
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0) << "the hand tool does not feed";

  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2)) << "4 selects the feed tool";
  ASSERT_TRUE(m_app.Click(kWidth / 2, kHeight / 2));
  ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > 0; }, kReactTimeout)) << "the click drops food";
  EXPECT_LE(m_app.Probe(PROBE_PELLETS), 3) << "one click drops at most three pellets";

  // Fish start part-fed and grow hungry; keep some food in the water while waiting for a bite.
  const ULONGLONG deadline = Now() + 60000;
  LRESULT bitten = bittenBefore;
  int clicks = 1;
  while (Now() < deadline) {
    bitten = m_app.Probe(PROBE_PELLETS_BITTEN);
    if (bitten > bittenBefore) break;
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    ASSERT_LE(pellets, 60) << "never more than 60 pellets";
    if (pellets < 6) {
      ASSERT_TRUE(m_app.Click(kWidth / 2 + (clicks % 5 - 2) * 40, kHeight / 2));
      ++clicks;
    }
    Sleep(500);
  }
  EXPECT_GT(bitten, bittenBefore) << "no fish bit a pellet within a minute (" << clicks << " clicks)";
  EXPECT_TRUE(m_app.Close());
}

// Pellets are dropped on the click's ray, so they are drawn where the click was: left after a click on
// the left, right after one on the right (no fish, no bubbles: only the pellets change the sand).
TEST_F(InteractionE2e, FoodAppearsWhereTheClickWas) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  ASSERT_EQ(m_app.Probe(PROBE_FISH), 0);
  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  const SRect left = {100, 200, 220, 300}, right = {kWidth - 220, 200, kWidth - 100, 300};
  struct Drop {
    const char* name;
    SRect at, away;
  };
  const Drop drops[] = {{"left", left, right}, {"right", right, left}};
  bool first = true;
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    e2e::CImage before, after;
    ASSERT_TRUE(m_app.Capture(&before, std::string("food-before-") + d.name));
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    ASSERT_TRUE(m_app.Click((d.at.left + d.at.right) / 2, (d.at.top + d.at.bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > pellets; }, kReactTimeout));
    const LRESULT frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout));
    ASSERT_TRUE(m_app.Capture(&after, std::string("food-after-") + d.name));
    const double at = ChangedShare(before, after, d.at), away = ChangedShare(before, after, d.away);
    EXPECT_GT(at, 0.002) << "changed where clicked " << at << ", on the other side " << away;
    // The pellets of the first drop still sink on the left while the second one is checked.
    if (first) {
      EXPECT_LT(away, 0.001) << "changed where clicked " << at << ", on the other side " << away;
    }
    first = false;
  }
  EXPECT_TRUE(m_app.Close());
}

TEST_F(InteractionE2e, FoodStaysWithinSixtyPellets) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  // Thirty clicks could drop ninety pellets.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(m_app.Click(kWidth / 2 + (i % 7 - 3) * 30, kHeight / 2 + (i % 3 - 1) * 30));
  ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) >= 20; }, kReactTimeout));
  for (int i = 0; i < 10; ++i) {
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    EXPECT_LE(pellets, 60);
    Sleep(100);
  }
  EXPECT_TRUE(m_app.Close());
}

// Clicks on the fish, each at the place the probe gives for it, until one dash more is counted or
// the time is up. Fish swim on between the question and the click, so each fish is tried in turn.
struct SFishClicks {
  int clicks = 0;
  bool dashed = false;
};
SFishClicks ClickFishUntilDash(const CAquarium& app, int width, int height, DWORD milliseconds) {
  SFishClicks result;
  const LRESULT fish = app.Probe(PROBE_FISH), before = app.Probe(PROBE_DASHES);
  const ULONGLONG deadline = Now() + milliseconds;
  while (Now() < deadline && !result.dashed)
    for (LPARAM i = 0; i < fish && !result.dashed; ++i) {
      const LRESULT x = app.Probe(PROBE_FISH_SCREEN_X, i), y = app.Probe(PROBE_FISH_SCREEN_Y, i);
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      if (!app.Click(int(x), int(y))) return result;
      ++result.clicks;
      Sleep(150);
      result.dashed = app.Probe(PROBE_DASHES) > before;
    }
  return result;
}

// The hand tool picks the fish under the click, in a window and in full screen (where the click's
// device coordinates come from the larger back buffer); the feed tool drops food there instead.
TEST_F(InteractionE2e, HandClickOnAFishMakesItDash) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_GT(m_app.Probe(PROBE_FISH), 0);
  SFishClicks window = ClickFishUntilDash(m_app, kWidth, kHeight, 30000);
  EXPECT_GT(window.clicks, 0) << "no fish on screen";
  EXPECT_TRUE(window.dashed) << window.clicks << " clicks on fish in the window, no dash";
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0) << "the hand tool drops no food";

  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(m_app.Key('F'));
  ASSERT_TRUE(WaitUntil(
      [&] {
        RECT client = {};
        GetClientRect(m_app.Window(), &client);
        return client.right == width && client.bottom == height;
      },
      kReactTimeout));
  const LRESULT frames = m_app.Frames();
  ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout));
  SFishClicks fullScreen = ClickFishUntilDash(m_app, width, height, 30000);
  EXPECT_TRUE(fullScreen.dashed) << fullScreen.clicks << " clicks on fish in full screen, no dash";

  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  const LRESULT dashes = m_app.Probe(PROBE_DASHES);
  SFishClicks feeding = ClickFishUntilDash(m_app, width, height, 3000);
  EXPECT_GT(feeding.clicks, 0);
  EXPECT_FALSE(feeding.dashed) << "the feed tool makes no fish dash";
  EXPECT_EQ(m_app.Probe(PROBE_DASHES), dashes);
  EXPECT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > 0; }, kReactTimeout)) << "but drops food";
  EXPECT_TRUE(m_app.Close());
}

// --- The tool bar ---------------------------------------------------------------------------------

struct SToolBarCase {
  const char* name;
  int mouseX, mouseY;  // where the bar is called up
  int clickX, clickY;  // the click on the bar
  LRESULT toolBefore, toolAfter;
  bool barStays;       // the click hit no tool button (the bar's frame, or outside the bar)
};

// Buttons from the bar's centre (cx, cy): hand -94..-50, feed -50..-2, each cy +- 20; the centre is
// kept 114 pixels from the sides and 32 from top and bottom.
const SToolBarCase kToolBarCases[] = {
    {"feed button", 300, 200, 300 - 26, 200, 1, 2, false},
    {"hand button after feed", 300, 200, 300 - 72, 205, 2, 1, false},
    {"feed button of a bar kept off the top-left corner", 10, 10, 114 - 26, 32 + 10, 1, 2, false},
    {"hand button of a bar kept off the bottom-right corner", kWidth - 5, kHeight - 5, kWidth - 114 - 72,
     kHeight - 32 - 10, 2, 1, false},
    {"bar between the buttons", 320, 240, 320 - 72, 240 + 26, 1, 1, true},
    {"right end of the feed button, bar at the left side", 0, 200, 114 - 3, 200 + 19, 1, 2, false},
    {"outside the bar with the feed tool", 320, 240, 320, 240 + 100, 2, 2, true},
    {"left end of the hand button, bar at the left side", 0, 200, 114 - 93, 200 - 19, 2, 1, false},
};

TEST_F(InteractionE2e, EnterShowsTheToolBarAndItsButtonsPickTheTool) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_EQ(m_app.Probe(PROBE_TOOLBAR_VISIBLE), 0);
  for (const SToolBarCase& c : kToolBarCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m_app.Probe(PROBE_TOOL_MODE), c.toolBefore);
    ASSERT_TRUE(m_app.MoveMouse(c.mouseX, c.mouseY));
    ASSERT_TRUE(m_app.Key(VK_RETURN));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1)) << "Enter shows the bar";
    ASSERT_TRUE(m_app.Click(c.clickX, c.clickY));
    if (c.barStays) {
      Sleep(500);
      EXPECT_EQ(m_app.Probe(PROBE_TOOLBAR_VISIBLE), 1) << "no button: the bar stays";
      EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), c.toolAfter);
      ASSERT_TRUE(m_app.Key(VK_RETURN));
      ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0)) << "Enter again hides it";
    } else {
      EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, c.toolAfter)) << "the button picks the tool";
      EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0)) << "and hides the bar";
    }
  }
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0) << "clicks on the bar drop no food";
  EXPECT_TRUE(m_app.Close());
}

TEST_F(InteractionE2e, RightButtonShowsAndHidesTheToolBar) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_TRUE(m_app.MoveMouse(400, 300));
  ASSERT_TRUE(e2e::Post(m_app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(400, 300)));
  ASSERT_TRUE(e2e::Post(m_app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(400, 300)));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  // No context menu of the window's own: it would hold the frames while it is open.
  const LRESULT frames = m_app.Frames();
  EXPECT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout)) << "frames go on";
  EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "a pop-up menu opened";
  ASSERT_TRUE(e2e::Post(m_app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(400, 300)));
  ASSERT_TRUE(e2e::Post(m_app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(400, 300)));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0));
  EXPECT_TRUE(m_app.Close());
}

// The bar is drawn where it was called up: its buttons' strip changes, the same strip elsewhere
// changes only as much as the moving scene changes it.
TEST_F(InteractionE2e, ToolBarIsDrawnAtTheMouse) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  struct Place {
    int x, y;    // the mouse
    int cx, cy;  // the bar's centre
  };
  const Place places[] = {{200, 300, 200, 300}, {kWidth - 20, 20, kWidth - 114, 32}};
  for (const Place& p : places) {
    SCOPED_TRACE("bar at " + std::to_string(p.cx) + ", " + std::to_string(p.cy));
    e2e::CImage off, on;
    ASSERT_TRUE(m_app.Capture(&off, "toolbar-off"));
    ASSERT_TRUE(m_app.MoveMouse(p.x, p.y));
    ASSERT_TRUE(m_app.Key(VK_RETURN));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
    // Fully faded in after a second of frame time.
    const LRESULT frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout));
    Sleep(1000);
    ASSERT_TRUE(m_app.Capture(&on, "toolbar-on"));
    const SRect bar = {p.cx - 100, p.cy - 20, p.cx + 100, p.cy + 20};
    // The same strip mirrored through the window's centre.
    const SRect elsewhere = {kWidth - bar.right, kHeight - bar.bottom, kWidth - bar.left, kHeight - bar.top};
    const double atBar = ChangedShare(off, on, bar), away = ChangedShare(off, on, elsewhere);
    EXPECT_GT(atBar, 0.5) << "changed at the bar " << atBar << ", elsewhere " << away;
    EXPECT_LT(away, atBar / 2) << "changed at the bar " << atBar << ", elsewhere " << away;
    ASSERT_TRUE(m_app.Key(VK_RETURN));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0));
  }
  EXPECT_TRUE(m_app.Close());
}

// The highlight follows the pointer over the buttons; in the screen saver the settings button, which
// does nothing there, is never highlighted.
TEST_F(InteractionE2e, ToolBarHighlightsTheHoveredButton) {
  enum EHover { HAND, FEED, SETTINGS, EXIT, FRAME };
  struct Case {
    const char* arguments;
    EHover first, second;     // where the pointer rests for each picture
    bool changed[4];          // which buttons look different between the two pictures
  };
  const Case cases[] = {
      {"-r Launch", HAND, FEED, {true, true, false, false}},
      {"-r Launch", SETTINGS, FRAME, {false, false, true, false}},
      {"/s", SETTINGS, FRAME, {false, false, false, false}},
      {"/s", EXIT, FRAME, {false, false, false, true}},
  };
  const int from[4] = {-94, -50, -2, 50}, to[4] = {-50, -2, 50, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arguments) + " hovering " + std::to_string(c.first) + " then " +
                 std::to_string(c.second));
    CAquarium app;
    ASSERT_TRUE(app.Start(StillScene(), c.arguments));
    RECT client = {};
    GetClientRect(app.Window(), &client);
    const int cx = client.right / 2, cy = client.bottom / 2;
    auto point = [&](EHover h) {
      // In full screen the pointer is part of the picture, below and right of its hot spot: it rests
      // a little below the middle of the button, and only the buttons' upper halves are compared.
      return h == FRAME ? POINT{cx, cy + 26} : POINT{cx + (from[h] + to[h]) / 2, cy + 4};
    };
    ASSERT_TRUE(app.MoveMouse(cx, cy));
    ASSERT_TRUE(app.Key(VK_RETURN));
    ASSERT_TRUE(app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
    e2e::CImage pictures[2];
    const EHover hovers[2] = {c.first, c.second};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(app.MoveMouse(point(hovers[i]).x, point(hovers[i]).y));
      const LRESULT frames = app.Frames();
      ASSERT_TRUE(WaitUntil([&] { return app.Frames() >= frames + 3; }, kReactTimeout));
      Sleep(1000);  // faded in
      ASSERT_TRUE(e2e::CaptureWindow(app.Window(), &pictures[i]));
      e2e::SaveBmp(pictures[i], e2e::OutputFolder() + "interaction-highlight-" + std::to_string(i) + ".bmp");
    }
    for (int b = 0; b < 4; ++b) {
      const double share = ChangedShare(pictures[0], pictures[1], {cx + from[b] + 4, cy - 18, cx + to[b] - 4, cy});
      if (c.changed[b])
        EXPECT_GT(share, 0.2) << "button " << b << " changed " << share;
      else
        EXPECT_LT(share, 0.05) << "button " << b << " changed " << share;
    }
    EXPECT_EQ(app.Probe(PROBE_TOOLBAR_VISIBLE), 1) << "moving over the bar keeps it";
    ASSERT_TRUE(app.Key(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit());
  }
}

// Dragging the bar by its frame moves it: the buttons are then where the bar went, not where it was.
TEST_F(InteractionE2e, DraggingTheToolBarMovesItsButtons) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_TRUE(m_app.MoveMouse(320, 240));
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  // Below the hand button, inside the frame: the bar follows the pointer until the button is up.
  const HWND w = m_app.Window();
  ASSERT_TRUE(e2e::Post(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(320 - 72, 240 + 26)));
  ASSERT_TRUE(e2e::Post(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(320, 300)));
  ASSERT_TRUE(e2e::Post(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(360, 330)));
  ASSERT_TRUE(e2e::Post(w, WM_LBUTTONUP, 0, MAKELPARAM(360, 330)));
  Sleep(300);
  EXPECT_EQ(m_app.Probe(PROBE_TOOLBAR_VISIBLE), 1) << "dragging keeps the bar up";
  EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), 1) << "dragging picks no tool";
  // The feed button of the bar centred on (360, 330); that point is far outside the old bar.
  ASSERT_TRUE(m_app.Click(360 - 26, 330));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2)) << "the feed button moved with the bar";
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0));
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0);
  EXPECT_TRUE(m_app.Close());
}

// The tool keys pick their tool and put the bar away.
TEST_F(InteractionE2e, ToolKeysHideTheToolBar) {
  struct Case {
    UINT key;
    LRESULT tool;
  };
  const Case cases[] = {{'4', 2}, {'1', 1}, {'4', 2}, {'2', 1}, {'4', 2}, {'3', 1}};
  ASSERT_TRUE(m_app.Start({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + char(c.key));
    ASSERT_TRUE(m_app.MoveMouse(300, 300));
    ASSERT_TRUE(m_app.Key(VK_RETURN));
    ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
    ASSERT_TRUE(m_app.Key(c.key));
    EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0)) << "the key hides the bar";
    EXPECT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, c.tool));
  }
  EXPECT_TRUE(m_app.Close());
}

// The exit button ends the program like Esc, saving the settings on the way.
TEST_F(InteractionE2e, ExitButtonOfTheToolBarEndsTheProgram) {
  ASSERT_TRUE(m_app.Start({{"Bubbles", Pack(50, 1, 50, 0)}}));
  ASSERT_TRUE(m_app.Key(VK_LEFT));
  ASSERT_TRUE(m_app.MoveMouse(320, 240));
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  ASSERT_TRUE(m_app.Click(320 + 75, 240));
  ASSERT_TRUE(m_app.WaitForExit()) << "the exit button closes the window";
  DWORD bubbles = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", &bubbles));
  EXPECT_EQ(ByteOf(bubbles, 0), 49u) << "the location moved by Left is saved";
}

// The pointer hides itself after five seconds without a mouse move, unless the bar is up; with "hide
// cursor" set a move does not bring it back.
TEST_F(InteractionE2e, PointerHidesWhenIdle) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_TRUE(m_app.MoveMouse(200, 200));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 1)) << "a move shows the pointer";
  const ULONGLONG moved = Now();
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 0, 30000)) << "the idle pointer hides";
  EXPECT_GE(Now() - moved, 4000u) << "not before five seconds of frames";
  ASSERT_TRUE(m_app.MoveMouse(210, 200));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 1)) << "the next move shows it again";

  // The bar keeps the pointer up however long it stays.
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  Sleep(7000);
  EXPECT_EQ(m_app.Probe(PROBE_CURSOR_SHOWN), 1) << "shown while the bar is up";
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0));

  // "hide cursor": moves leave it hidden.
  ASSERT_TRUE(m_app.Key('H'));
  ASSERT_TRUE(m_app.MoveMouse(220, 210));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 0)) << "H hides the pointer";
  ASSERT_TRUE(m_app.MoveMouse(230, 220));
  Sleep(500);
  EXPECT_EQ(m_app.Probe(PROBE_CURSOR_SHOWN), 0) << "moves keep it hidden";
  // The bar brings it back while it is up and takes it away with it.
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 1)) << "shown with the bar although hidden";
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 0));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 0)) << "hidden again with the bar";
  // A hand key switches "hide cursor" off again.
  ASSERT_TRUE(m_app.Key('2'));
  ASSERT_TRUE(m_app.MoveMouse(240, 220));
  EXPECT_TRUE(m_app.WaitForProbe(PROBE_CURSOR_SHOWN, 1)) << "2 brings the pointer back";
  EXPECT_TRUE(m_app.Close());
}

// F2 and Ctrl+R open their dialogs in a window: a full-screen aquarium first goes back to its window.
TEST_F(InteractionE2e, DialogKeysLeaveFullScreenFirst) {
  struct Case {
    const char* name;
    UINT key;
    bool ctrl;
    bool dialog;  // the random-fish dialog does not exist yet; the switch to the window does
  };
  const Case cases[] = {{"F2", VK_F2, false, true}, {"Ctrl+R", 'R', true, false}};
  ASSERT_TRUE(m_app.Start({}));
  const DWORD id = e2e::WindowProcessId(m_app.Window());
  auto clientIs = [&](int width, int height) {
    return WaitUntil(
        [&] {
          RECT client = {};
          GetClientRect(m_app.Window(), &client);
          return client.right == width && client.bottom == height;
        },
        kReactTimeout);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_app.Key('F'));
    ASSERT_TRUE(clientIs(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    ASSERT_TRUE(c.ctrl ? m_app.CtrlKey(c.key) : m_app.Key(c.key));
    EXPECT_TRUE(clientIs(kWidth, kHeight)) << "back in the window";
    if (c.dialog) {
      HWND dialog = e2e::WaitForWindow("#32770", nullptr, kReactTimeout, id);
      ASSERT_NE(dialog, nullptr) << "the save dialog";
      ASSERT_TRUE(e2e::Post(dialog, WM_COMMAND, IDCANCEL, 0));
      EXPECT_TRUE(e2e::WaitForWindowGone(dialog, kReactTimeout));
    }
    EXPECT_TRUE(m_app.IsRunning());
  }
  EXPECT_TRUE(m_app.Close());
}

// In full screen the device draws the pointer into the picture: each hand kind and the feed tool
// have their own image, and a pressed button its own again; the same state draws the same image.
// In the screen saver and in Windowed mode started full screen.
TEST_F(InteractionE2e, PointerImageFollowsTheToolInFullScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  struct Start {
    const char* name;
    const char* arguments;
    const char* windowPos;
    bool pressF;
  };
  const Start starts[] = {{"screen-saver", "/s", "10 20 640 1", false},
                          {"window-started-full-screen", "-r Launch", "10 20 640 0", false}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    CAquarium app;
    app.SetWindowPos(start.windowPos);
    ASSERT_TRUE(app.Start(StillScene(), start.arguments));
    if (start.pressF) {
      ASSERT_TRUE(app.Key('F'));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
          RECT client = {};
          GetClientRect(app.Window(), &client);
          return client.right == width && client.bottom == height;
        },
        kReactTimeout));
    const int x = width / 2, y = height * 3 / 4;  // over the sand
    const SRect pointer = {x, y, x + 46, y + 46};   // one cell of the full-screen sheet
    enum { HUMAN, CAT, DOG, FEED, HUMAN_AGAIN, PRESSED, COUNT };
    const char* const names[COUNT] = {"human", "cat", "dog", "feed", "human again", "pressed"};
    const UINT keys[COUNT] = {'1', '2', '3', '4', '1', 0};
    e2e::CImage pictures[COUNT];
    for (int i = 0; i < COUNT; ++i) {
      SCOPED_TRACE(names[i]);
      if (keys[i]) {
        ASSERT_TRUE(app.Key(keys[i]));
      }
      ASSERT_TRUE(app.MoveMouse(x, y));  // shown again if it had gone idle
      if (i == PRESSED) {
        ASSERT_TRUE(e2e::Post(app.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)));
      }
      ASSERT_TRUE(app.WaitForProbe(PROBE_CURSOR_SHOWN, 1));
      const LRESULT frames = app.Frames();
      ASSERT_TRUE(WaitUntil([&] { return app.Frames() >= frames + 3; }, kReactTimeout));
      ASSERT_TRUE(e2e::CaptureWindow(app.Window(), &pictures[i]));
      e2e::SaveBmp(pictures[i], e2e::OutputFolder() + "interaction-pointer-" + start.name + "-" + std::to_string(i) + ".bmp");
      if (i == PRESSED) {
        ASSERT_TRUE(e2e::Post(app.Window(), WM_LBUTTONUP, 0, MAKELPARAM(x, y)));
      }
      ASSERT_EQ(pictures[i].width, width);
    }
    for (int a = 0; a < COUNT; ++a)
      for (int b = a + 1; b < COUNT; ++b) {
        const double share = ChangedShare(pictures[a], pictures[b], pointer);
        if (a == HUMAN && b == HUMAN_AGAIN) {
          EXPECT_LT(share, 0.02) << "the human hand twice, changed " << share;
        } else {
          EXPECT_GT(share, 0.05) << names[a] << " and " << names[b] << " look alike, changed " << share;
        }
      }
    ASSERT_TRUE(app.Key(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit());
  }
}

// The screen saver takes the aquarium's keys as commands, except those that would leave or change
// the full-screen saver (F, T, Space, F2, F3 and the settings button); Esc ends it and the settings are saved.
TEST_F(InteractionE2e, ScreenSaverRunsCommandsButNotTheWindowOnes) {
  ASSERT_TRUE(m_app.Start({{"Bubbles", Pack(50, 1, 50, 0)}, {"Resolution mode", Pack(16, 0, 1, 0)}}, "/s"));
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  for (UINT key : {UINT('T'), UINT('F'), UINT(VK_SPACE), UINT(VK_F2), UINT(VK_F3), UINT(VK_RIGHT), UINT(VK_F1)})
    ASSERT_TRUE(m_app.Key(key));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_HELP_SHOWN, 1)) << "F1 shows the help in the screen saver too";
  EXPECT_EQ(e2e::FindAppWindow("#32770", nullptr, e2e::WindowProcessId(m_app.Window())), nullptr)
      << "no settings-file dialog from F2 or F3";
  RECT outer = {};
  GetWindowRect(m_app.Window(), &outer);
  EXPECT_EQ(outer.right - outer.left, width) << "F does not leave full screen";
  EXPECT_EQ(outer.bottom - outer.top, height);
  EXPECT_TRUE(m_app.IsRunning());

  // The settings button does nothing here; the bar stays.
  ASSERT_TRUE(m_app.MoveMouse(width / 2, height / 2));
  ASSERT_TRUE(m_app.Key(VK_RETURN));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOLBAR_VISIBLE, 1));
  ASSERT_TRUE(m_app.Click(width / 2 + 24, height / 2));
  Sleep(1000);
  EXPECT_TRUE(m_app.IsRunning());
  EXPECT_EQ(m_app.Probe(PROBE_TOOLBAR_VISIBLE), 1);
  EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), 1);

  ASSERT_TRUE(m_app.Key(VK_ESCAPE));
  ASSERT_TRUE(m_app.WaitForExit()) << "Esc ends the screen saver";
  DWORD bubbles = 0, resolution = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Bubbles", &bubbles));
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Resolution mode", &resolution));
  EXPECT_EQ(ByteOf(bubbles, 0), 51u) << "Right moved the bubbles";
  EXPECT_EQ(ByteOf(resolution, 3), 0u) << "T is not for the screen saver";
}

// A window of the test's own on its own thread, standing in for the desktop control that hosts the
// aquarium in desktop mode; it records the context-menu requests (WM_APP+1) it receives.
class CDesktopHost {
 public:
  CDesktopHost() {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready) Sleep(10);
  }
  ~CDesktopHost() {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }
  int MenuRequests() const { return m_menuRequests; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0x8001) {
      reinterpret_cast<CDesktopHost*>(GetWindowLongPtrA(window, GWLP_USERDATA))->m_menuRequests++;
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  void Run() {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefE2eDesktopHost";
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(0, windowClass.lpszClassName, "Desktop", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, LONG_PTR(this));
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
  }

  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
  std::atomic<int> m_menuRequests{0};
};

// On the desktop the control forwards key presses as posted WM_KEYDOWN; a right click brings the
// tool bar, Ctrl with a right click asks the control for the desktop's own menu instead.
TEST_F(InteractionE2e, DesktopTakesForwardedKeysAndHandsCtrlRightClickToTheControl) {
  CDesktopHost host;
  e2e::CProcesses processes;
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  const DWORD id = processes.Start(e2e::ProgramFile(), "-d " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef Desktop", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  const UINT probe = RegisterWindowMessageA(kSceneProbeMessageName);
  auto value = [&](ESceneProbe which) {
    LRESULT v = -2;
    return e2e::Send(window, probe, WPARAM(which), 0, 5000, &v) ? v : -2;
  };
  ASSERT_TRUE(WaitUntil([&] { return value(PROBE_FISH) > 0; }, kStartTimeout));

  ASSERT_TRUE(e2e::PostKey(window, 'S'));
  EXPECT_TRUE(WaitUntil([&] { return value(PROBE_STATUS_VISIBLE) == 1; }, kReactTimeout)) << "forwarded S";

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(200, 150)));
  EXPECT_TRUE(WaitUntil([&] { return host.MenuRequests() == 1; }, kReactTimeout)) << "WM_APP+1 to the control";
  EXPECT_EQ(value(PROBE_TOOLBAR_VISIBLE), 0) << "and no tool bar";

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, 0, MAKELPARAM(200, 150)));
  EXPECT_TRUE(WaitUntil([&] { return value(PROBE_TOOLBAR_VISIBLE) == 1; }, kReactTimeout)) << "a plain right click";
  EXPECT_EQ(host.MenuRequests(), 1);

  ASSERT_TRUE(e2e::Post(window, kCloseRequest));
  DWORD exitCode = 1;
  EXPECT_TRUE(processes.WaitForExit(id, 20000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

// The preview in the display control panel ignores the mouse: no tool bar, no dash, no food.
TEST_F(InteractionE2e, PreviewIgnoresTheMouse) {
  CDesktopHost host;
  e2e::CProcesses processes;
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(host.Window()));
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
  const DWORD id = processes.Start(e2e::ProgramFile(), "/p " + handle);
  ASSERT_NE(id, 0u);
  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", kStartTimeout, id);
  ASSERT_NE(window, nullptr);
  const UINT probe = RegisterWindowMessageA(kSceneProbeMessageName);
  auto value = [&](ESceneProbe which, LPARAM index = 0) {
    LRESULT v = -2;
    return e2e::Send(window, probe, WPARAM(which), index, 5000, &v) ? v : -2;
  };
  ASSERT_TRUE(WaitUntil([&] { return value(PROBE_FISH) > 0; }, kStartTimeout));
  const LRESULT dashes = value(PROBE_DASHES);
  ASSERT_GE(dashes, 0);

  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150)));
  ASSERT_TRUE(e2e::Post(window, WM_RBUTTONUP, 0, MAKELPARAM(200, 150)));
  int clicks = 0;
  for (int round = 0; round < 3; ++round)
    for (LPARAM i = 0; i < value(PROBE_FISH); ++i) {
      const LRESULT x = value(PROBE_FISH_SCREEN_X, i), y = value(PROBE_FISH_SCREEN_Y, i);
      if (x < 0 || y < 0) continue;
      ASSERT_TRUE(e2e::Post(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)));
      ASSERT_TRUE(e2e::Post(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y)));
      ++clicks;
    }
  Sleep(1000);
  EXPECT_GT(clicks, 0) << "no fish on screen to click";
  EXPECT_EQ(value(PROBE_TOOLBAR_VISIBLE), 0);
  EXPECT_EQ(value(PROBE_DASHES), dashes);
  EXPECT_EQ(value(PROBE_PELLETS), 0);

  ASSERT_TRUE(e2e::Post(window, WM_CLOSE));
  EXPECT_TRUE(processes.WaitForExit(id, 20000));
}

// T makes the window topmost and T again takes that back.
TEST_F(InteractionE2e, TSwitchesTheWindowTopmost) {
  ASSERT_TRUE(m_app.Start({}));
  auto topmost = [&] { return (GetWindowLongA(m_app.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_FALSE(topmost());
  ASSERT_TRUE(m_app.Key('T'));
  EXPECT_TRUE(WaitUntil(topmost, kReactTimeout));
  ASSERT_TRUE(m_app.Key('T'));
  EXPECT_TRUE(WaitUntil([&] { return !topmost(); }, kReactTimeout));
  EXPECT_TRUE(m_app.Close());
}

// --- Keys whose effect the registry holds after the close ------------------------------------------

// A key of a case: a plain key goes through the window's queue; Ctrl keys show a value message,
// which the test waits for so that the keys after it come after it. kMessageGone waits until the value
// message has run out.
struct SKey {
  UINT key;
  bool ctrl = false;
};
constexpr SKey Ctrl(UINT key) { return {key, true}; }
constexpr SKey kMessageGone = {0, false};

struct SStoredByte {
  const char* value;
  int byte;
  unsigned expected;
};

struct SStoredCase {
  const char* name;
  SValues start;                  // over the common start below
  std::vector<SKey> keys;
  std::vector<SStoredByte> changed;  // every other watched byte keeps its start value
  bool keysClose = false;            // the last key ends the program
};

// Start values, chosen so that every value can move both ways: location 50, rising, amount 50, no
// curtain; bubble volume 80, cursor shown, human hand, normals on; not muted, power 25; music playing
// at volume 90; lights not locked; not topmost.
const SValues kCommonStart = {
    {"Bubbles", Pack(50, 1, 50, 0)}, {"Tanks", Pack(80, 0, 0, 1)},   {"Tanks2", Pack(0, 0, 25, 0)},
    {"Music", Pack(0, 0, 90, 0)},    {"Lights", Pack(20, 0, 0, 0)}, {"Resolution mode", Pack(16, 0, 1, 0)},
};

// The bytes compared after the close: all of the words the keys touch, except those the program
// rewrites by itself (the light hold time and index, the display mode).
const SStoredByte kWatched[] = {
    {"Bubbles", 0, 0}, {"Bubbles", 1, 0}, {"Bubbles", 2, 0}, {"Bubbles", 3, 0}, {"Tanks", 0, 0},
    {"Tanks", 1, 0},   {"Tanks", 2, 0},   {"Tanks", 3, 0},   {"Tanks2", 0, 0},  {"Tanks2", 2, 0},
    {"Music", 0, 0},   {"Music", 2, 0},   {"Lights", 2, 0},  {"Resolution mode", 3, 0},
};

const SStoredCase kStoredCases[] = {
    {"RightMovesTheBubblesRight", {}, {{VK_RIGHT}, {VK_RIGHT}}, {{"Bubbles", 0, 52}}},
    {"LeftMovesTheBubblesLeft", {}, {{VK_LEFT}, {VK_LEFT}, {VK_LEFT}}, {{"Bubbles", 0, 47}}},
    {"NumericPadMovesTheBubbles", {}, {{VK_NUMPAD6}, {VK_NUMPAD4}, {VK_NUMPAD4}}, {{"Bubbles", 0, 49}}},
    {"LocationStopsAtTheRightSide", {{"Bubbles", Pack(99, 1, 50, 0)}}, {{VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}},
     {{"Bubbles", 0, 100}}},
    {"LocationStopsAtTheLeftSide", {{"Bubbles", Pack(1, 1, 50, 0)}}, {{VK_LEFT}, {VK_LEFT}, {VK_LEFT}},
     {{"Bubbles", 0, 0}}},
    {"CSwitchesTheCurtainOn", {}, {{'C'}}, {{"Bubbles", 3, 1}}},
    {"NumericFiveSwitchesTheCurtainOffAgain", {}, {{'C'}, {VK_NUMPAD5}}, {}},
    {"LeftAndRightDoNothingWithTheCurtain", {}, {{'C'}, {VK_LEFT}, {VK_LEFT}, {VK_RIGHT}, {VK_NUMPAD4}},
     {{"Bubbles", 3, 1}}},
    {"DownMakesTheBubblesFall", {}, {{VK_DOWN}}, {{"Bubbles", 1, 0}}},
    {"UpMakesThemRiseAgain", {}, {{VK_DOWN}, {VK_UP}}, {}},
    {"NumericPadSwitchesFallingAndRising", {{"Bubbles", Pack(50, 0, 50, 0)}}, {{VK_NUMPAD8}, {VK_NUMPAD2}, {VK_NUMPAD8}},
     {{"Bubbles", 1, 1}}},
    {"DownStillWorksWithTheCurtain", {}, {{'C'}, {VK_DOWN}}, {{"Bubbles", 1, 0}, {"Bubbles", 3, 1}}},
    {"CtrlAThenPlusThreeTimesAndMinusOnceRaisesTheAmountByTwo", {},
     {Ctrl('A'), {VK_OEM_PLUS}, {VK_OEM_PLUS}, {VK_OEM_PLUS}, {VK_OEM_MINUS}}, {{"Bubbles", 2, 52}}},
    {"CtrlMThenPlusRaisesTheMusicVolumeAndEndsThePause", {{"Music", Pack(1, 0, 90, 0)}}, {Ctrl('M'), {VK_OEM_PLUS}},
     {{"Music", 0, 0}, {"Music", 2, 91}}},
    {"CtrlPThenNumericPlusRaisesThePower", {}, {Ctrl('P'), {VK_ADD}, {VK_ADD}}, {{"Tanks2", 2, 27}}},
    {"CtrlBThenNumericMinusLowersTheBubbleVolumeAndUnmutes", {{"Tanks2", Pack(1, 0, 25, 0)}},
     {Ctrl('B'), {VK_SUBTRACT}}, {{"Tanks", 0, 79}, {"Tanks2", 0, 0}}},
    {"AmountStopsAtOneHundred", {{"Bubbles", Pack(50, 1, 100, 0)}}, {Ctrl('A'), {VK_OEM_PLUS}, {VK_OEM_PLUS}},
     {{"Bubbles", 2, 100}}},
    {"MusicVolumeStopsAtZero", {{"Music", Pack(0, 0, 0, 0)}}, {Ctrl('M'), {VK_OEM_MINUS}}, {{"Music", 2, 0}}},
    {"AfterTheMessageRanOutThePlusFirstShowsTheValue", {}, {Ctrl('A'), kMessageGone, {VK_OEM_PLUS}, {VK_OEM_PLUS}},
     {{"Bubbles", 2, 51}}},
    {"TwoPicksTheCatPawAndShowsTheCursor", {{"Tanks", Pack(80, 1, 0, 1)}}, {{'2'}},
     {{"Tanks", 1, 0}, {"Tanks", 2, 1}}},
    {"ThreeThenOnePicksTheHumanHandAgain", {}, {{'3'}, {'1'}}, {}},
    {"ThreePicksTheDogPaw", {}, {{'3'}}, {{"Tanks", 2, 2}}},
    {"HHidesTheCursor", {}, {{'H'}}, {{"Tanks", 1, 1}}},
    {"FourShowsTheHiddenCursor", {{"Tanks", Pack(80, 1, 0, 1)}}, {{'4'}}, {{"Tanks", 1, 0}}},
    {"NSwitchesTheNormalsOff", {}, {{'N'}}, {{"Tanks", 3, 0}}},
    {"BMutesTheBubbleSound", {}, {{'B'}}, {{"Tanks2", 0, 1}}},
    {"MPausesTheMusic", {}, {{'M'}}, {{"Music", 0, 1}}},
    {"LLocksTheLights", {}, {{'L'}}, {{"Lights", 2, 1}}},
    {"TMakesTheWindowTopmost", {}, {{'T'}}, {{"Resolution mode", 3, 1}}},
    {"TDoesNothingInFullScreen", {}, {{'F'}, {'T'}, {'F'}}, {}},
    {"EscClosesTheWindowAndStores", {}, {{VK_RIGHT}, {VK_ESCAPE}}, {{"Bubbles", 0, 51}}, true},
    {"SpaceClosesTheWindowForTheSettingsAndStores", {}, {{VK_RIGHT}, {VK_SPACE}}, {{"Bubbles", 0, 51}}, true},
    {"OverlayKeysStoreNothing", {}, {{'W'}, {'S'}, {VK_F1}, {VK_RETURN}, {VK_RETURN}, {'W'}}, {}},
};

void PrintTo(const SStoredCase& c, std::ostream* out) { *out << c.name; }

class StoredKeysE2e : public InteractionE2e, public ::testing::WithParamInterface<SStoredCase> {};

DWORD ValueOf(const SValues& values, const std::string& name) {
  for (const auto& [n, v] : values)
    if (n == name) return v;
  return 0;
}

TEST_P(StoredKeysE2e, KeyEffectIsStoredAtClose) {
  const SStoredCase& c = GetParam();
  SValues start = kCommonStart;
  for (const auto& [name, value] : c.start)
    for (auto& [n, v] : start)
      if (n == name) v = value;
  ASSERT_TRUE(m_app.Start(start));

  for (const SKey& k : c.keys) {
    if (k.key == 0) {
      ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0, 20000)) << "the value message runs out";
      Sleep(300);  // and its timer goes below zero
    } else if (k.ctrl) {
      ASSERT_TRUE(m_app.CtrlKey(k.key));
      ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1)) << "Ctrl key shows its value";
    } else {
      ASSERT_TRUE(m_app.Key(k.key));
    }
  }
  if (c.keysClose)
    ASSERT_TRUE(m_app.WaitForExit());
  else
    ASSERT_TRUE(m_app.Close());

  SValues expected = start;
  for (const SStoredByte& s : c.changed)
    for (auto& [n, v] : expected)
      if (n == s.value) v = WithByte(v, s.byte, s.expected);
  for (const SStoredByte& w : kWatched) {
    DWORD stored = 0;
    ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, w.value, &stored)) << w.value;
    EXPECT_EQ(ByteOf(stored, w.byte), ByteOf(ValueOf(expected, w.value), w.byte))
        << "\"" << w.value << "\" byte " << w.byte;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredKeysE2e, ::testing::ValuesIn(kStoredCases),
                         [](const ::testing::TestParamInfo<SStoredCase>& info) { return std::string(info.param.name); });

// A value message draws the status line for five seconds although the status line is off; an
// adjustment shows it again for another five.
TEST_F(InteractionE2e, ValueMessageShowsForFiveSeconds) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_EQ(m_app.Probe(PROBE_STATUS_VISIBLE), 0);
  ASSERT_TRUE(m_app.CtrlKey('M'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1));
  const ULONGLONG shown = Now();
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0, 30000)) << "the message runs out";
  // Five seconds of frame time; a slow machine may take longer, never less.
  EXPECT_GE(Now() - shown, 4000u);

  ASSERT_TRUE(m_app.CtrlKey('M'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 1));
  Sleep(3000);
  ASSERT_EQ(m_app.Probe(PROBE_STATUS_VISIBLE), 1);
  ASSERT_TRUE(m_app.Key(VK_OEM_PLUS));
  const ULONGLONG adjusted = Now();
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_STATUS_VISIBLE, 0, 30000));
  EXPECT_GE(Now() - adjusted, 4000u) << "the adjustment starts the five seconds again";
  EXPECT_TRUE(m_app.Close());
}

}  // namespace
