// The pop-up tool bar: Enter and the right button show it at the mouse, within its limits; its
// buttons pick the tool or end the program, its frame drags it, the hovered button is highlighted.
#include "RunningAquarium.h"

namespace {

using namespace interaction;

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
    CRunningAquarium app;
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

}  // namespace
