// The tool bar, the pointer rules, the help text and the status line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "package/text/AquariumTexts.h"
#include "scene/CursorRules.h"
#include "scene/HelpText.h"
#include "scene/StatusLine.h"
#include "scene/ToolBar.h"

namespace {

// Checks the parts of the overlay one at a time, without the controller that joins them: the tool
// bar, the pointer's image and hiding, the help text and the status line. A test puts a part into
// a state with calls such as Show, OnMouseMove or ShowValue, passes frame times by hand, and reads
// back positions, flags or text. The bar's quads and hit areas follow from its centre, while the
// value messages change the settings passed in and report to an IValueTarget. Only the drawing
// test needs a recording device.
TEST(ToolBar, CentreKeepsItsMargins)
{
  struct Case {
    int x, y, w, h;
    int cx, cy;
  } cases[] = {
      {400, 300, 800, 600, 400, 300},
      {10, 300, 800, 600, 114, 300},   // 10 pixels from the left edge
      {795, 300, 800, 600, 686, 300},
      {400, 0, 800, 600, 400, 32},
      {400, 599, 800, 600, 400, 568},
      {-50, -50, 800, 600, 114, 32},
      {60, 40, 128, 96, 14, 40},       // a client smaller than the margins: right and bottom win
  };
  // The centre stays 114 from the sides and 32 from top and bottom, so in 800x600 x runs from 114
  // to 686. At a width of 128 the left limit gives 114 and the right one, applied last, 128 - 114
  // = 14.
  for (const Case& c : cases) {
    CToolBar bar;
    bar.Show(c.x, c.y, c.w, c.h);
    EXPECT_EQ(bar.CentreX(), c.cx) << c.x << "," << c.y;
    EXPECT_EQ(bar.CentreY(), c.cy) << c.x << "," << c.y;
    EXPECT_TRUE(bar.Visible());
    EXPECT_FLOAT_EQ(bar.Fade(), 0.01f);
  }
}

TEST(ToolBar, HitTest)
{
  CToolBar bar;
  bar.Show(400, 300, 800, 600);
  struct Case {
    int dx, dy, item;
  } cases[] = {
      {-72, 0, TOOLITEM_HAND},     {-94, 20, TOOLITEM_HAND},  {-50, 0, TOOLITEM_HAND},  // shared edge: left one
      {-49, 0, TOOLITEM_FEED},     {-2, -20, TOOLITEM_FEED},  {0, 0, TOOLITEM_SETTINGS},
      {50, 0, TOOLITEM_SETTINGS},  {51, 0, TOOLITEM_EXIT},    {100, 0, TOOLITEM_EXIT},
      {101, 0, TOOLITEM_BAR},      {-95, 0, TOOLITEM_BAR},    {-108, 0, TOOLITEM_BAR},
      {0, 21, TOOLITEM_BAR},       {0, -32, TOOLITEM_BAR},    {108, 32, TOOLITEM_BAR},
      {109, 0, TOOLITEM_NONE},     {0, 33, TOOLITEM_NONE},    {-109, -33, TOOLITEM_NONE},
      {120, 0, TOOLITEM_NONE},  // inside the drawn 256-pixel bar but outside its hit area
  };
  // Across, the buttons run from -94 to 100 and meet at -50, -2 and 50, where the left one wins;
  // they reach 20 up and down. What remains of the hit area, 108 by 32 from the centre, is the bar
  // itself.
  for (const Case& c : cases)
    EXPECT_EQ(bar.HitTest(400 + c.dx, 300 + c.dy), c.item) << c.dx << "," << c.dy;
}

// On a finer screen the bar, its buttons, its hit area and its margins grow with the resolution; the
// highlight still samples the same columns of the texture.
TEST(ToolBar, ScalesWithTheResolution)
{
  CToolBar bar;
  // 144 against the usual 96 dots per inch scales by 1.5. It is set before Show, which needs the
  // scaled margins to place the centre.
  bar.SetDpi(144);
  bar.Show(10, 10, 1920, 1080);
  EXPECT_EQ(bar.CentreX(), 171);  // 114 x 1.5
  EXPECT_EQ(bar.CentreY(), 48);   // 32 x 1.5
  // Shown again far from the edges, so that the margins do not shift the centre and the offsets
  // below count from 960, 540.
  bar.Show(960, 540, 1920, 1080);
  struct Case {
    int dx, dy, item;
  } cases[] = {
      {-141, 30, TOOLITEM_HAND}, {-75, 0, TOOLITEM_HAND},   {-74, 0, TOOLITEM_FEED},  {-3, -30, TOOLITEM_FEED},
      {75, 0, TOOLITEM_SETTINGS}, {76, 0, TOOLITEM_EXIT},   {150, 0, TOOLITEM_EXIT},  {151, 0, TOOLITEM_BAR},
      {-142, 0, TOOLITEM_BAR},   {0, 31, TOOLITEM_BAR},     {162, 48, TOOLITEM_BAR},  {163, 0, TOOLITEM_NONE},
      {0, 49, TOOLITEM_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bar.HitTest(960 + c.dx, 540 + c.dy), c.item) << c.dx << "," << c.dy;
  const SScreenVertex* q = bar.BarQuad();
  // Half the drawn bar is 128 wide and 32 high, which becomes 192 and 48.
  EXPECT_EQ(q[0].x, 960.0f - 192);
  EXPECT_EQ(q[3].x, 960.0f + 192);
  EXPECT_EQ(q[0].y, 540.0f + 48);
  EXPECT_EQ(q[1].y, 540.0f - 48);
  bar.OnMouseMove(960 + 100, 540, 1920, 1080);
  ASSERT_EQ(bar.Hovered(), TOOLITEM_EXIT);
  const SScreenVertex* h = bar.HighlightQuad();
  // The exit button's edges, 50 and 100, become 75 and 150 on the screen, while the texture
  // coordinates keep the unscaled 50 and 100.
  EXPECT_EQ(h[0].x, 960.0f + 75);
  EXPECT_EQ(h[3].x, 960.0f + 150);
  EXPECT_FLOAT_EQ(h[0].u, (50.0f + 128.0f) / 256.0f);
  EXPECT_FLOAT_EQ(h[3].u, (100.0f + 128.0f) / 256.0f);
}

TEST(ToolBar, QuadsAndHighlight)
{
  CToolBar bar;
  bar.Show(300, 200, 800, 600);
  const SScreenVertex* q = bar.BarQuad();
  // (left, bottom), (left, top), (right, bottom), (right, top) over the top half of the texture.
  EXPECT_EQ(q[0].x, 172.0f);
  EXPECT_EQ(q[0].y, 232.0f);
  EXPECT_EQ(q[1].y, 168.0f);
  EXPECT_EQ(q[3].x, 428.0f);
  EXPECT_EQ(q[0].v, 0.5f);
  EXPECT_EQ(q[1].v, 0.0f);
  EXPECT_EQ(q[0].u, 0.0f);
  EXPECT_EQ(q[3].u, 1.0f);
  // The fade goes into the alpha byte by truncation: 0.01 * 255 = 2.55 gives 2.
  EXPECT_EQ(q[0].color >> 24, 2u);  // fade 0.01
  // Show already tests what lies under the mouse, with no mouse move needed. The bar is centred
  // there, and offset 0 belongs to the settings button.
  EXPECT_EQ(bar.Hovered(), TOOLITEM_SETTINGS);  // popped up under the mouse
  bar.OnMouseMove(300 - 100, 200, 800, 600);  // between buttons
  EXPECT_EQ(bar.Hovered(), TOOLITEM_BAR);
  EXPECT_FALSE(bar.HighlightShown(Windowed));

  bar.OnMouseMove(300 + 70, 200, 800, 600);  // the exit button, 50..100
  EXPECT_EQ(bar.Hovered(), TOOLITEM_EXIT);
  const SScreenVertex* h = bar.HighlightQuad();
  EXPECT_EQ(h[0].x, 350.0f);
  EXPECT_EQ(h[3].x, 400.0f);
  EXPECT_FLOAT_EQ(h[0].u, (50.0f + 128.0f) / 256.0f);
  EXPECT_FLOAT_EQ(h[3].u, (100.0f + 128.0f) / 256.0f);
  // The highlight is taken from the lower half of the texture, 0.5 to 1, and the bar from the
  // upper half.
  EXPECT_EQ(h[0].v, 1.0f);
  EXPECT_EQ(h[1].v, 0.5f);
  // Opaque although the bar's fade is still 0.01: the highlight does not fade in with it.
  EXPECT_EQ(h[0].color, 0xFFFFFFFFu);
  EXPECT_TRUE(bar.HighlightShown(Windowed));

  bar.OnMouseMove(300, 200, 800, 600);  // settings
  EXPECT_TRUE(bar.HighlightShown(Windowed));
  // The button still counts as hovered; only its highlight is held back in this mode.
  EXPECT_FALSE(bar.HighlightShown(ScreenSaver));  // it does nothing there
  bar.OnMouseMove(300 - 100, 200, 800, 600);  // between buttons
  EXPECT_FALSE(bar.HighlightShown(Windowed));
}

TEST(ToolBar, FadeIn)
{
  CToolBar bar;
  bar.Advance(0.5f);
  EXPECT_FALSE(bar.Visible());  // hidden bars do not fade in
  bar.Show(400, 300, 800, 600);
  // The fade grows by one per second: 0.01 + 0.49 = 0.5, and 0.5 * 255 = 127.5 is cut to 0x7F.
  bar.Advance(0.49f);
  EXPECT_FLOAT_EQ(bar.Fade(), 0.5f);
  EXPECT_EQ(bar.BarQuad()[0].color, 0x7FFFFFFFu);
  // Would take the fade to 2.5; it stops at 1.
  bar.Advance(2.0f);
  EXPECT_EQ(bar.Fade(), 1.0f);
  EXPECT_EQ(bar.BarQuad()[2].color, 0xFFFFFFFFu);
}

TEST(ToolBar, DraggingMovesTheBarAndNoButtonFires)
{
  CToolBar bar;
  bar.Show(400, 300, 800, 600);
  EXPECT_EQ(bar.OnLeftDown(400 - 100, 300), TOOLITEM_BAR);
  EXPECT_TRUE(bar.Dragging());
  // The centre jumps to the mouse and does not keep the distance of the grab: taken at 300 and
  // moved to 500, the bar sits at 500 and not at 600.
  bar.OnMouseMove(500, 350, 800, 600);
  EXPECT_EQ(bar.CentreX(), 500);
  EXPECT_EQ(bar.CentreY(), 350);
  EXPECT_EQ(bar.Hovered(), TOOLITEM_BAR);  // moving over the buttons while dragging hovers nothing new
  // The margins hold during a drag too: 800 - 114 = 686 and 600 - 32 = 568.
  bar.OnMouseMove(790, 590, 800, 600);
  EXPECT_EQ(bar.CentreX(), 686);
  EXPECT_EQ(bar.CentreY(), 568);
  // This is 814, beyond the client's 800. The margin of 114 is less than half the drawn width, so
  // the bar's outer end may leave the window.
  EXPECT_EQ(bar.BarQuad()[3].x, 686.0f + 128.0f);
  bar.OnLeftUp();
  EXPECT_FALSE(bar.Dragging());
  bar.OnMouseMove(686, 568, 800, 600);
  EXPECT_EQ(bar.CentreX(), 686);
  EXPECT_EQ(bar.Hovered(), TOOLITEM_SETTINGS);
}

TEST(ToolBar, ClicksAndHiding)
{
  CToolBar bar;
  EXPECT_EQ(bar.OnLeftDown(100, 100), TOOLITEM_NONE);  // hidden
  bar.Show(400, 300, 800, 600);
  EXPECT_EQ(bar.OnLeftDown(400 - 70, 300), TOOLITEM_HAND);
  // The bar is still up after the previous click: OnLeftDown only reports the button, and hiding
  // the bar is left to the caller.
  EXPECT_EQ(bar.OnLeftDown(400 - 20, 300), TOOLITEM_FEED);
  EXPECT_EQ(bar.OnLeftDown(400 + 20, 300), TOOLITEM_SETTINGS);
  EXPECT_EQ(bar.OnLeftDown(400 + 70, 300), TOOLITEM_EXIT);
  EXPECT_EQ(bar.OnLeftDown(10, 10), TOOLITEM_NONE);
  EXPECT_FALSE(bar.Dragging());
  // 25 below the centre lies under the buttons, which end at 20, but inside the hit area, so it
  // starts a drag for Hide to end.
  bar.OnLeftDown(400, 325);
  EXPECT_TRUE(bar.Dragging());
  bar.Hide();
  EXPECT_FALSE(bar.Visible());
  EXPECT_FALSE(bar.Dragging());
  EXPECT_EQ(bar.Hovered(), TOOLITEM_NONE);
}

TEST(ToolBar, DrawsTheBarAndTheHighlight)
{
  auto device = MakeRecordingDevice();
  CToolBar bar;
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  // A hidden bar succeeds without drawing, so a caller need not test Visible first.
  EXPECT_EQ(DrawToolBar(device.Get(), bar, nullptr, Windowed), GFX_OK);
  EXPECT_TRUE(device->Draws().empty());
  bar.Show(320, 240, 640, 480);  // on the settings button
  EXPECT_EQ(DrawToolBar(device.Get(), bar, nullptr, ScreenSaver), GFX_OK);
  // One draw only: the mouse is on the settings button, whose highlight is left out in the screen
  // saver.
  EXPECT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(DrawToolBar(device.Get(), bar, nullptr, Windowed), GFX_OK);
  device->EndScene();
  // One draw from the first mode plus two from the second, so index 1 is the bar and index 2 its
  // highlight.
  ASSERT_EQ(device->Draws().size(), 3u);
  const SGfxDrawRecord& d = device->Draws()[1];
  EXPECT_EQ(d.op, GFXCALL_DRAWPRIMITIVEUP);
  EXPECT_EQ(d.type, GFX_PT_TRIANGLESTRIP);
  EXPECT_EQ(d.primitiveCount, 2u);
  EXPECT_EQ(d.fvf, SCREEN_VERTEX_FVF);
  EXPECT_EQ(d.state.renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(d.state.renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
  EXPECT_EQ(d.state.renderStates[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
  EXPECT_EQ(device->Draws()[2].VertexFloat(0, 0), 320.0f - 2.0f);  // the highlight over the settings button
}

TEST(Cursor, CellsAndSheets)
{
  struct Case {
    int tool, hand;
    bool bar, pressed;
    int column, row;
  } cases[] = {
      {TOOLMODE_HAND, 0, false, false, 1, 0}, {TOOLMODE_HAND, 1, false, false, 2, 0},
      {TOOLMODE_HAND, 2, false, true, 3, 1},  {TOOLMODE_FEED, 2, false, false, 4, 0},
      {TOOLMODE_FEED, 0, false, true, 4, 1},  {TOOLMODE_HAND, 1, true, false, 0, 0},
      {TOOLMODE_FEED, 0, true, true, 0, 1},   {TOOLMODE_HAND, 7, false, false, 1, 0},  // unknown hand kind
  };
  // Over the bar the arrow in column 0 replaces the tool's image, whichever tool is chosen.
  // Pressing changes only the row, and an unknown hand kind falls back to column 1.
  for (const Case& c : cases) {
    const SCursorCell cell = CursorCellFor(c.tool, c.hand, c.bar, c.pressed);
    EXPECT_EQ(cell.column, c.column);
    EXPECT_EQ(cell.row, c.row);
  }
  const SCursorSheet small = CursorSheetFor(false), large = CursorSheetFor(true);
  EXPECT_STREQ(small.member, "CursorS.bmp");
  EXPECT_EQ(small.cell, 32);
  EXPECT_EQ(small.surface, 32);
  EXPECT_STREQ(large.member, "CursorL.bmp");
  EXPECT_EQ(large.cell, 46);
  EXPECT_EQ(large.surface, 64);
  const SGfxRect r = CursorSourceRect(large, {4, 1});
  // Cells lie side by side in the sheet, so column 4 starts at 4 * 46 = 184 and row 1 at 46. The
  // rectangle is one cell of 46 in size, not the surface's 64.
  EXPECT_EQ(r.left, 184);
  EXPECT_EQ(r.top, 46);
  EXPECT_EQ(r.right, 230);
  EXPECT_EQ(r.bottom, 92);
}

TEST(Cursor, HidesAfterFiveIdleSeconds)
{
  CCursorVisibility v;
  // The flag here is the hide cursor setting; Advance takes the frame time, whether the bar is up,
  // and the same setting.
  v.OnMouseMove(false);
  for (int i = 0; i < 50; ++i)
    v.Advance(0.1f, false, false);
  EXPECT_TRUE(v.Shown());  // exactly 5 s is not above 5
  v.Advance(0.01f, false, false);
  EXPECT_FALSE(v.Shown());
  v.OnMouseMove(false);
  EXPECT_TRUE(v.Shown());
  EXPECT_EQ(v.IdleTime(), 0.0f);
  // The bar keeps the pointer; no idle time gathers while it is up.
  for (int i = 0; i < 100; ++i)
    v.Advance(0.1f, true, false);
  EXPECT_TRUE(v.Shown());
  // If the time under the bar had counted, the pointer would vanish on the first frame after the
  // bar closes.
  EXPECT_EQ(v.IdleTime(), 0.0f);
}

TEST(Cursor, HideCursorSetting)
{
  CCursorVisibility v;
  v.OnMouseMove(true);
  EXPECT_FALSE(v.Shown());
  v.Advance(0.1f, true, true);  // the bar brings it back
  EXPECT_TRUE(v.Shown());
  // With the setting on, hiding is done by a mouse move or by the bar closing, as in OnBarHidden
  // below, and not by idle time.
  v.Advance(10.0f, false, true);  // no idle hiding when the setting hides it anyway
  EXPECT_TRUE(v.Shown());
  v.OnBarHidden(true);
  EXPECT_FALSE(v.Shown());
  v.SetShown(true);
  // With the setting off, closing the bar leaves the pointer as it was.
  v.OnBarHidden(false);
  EXPECT_TRUE(v.Shown());
}

TEST(Cursor, ClickToNormalisedCoordinates)
{
  float x, y;
  ClickToNdc(0, 0, 800, 600, &x, &y);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, 1.0f);
  ClickToNdc(400, 450, 800, 600, &x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, -0.5f);
  // An empty client area must not lead to a division by zero; the click then counts as the centre.
  ClickToNdc(5, 5, 0, 0, &x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

// The line must be a valid one: HelpLine returns null for 0 and 27, and find cannot take a null
// pointer.
bool Contains(const std::string& text, int line) { return text.find(HelpLine(line)) != std::string::npos; }

TEST(HelpText, LinesByMode)
{
  const std::string first = " [F1]           = Help ";
  struct Case {
    RunMode mode;
    const char* modeLine;
    std::vector<int> missing;
  } cases[] = {
      {Config, "\n", {}},
      {ScreenSaver, "(ScreenSaver)\n", {1, 14, 20, 22, 24, 25}},
      {Windowed, "(Windowed/Fullscreen)\n", {24}},
      {Desktop, "(Desktop mode)\n", {14, 22}},
  };
  for (const Case& c : cases) {
    const std::string text = HelpTextFor(c.mode);
    // A reverse search limited to position 0 tests whether the text starts with these words.
    EXPECT_EQ(text.rfind(first + c.modeLine, 0), 0u) << c.mode;
    // Adds up the lengths of the parts that should be there, so the final comparison of sizes also
    // catches any extra text.
    size_t expected = first.size() + std::strlen(c.modeLine);
    size_t last = 0;
    for (int line = 1; line <= HELP_LINE_COUNT; ++line) {
      const bool missing = std::find(c.missing.begin(), c.missing.end(), line) != c.missing.end();
      EXPECT_EQ(Contains(text, line), !missing) << "mode " << c.mode << " line " << line;
      if (!missing) {
        const size_t at = text.find(HelpLine(line));
        // Every line found must start after the one before it, which checks the order as well as
        // the presence.
        EXPECT_GT(at, last) << "mode " << c.mode << " line " << line << " out of order";
        last = at;
        expected += std::strlen(HelpLine(line));
      }
    }
    EXPECT_EQ(text.size(), expected) << c.mode;
  }
  EXPECT_EQ(HelpTextFor(Preview), first);
  EXPECT_EQ(HelpLine(0), nullptr);
  EXPECT_EQ(HelpLine(27), nullptr);
  EXPECT_STREQ(HelpLine(5), " [Right Click]\t = Toolbar popup/close\n");
}

TEST(HelpText, Placement)
{
  const SHelpLayout l = HelpLayoutFor(17.9f, 600);
  EXPECT_EQ(l.penX, 4);
  EXPECT_EQ(l.penY, 15);
  // What is left of the 600 below the pen: 600 - 15 = 585.
  EXPECT_EQ(l.columnHeight, 585);
  struct Case {
    int tw, th, sw, sh, x, y;
  } cases[] = {
      {300, 400, 800, 600, 250, 100},
      {900, 400, 800, 600, 0, 100},   // wider only: pinned to the left
      {300, 700, 800, 600, 250, 0},   // taller only
      {900, 700, 800, 600, 4, 15},    // both: stays where it was laid out
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    // Each axis is centred by itself, for example (800 - 300) / 2 = 250, and one that does not fit
    // alone goes to 0. Only when both are too large does the text keep the pen position 4, 15.
    PlaceHelpText(c.tw, c.th, c.sw, c.sh, 4, 15, &x, &y);
    EXPECT_EQ(x, c.x) << c.tw << "x" << c.th;
    EXPECT_EQ(y, c.y) << c.tw << "x" << c.th;
  }
}

AppSettings Settings()
{
  AppSettings s;
  ResetSettings(s);
  return s;
}

// strchr gives null for a character outside the set. The space is let through separately, so it
// need not be listed there.
bool OnlyGlyphs(const std::string& text)
{
  for (char ch : text)
    if (ch != ' ' && !std::strchr(kStatusGlyphSet, ch))
      return false;
  return true;
}

TEST(StatusLine, Text)
{
  SStatusInfo window;
  window.clientWidth = 640;
  window.clientHeight = 480;
  window.desktopFormat = GFX_FMT_X8R8G8B8;
  window.depthName = "D16";
  // Printed with two decimals, which rounds it to 60.00.
  window.framesPerSecond = 59.996;
  // Keeps the client size of the window, so the text 1024x768x16 shows that full screen uses the
  // mode's values instead.
  SStatusInfo full = window;
  full.fullScreen = true;
  full.modeWidth = 1024;
  full.modeHeight = 768;
  full.modeBits = 16;
  full.depthName = "D24X8";
  SStatusInfo window16 = window;
  // In a window the bits come from the desktop's format: 16 for this one, 32 for X8R8G8B8.
  window16.desktopFormat = GFX_FMT_R5G6B5;

  AppSettings plain = Settings();
  plain.realTimeNormals = 0;
  AppSettings all = Settings();
  all.realTimeNormals = 1;
  all.hideCursor = 1;
  all.lightLock = 1;
  AppSettings locked = plain;
  locked.lightLock = 1;
  struct Case {
    const SStatusInfo* info;
    const AppSettings* settings;
    const char* text;
  } cases[] = {
      {&window, &plain, " 640x480x32 (D16) FPS:60.00"},
      {&window16, &plain, " 640x480x16 (D16) FPS:60.00"},
      {&full, &all, " 1024x768x16 (D24X8) N H L FPS:60.00"},
      {&window, &locked, " 640x480x32 (D16) L FPS:60.00"},
  };
  for (const Case& c : cases) {
    const std::string text = StatusLineText(*c.info, *c.settings);
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(OnlyGlyphs(text)) << text;
  }
  // Brings in the letters R, G and B, which the texts above do not contain.
  full.depthName = "R8G8B8";
  EXPECT_TRUE(OnlyGlyphs(StatusLineText(full, all)));
}

// Records the calls and leaves the settings alone, so the changes to the settings seen in the
// tests are made by the status line itself.
struct RecordingTarget : IValueTarget {
  std::vector<EValueKind> applied;
  int unmuted = 0, resumed = 0;
  void ApplyValue(EValueKind kind) override { applied.push_back(kind); }
  void UnmuteBubbleSound() override { ++unmuted; }
  void ResumeMusic() override { ++resumed; }
};

TEST(StatusLine, ValueMessageTexts)
{
  AppSettings s = Settings();
  s.bubbleAmount = 7;
  s.bubblePower = 25;
  s.bubbleVolume = 0;
  s.musicVolume = 100;
  EXPECT_EQ(ValueMessageText(VALUE_BUBBLE_AMOUNT, s), "Bubble amount 7%");
  EXPECT_EQ(ValueMessageText(VALUE_BUBBLE_POWER, s), "Bubble power 25%");
  EXPECT_EQ(ValueMessageText(VALUE_BUBBLE_VOLUME, s), "Bubble volume 0%");
  EXPECT_EQ(ValueMessageText(VALUE_MUSIC_VOLUME, s), "Music volume 100%");
  for (auto k : {VALUE_BUBBLE_AMOUNT, VALUE_BUBBLE_POWER, VALUE_BUBBLE_VOLUME, VALUE_MUSIC_VOLUME})
    EXPECT_TRUE(OnlyGlyphs(ValueMessageText(k, s)));
}

TEST(StatusLine, MusicVolumeAdjustedWhileTheLineIsHidden)
{
  AppSettings s = Settings();
  s.musicVolume = 98;
  s.musicPaused = 1;
  RecordingTarget target;
  SStatusInfo info;
  CStatusLine line;
  // Showing the volume of paused music also resumes it: the flag in the settings is cleared and
  // the target is told.
  line.ShowValue(VALUE_MUSIC_VOLUME, s, target);  // Ctrl+M
  EXPECT_EQ(s.musicPaused, 0);
  EXPECT_EQ(target.resumed, 1);
  line.Adjust(+1, s, target);  // "="
  EXPECT_EQ(s.musicVolume, 99);
  EXPECT_EQ(line.Text(), "Music volume 99%");
  ASSERT_EQ(target.applied.size(), 1u);
  EXPECT_EQ(target.applied[0], VALUE_MUSIC_VOLUME);
  EXPECT_TRUE(line.Visible());
  float shown = 0.0f;
  // The bound of 10 seconds ends the loop if the message never runs out; the check after it then
  // fails.
  while (line.Visible() && shown < 10.0f) {
    // The message time runs down even though the status line itself is hidden.
    EXPECT_FALSE(line.AfterFrame(0.1f, true, info, s));  // hidden line: nothing rebuilt
    shown += 0.1f;
  }
  // The end falls on a frame, so it may be one step of 0.1 off, with a little room for rounding.
  EXPECT_NEAR(shown, 5.0f, 0.11f);
  EXPECT_FALSE(line.Visible());
  // Run out: the next "=" only shows the value again.
  line.Adjust(+1, s, target);
  EXPECT_EQ(s.musicVolume, 99);
  EXPECT_EQ(line.Text(), "Music volume 99%");
  // Showing the value again does not apply it, so the count stays at one.
  EXPECT_EQ(target.applied.size(), 1u);
  line.Adjust(+1, s, target);
  EXPECT_EQ(s.musicVolume, 100);
  line.Adjust(+1, s, target);
  EXPECT_EQ(s.musicVolume, 100);  // clamped
}

TEST(StatusLine, AdjustmentsClampAndStartAtTheFirstShow)
{
  AppSettings s = Settings();
  RecordingTarget target;
  CStatusLine line;
  s.bubbleAmount = 0;
  line.Adjust(-1, s, target);  // nothing shown yet: shows the amount only
  EXPECT_EQ(s.bubbleAmount, 0);
  EXPECT_TRUE(target.applied.empty());
  EXPECT_EQ(line.Text(), "Bubble amount 0%");
  line.Adjust(-1, s, target);
  EXPECT_EQ(s.bubbleAmount, 0);
  // At the limit the value stays 0, yet the target is still told to apply it.
  EXPECT_EQ(target.applied.size(), 1u);
  s.bubbleSoundMuted = 1;
  line.ShowValue(VALUE_BUBBLE_VOLUME, s, target);
  EXPECT_EQ(s.bubbleSoundMuted, 0);
  EXPECT_EQ(target.unmuted, 1);
  s.bubbleVolume = 100;
  line.Adjust(+1, s, target);
  EXPECT_EQ(s.bubbleVolume, 100);
  line.Adjust(-1, s, target);
  EXPECT_EQ(s.bubbleVolume, 99);
}

TEST(StatusLine, RebuildRules)
{
  AppSettings s = Settings();
  SStatusInfo info;
  info.clientWidth = 320;
  info.clientHeight = 240;
  info.depthName = "D16";
  info.framesPerSecond = 30.0;
  RecordingTarget target;
  CStatusLine line;
  EXPECT_FALSE(line.AfterFrame(0.03f, true, info, s));  // hidden: no rebuild
  line.Toggle(info, s);
  EXPECT_TRUE(line.Shown());
  EXPECT_EQ(line.Text().find(" 320x240x16 (D16)"), 0u);
  // The second argument says that a new frame rate is there; without it a shown line is not
  // rebuilt.
  EXPECT_FALSE(line.AfterFrame(0.03f, false, info, s));
  info.framesPerSecond = 42.5;
  EXPECT_TRUE(line.AfterFrame(0.03f, true, info, s));  // once per frame rate
  EXPECT_NE(line.Text().find("FPS:42.50"), std::string::npos);
  // A running message is not overwritten by the frame rate; its end brings the line back.
  line.ShowValue(VALUE_BUBBLE_POWER, s, target);
  EXPECT_FALSE(line.AfterFrame(1.0f, true, info, s));
  EXPECT_EQ(line.Text(), "Bubble power 25%");
  // 1.0 + 4.5 passes the 5 seconds, and the end of the message rebuilds the line without a new
  // frame rate.
  EXPECT_TRUE(line.AfterFrame(4.5f, false, info, s));
  EXPECT_NE(line.Text().find("FPS:42.50"), std::string::npos);
  // "S" stops a running message.
  line.ShowValue(VALUE_BUBBLE_POWER, s, target);
  // The line was shown beneath the message, so this toggle turns it off, and the message ends with
  // it.
  line.Toggle(info, s);
  EXPECT_FALSE(line.Shown());
  EXPECT_FALSE(line.Visible());
}

}  // namespace
