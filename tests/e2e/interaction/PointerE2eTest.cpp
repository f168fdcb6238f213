// The pointer: hidden when idle, kept with the tool bar and by "hide cursor", and drawn by the device
// in full screen with the image of the tool.
#include "RunningAquarium.h"

namespace {

using namespace interaction;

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

// In full screen the device draws the pointer into the picture: each hand kind and the feed tool
// have their own image, and a pressed button its own again; the same state draws the same image.
// In the screen saver, in Windowed mode started full screen, and after F from a window.
TEST_F(InteractionE2e, PointerImageFollowsTheToolInFullScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  struct Start {
    const char* name;
    const char* arguments;
    const char* windowPos;
    bool pressF;
  };
  const Start starts[] = {{"screen-saver", "/s", "10 20 640 1", false},
                          {"window-started-full-screen", "-r Launch", "10 20 640 0", false},
                          {"window-switched-with-F", "-r Launch", "10 20 640 1", true}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    CRunningAquarium app;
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

}  // namespace
