// The overlay keys of the running aquarium: S, F1 and W drawn and taken away again, the help lines of
// the mode and the help kept in the middle of the screen, and the value messages' five seconds.
#include "RunningAquarium.h"

namespace {

using namespace interaction;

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
// which stand still, where the water surfaces above move on their own). The rows through a line of
// letters are mostly white rather than bluer, so the run goes on over gaps shorter than a line.
int HelpBoxHeight(const e2e::CImage& off, const e2e::CImage& on) {
  constexpr int kLetterRows = 12;
  const int cx = on.width / 2, cy = on.height / 2;
  auto veiled = [&](int y) { return BluerShare(off, on, {cx - 60, y, cx + 60, y + 1}) > 0.25; };
  int bottom = -1, gap = 0;
  for (int y = cy; y < on.height && gap <= kLetterRows; ++y) {
    if (veiled(y)) {
      bottom = y;
      gap = 0;
    } else {
      ++gap;
    }
  }
  return bottom < 0 ? 0 : 2 * (bottom - cy) + 1;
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
    CRunningAquarium app;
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
