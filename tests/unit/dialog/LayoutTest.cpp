// The settings dialog's frame and page layouts, window placement and value texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog/DialogLayout.h"
#include "dialog/DialogTexts.h"

namespace {

// Checks the dialog's geometry and texts against literal tables of expected values. The frame,
// window and page tests pin positions at 96 DPI, and the DPI tests then compare each scaled
// rectangle with its 96 DPI counterpart. Pairs of controls are compared by keeping the rectangles
// already visited and testing each new one against them. The text tests at the end compare whole
// strings, padding spaces included.
bool Overlap(const SRect& a, const SRect& b)
{
  // Strict comparisons make right and bottom edges exclusive, so rectangles that merely touch do
  // not overlap: x 140 with width 80 ends at 220, and a neighbour starting at 220 is still apart.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool operator==(const SRect& a, const SRect& b)
{
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(DialogLayoutTest, ClientHeightAndSmallScreen)
{
  // The limit is inclusive: 600 is still small and 601 is not. The small client area is 30 pixels
  // lower, 554 against 584.
  const struct {
    int screenHeight;
    bool small;
    int clientHeight;
  } cases[] = {{480, true, 554}, {600, true, 554}, {601, false, 584}, {768, false, 584}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsSmallScreen(c.screenHeight), c.small) << c.screenHeight;
    EXPECT_EQ(DialogClientHeight(c.screenHeight), c.clientHeight) << c.screenHeight;
  }
}

TEST(DialogLayoutTest, EveryFrameControlOnBothScreens)
{
  // On the small screen the control at the top, 1001, loses 30 pixels of height (78 to 48) and the
  // controls below it move up by the same 30, for example 1002 from y 80 to 50. Control 1 is the
  // same on both.
  const struct {
    int id;
    SRect tall, small;  // screen 768 high, screen 600 high
  } cases[] = {
      {1001, {7, 0, 616, 78}, {7, 0, 616, 48}},          {1002, {10, 80, 312, 227}, {10, 50, 312, 227}},
      {1020, {10, 308, 312, 234}, {10, 278, 312, 234}},  {1004, {332, 84, 290, 19}, {332, 54, 290, 19}},
      {1007, {340, 104, 70, 26}, {340, 74, 70, 26}},     {1008, {416, 104, 30, 26}, {416, 74, 30, 26}},
      {1005, {455, 104, 80, 26}, {455, 74, 80, 26}},     {1006, {540, 104, 80, 26}, {540, 74, 80, 26}},
      {1003, {330, 136, 292, 409}, {330, 106, 292, 409}}, {1009, {14, 547, 70, 30}, {14, 517, 70, 30}},
      {1010, {88, 547, 70, 30}, {88, 517, 70, 30}},      {1011, {164, 547, 70, 30}, {164, 517, 70, 30}},
      {1014, {245, 547, 90, 30}, {245, 517, 90, 30}},    {1013, {341, 547, 95, 30}, {341, 517, 95, 30}},
      {1012, {442, 547, 95, 30}, {442, 517, 95, 30}},    {1015, {548, 547, 70, 30}, {548, 517, 70, 30}},
      {1, {632, 0, 1, 1}, {632, 0, 1, 1}},
  };
  // Equal counts, together with the membership check at the end of the loop, prove that the id
  // list and the table hold the same ids. A control added to the layout without a row here fails
  // at this line.
  ASSERT_EQ(DialogControlIds().size(), std::size(cases));
  for (const auto& c : cases) {
    SRect r;
    ASSERT_TRUE(DialogControlRect(c.id, 768, &r)) << c.id;
    EXPECT_TRUE(r == c.tall) << c.id;
    ASSERT_TRUE(DialogControlRect(c.id, 600, &r)) << c.id;
    EXPECT_TRUE(r == c.small) << c.id;
    EXPECT_NE(std::find(DialogControlIds().begin(), DialogControlIds().end(), c.id), DialogControlIds().end());
  }
  SRect r{1, 2, 3, 4};
  // The ids just beside the frame's own, and 1061, which belongs to the tank page, must be refused
  // rather than given a rectangle.
  for (int id : {0, 1016, 1019, 1021, 1061})
    EXPECT_FALSE(DialogControlRect(id, 768, &r)) << id;
}

// Every visible control fits the client area and none covers another, on both screens.
TEST(DialogLayoutTest, FrameControlsFitAndDoNotOverlap)
{
  for (int screenHeight : {600, 768}) {
    std::vector<SRect> placed;
    for (int id : DialogControlIds()) {
      // Control 1 is parked at x 632, beyond the client area, so it would fail the fit checks by
      // design.
      if (id == 1)
        continue;
      SRect r;
      ASSERT_TRUE(DialogControlRect(id, screenHeight, &r));
      EXPECT_GE(r.x, 0);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.x + r.width, kDialogClientWidth) << id;
      EXPECT_LE(r.y + r.height, DialogClientHeight(screenHeight)) << id;
      for (const SRect& other : placed)
        EXPECT_FALSE(Overlap(r, other)) << id << " on " << screenHeight;
      // Added only after its own checks, so a control is never compared with itself and each pair
      // is tested once.
      placed.push_back(r);
    }
  }
}

TEST(DialogLayoutTest, WindowPosition)
{
  // Width is centred in each case: (800 - 638) / 2 = 81. Height is centred only above the
  // small-screen limit, with the half pixel dropped: (768 - 613) / 2 gives 77. On a small screen y
  // is -6 whatever the outer height, as the 613 and 583 rows show.
  const struct {
    int screenWidth, screenHeight, outerWidth, outerHeight;
    SPoint expected;
  } cases[] = {
      {800, 600, 638, 613, {81, -6}},    // small screen: top edge above the screen
      {640, 480, 638, 583, {1, -6}},
      {1024, 601, 638, 583, {193, 9}},   // just taller than 600: centred
      {1024, 768, 638, 613, {193, 77}},
      {1920, 1080, 638, 613, {641, 233}},
  };
  for (const auto& c : cases) {
    const SPoint p = DialogWindowPosition(c.screenWidth, c.screenHeight, c.outerWidth, c.outerHeight);
    EXPECT_EQ(p.x, c.expected.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(p.y, c.expected.y) << c.screenWidth << "x" << c.screenHeight;
  }
}

SRect PlacedRect(ESetupPage page, int id)
{
  // Returns the first control with this id, so a duplicate later in the layout would go unnoticed
  // here.
  for (const SPlacedControl& c : PageLayout(page)) {
    if (c.id == id)
      return c.rect;
  }
  // ADD_FAILURE is used because the ASSERT macros need a void function. The test goes on with an
  // all-zero rectangle, which matches none of the expected ones, so the caller's comparison fails
  // as well.
  ADD_FAILURE() << "control " << id << " not placed";
  return {};
}

TEST(DialogLayoutTest, PageLayouts)
{
  // The total is 24. The 6 and the 12 are the foreground and background colour buttons whose
  // places are checked below.
  EXPECT_EQ(PageLayout(ESetupPage::Light).size(), 1u + 1 + 6 + 1 + 12 + 3);
  EXPECT_EQ(PageLayout(ESetupPage::Tank).size(), 14u);
  EXPECT_EQ(PageLayout(ESetupPage::Control).size(), 8u);
  EXPECT_EQ(PageLayout(ESetupPage::Hardware).size(), 9u);
  EXPECT_TRUE(PageLayout(ESetupPage::Music).empty());
  EXPECT_TRUE(PageLayout(ESetupPage::Help).empty());
  // Columns are 48 apart and 44 wide, which leaves a gap of 4. Background ids alternate between
  // the two rows, even above and odd below: column 2 has 1083 at y 60, 1092 at y 111 and 1093 at y
  // 131, all at x 106.
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(PlacedRect(ESetupPage::Light, 1081 + i) == (SRect{10 + 48 * i, 60, 44, 19})) << i;
    EXPECT_TRUE(PlacedRect(ESetupPage::Light, 1088 + 2 * i) == (SRect{10 + 48 * i, 111, 44, 19})) << i;
    EXPECT_TRUE(PlacedRect(ESetupPage::Light, 1089 + 2 * i) == (SRect{10 + 48 * i, 131, 44, 19})) << i;
  }
  // Five boxes with a step of 25: the last starts at y 111 and ends at 130, just above control
  // 1046, which starts at 133.
  for (int k = 0; k < 5; ++k)
    EXPECT_TRUE(PlacedRect(ESetupPage::Control, 1040 + k) == (SRect{16, 11 + 25 * k, 270, 19})) << k;
  const struct {
    ESetupPage page;
    int id;
    SRect rect;
  } spots[] = {
      {ESetupPage::Light, 1102, {140, 165, 80, 24}},   {ESetupPage::Light, 1101, {220, 165, 80, 24}},
      {ESetupPage::Tank, 1061, {40, 12, 230, 160}},    {ESetupPage::Tank, 1079, {256, 170, 40, 26}},
      {ESetupPage::Control, 1121, {16, 160, 270, 30}}, {ESetupPage::Hardware, 1024, {42, 128, 222, 160}},
      {ESetupPage::Control, 1045, {16, 135, 116, 19}}, {ESetupPage::Control, 1046, {136, 133, 150, 24}},
      {ESetupPage::Hardware, 1026, {42, 159, 270, 19}}, {ESetupPage::Hardware, 1027, {14, 180, 80, 19}},
      {ESetupPage::Hardware, 1028, {98, 180, 100, 19}}, {ESetupPage::Hardware, 1029, {198, 180, 100, 19}},
  };
  for (const auto& s : spots)
    EXPECT_TRUE(PlacedRect(s.page, s.id) == s.rect) << s.id;
  // The battery row fits between the check boxes and the button.
  const std::vector<SPlacedControl>& control = PageLayout(ESetupPage::Control);
  // Starting j after i tests each pair once and no control against itself. The raw rectangles of
  // the Hardware page would not pass this: 1024 is written 160 high from y 128 and so reaches over
  // 1026 at y 159.
  for (size_t i = 0; i < control.size(); ++i)
    for (size_t j = i + 1; j < control.size(); ++j)
      EXPECT_FALSE(Overlap(control[i].rect, control[j].rect)) << control[i].id << " and " << control[j].id;
}

// The resolutions the dialog is drawn for: 100 %, 125 %, 150 % and 200 %.
constexpr int kDpis[] = {96, 120, 144, 192};

// Shared edges count as inside, so a control may end exactly on the border of the outer rectangle.
bool Inside(const SRect& inner, const SRect& outer)
{
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Within a pixel of the exact product: catches a wrong factor (points instead of pixels, say).
void ExpectProportional(const SRect& scaled, const SRect& written, int dpi, int id)
{
  // A position rounded to the nearest pixel is off by at most 0.5, but a size measured between two
  // rounded edges can be off by a whole pixel, hence the wider tolerance for width and height.
  // Dividing by 96.0 keeps the fraction: 10 at 120 DPI is 12.5, not 12.
  EXPECT_NEAR(scaled.x, written.x * dpi / 96.0, 0.5) << id << " at " << dpi;
  EXPECT_NEAR(scaled.y, written.y * dpi / 96.0, 0.5) << id << " at " << dpi;
  EXPECT_NEAR(scaled.width, written.width * dpi / 96.0, 1.0) << id << " at " << dpi;
  EXPECT_NEAR(scaled.height, written.height * dpi / 96.0, 1.0) << id << " at " << dpi;
}

TEST(DialogDpiTest, ClientAreaAndSmallScreenScale)
{
  // The small-screen limit grows with the resolution: 600 at 96 DPI becomes 750, 900 and 1200, and
  // one pixel more is no longer small. Sizes round to the nearest pixel with halves going up: 554
  // at 120 DPI is 692.5, expected as 693.
  const struct {
    int screenHeight, dpi;
    bool small;
    int clientWidth, clientHeight;
  } cases[] = {
      {600, 96, true, 632, 554},   {601, 96, false, 632, 584},   {750, 120, true, 790, 693},
      {751, 120, false, 790, 730}, {900, 144, true, 948, 831},   {901, 144, false, 948, 876},
      {1080, 144, false, 948, 876}, {1200, 192, true, 1264, 1108}, {1440, 192, false, 1264, 1168},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSmallScreen(c.screenHeight, c.dpi), c.small) << c.screenHeight << " at " << c.dpi;
    EXPECT_EQ(DialogClientWidth(c.dpi), c.clientWidth) << c.dpi;
    EXPECT_EQ(DialogClientHeight(c.screenHeight, c.dpi), c.clientHeight) << c.screenHeight << " at " << c.dpi;
  }
  // The caption above a small screen grows with the frame.
  EXPECT_EQ(DialogWindowPosition(1200, 900, 960, 870, 144).y, -9);
  // At 144 DPI the limit is 900, so 901 is centred again: (901 - 871) / 2 = 15. The small screen
  // before it gets -6 * 144 / 96 = -9.
  EXPECT_EQ(DialogWindowPosition(1200, 901, 960, 871, 144).y, 15);
}

TEST(DialogDpiTest, FrameAtEachResolution)
{
  for (int dpi : kDpis) {
    // Scaling 600 lands exactly on the small-screen limit and scaling 768 lies above it, so both
    // frame variants are covered at each resolution.
    for (int screenHeight : {ScaleForDpi(600, dpi), ScaleForDpi(768, dpi)}) {
      const SRect client = {0, 0, DialogClientWidth(dpi), DialogClientHeight(screenHeight, dpi)};
      std::vector<std::pair<SRect, SRect>> placed;  // scaled, written
      for (int id : DialogControlIds()) {
        SRect written, scaled;
        // The reference rectangle must come from the same frame variant as the scaled one. Picking
        // 600 or 768 by the scaled limit ensures that; a mismatch would show up as a vertical
        // shift of 30 pixels.
        ASSERT_TRUE(DialogControlRect(id, IsSmallScreen(screenHeight, dpi) ? 600 : 768, &written));
        ASSERT_TRUE(DialogControlRect(id, screenHeight, &scaled, dpi));
        // At 96 DPI the result must be identical, which is stricter than the tolerances below.
        if (dpi == 96) {
          EXPECT_TRUE(scaled == written) << id;
        }
        ExpectProportional(scaled, written, dpi, id);
        if (id == 1) {
          EXPECT_GE(scaled.x, client.width);  // the hidden OK button stays outside
          continue;
        }
        EXPECT_TRUE(Inside(scaled, client)) << id << " at " << dpi << " on " << screenHeight;
        for (const auto& [otherScaled, otherWritten] : placed) {
          // Only pairs that are apart as written have to stay apart, so scaling is not blamed for
          // an overlap the layout already has.
          if (!Overlap(written, otherWritten)) {
            EXPECT_FALSE(Overlap(scaled, otherScaled)) << id << " at " << dpi << " on " << screenHeight;
          }
        }
        placed.push_back({scaled, written});
      }
    }
  }
}

// Every placed control of every page, as the page places it: inside the page (a control that runs past
// the page's right edge at 96 DPI keeps at least its left, top and bottom edges inside), and apart from
// every neighbour it was apart from at 96 DPI. A drop-down list counts with its closed height.
TEST(DialogDpiTest, PagesAtEachResolution)
{
  for (ESetupPage page : {ESetupPage::Light, ESetupPage::Tank, ESetupPage::Control, ESetupPage::Hardware}) {
    for (int dpi : kDpis) {
      // The page is scaled by the same function as its controls, so edges that coincide at 96 DPI
      // are rounded alike.
      const SRect area = ScaledRect(PageClientRect(), dpi);
      std::vector<std::pair<SRect, SRect>> placed;
      for (const SPlacedControl& c : PageLayout(page)) {
        // Works on a copy because the height may be replaced. With its full height a drop-down
        // list would count as covering the controls beneath it.
        SRect written = c.rect;
        if (IsDropDownList(c.id))
          written.height = kClosedComboHeight;
        const SRect scaled = ScaledRect(written, dpi);
        if (dpi == 96) {
          EXPECT_TRUE(scaled == written) << c.id;
        }
        ExpectProportional(scaled, written, dpi, c.id);
        if (Inside(written, PageClientRect())) {
          EXPECT_TRUE(Inside(scaled, area)) << c.id << " at " << dpi;
        } else {
          // Cuts the control off at the page's right edge, so that only its left, top and bottom
          // edges are really tested. The next check does the same with the scaled values.
          const SRect leftPart = {written.x, written.y, PageClientRect().width - written.x, written.height};
          EXPECT_TRUE(Inside(leftPart, PageClientRect())) << c.id << " runs out of the page at 96 DPI";
          EXPECT_TRUE(Inside({scaled.x, scaled.y, area.width - scaled.x, scaled.height}, area)) << c.id << " at " << dpi;
        }
        for (const auto& [otherScaled, otherWritten] : placed) {
          if (!Overlap(written, otherWritten)) {
            EXPECT_FALSE(Overlap(scaled, otherScaled)) << c.id << " at " << dpi;
          }
        }
        placed.push_back({scaled, written});
      }
    }
  }
}

// The only controls that run past a page's right edge are three wide check boxes, by a few pixels of
// empty box: anything new placed there would be cut off.
TEST(DialogDpiTest, OnlyThreeCheckBoxesRunPastThePage)
{
  // Ids are collected in visiting order, page by page and in layout order within a page. The
  // comparison at the end depends on that order, so rearranging a layout can fail it even if the
  // same three controls stick out.
  std::vector<int> past;
  for (ESetupPage page : {ESetupPage::Light, ESetupPage::Tank, ESetupPage::Control, ESetupPage::Hardware}) {
    for (const SPlacedControl& c : PageLayout(page)) {
      const int right = c.rect.x + c.rect.width;
      if (right > PageClientRect().width) {
        past.push_back(c.id);
        // Limits the overrun to 8 pixels at 96 DPI, so a listed box cannot quietly grow wider.
        EXPECT_LE(right - PageClientRect().width, 8) << c.id;
      }
    }
  }
  EXPECT_EQ(past, (std::vector<int>{1103, 1025, 1026}));
}

TEST(DialogDpiTest, ScaledRectKeepsNeighboursApart)
{
  // Rectangles side by side at every offset: touching stays touching, never overlapping, and a
  // one-pixel gap never closes.
  for (int dpi : kDpis) {
    // The factors 1, 1.25, 1.5 and 2 repeat their rounding pattern after at most 4 pixels, so 50
    // offsets meet every fraction.
    for (int x = 0; x < 50; ++x) {
      // The second rectangle meets the first at its bottom right corner, which tests both axes at
      // once. At x 1 and 120 DPI the shared edge is 8 * 1.25 = 10, while the one starting a pixel
      // later is at 11.25, so 11, and the gap stays open.
      const SRect a = ScaledRect({x, x, 7, 5}, dpi), touching = ScaledRect({x + 7, x + 5, 9, 3}, dpi);
      const SRect apart = ScaledRect({x + 8, x, 9, 3}, dpi);
      EXPECT_EQ(a.x + a.width, touching.x) << x << " at " << dpi;
      EXPECT_EQ(a.y + a.height, touching.y) << x << " at " << dpi;
      EXPECT_LT(a.x + a.width, apart.x) << x << " at " << dpi;
    }
  }
}

TEST(DialogTextsTest, ValueTexts)
{
  // The spaces at both ends belong to the texts. The percentage is passed in as such, not as a
  // fraction.
  EXPECT_EQ(TotalsText(0), " Fish: 0 (Max 15) ");
  EXPECT_EQ(TotalsText(15), " Fish: 15 (Max 15) ");
  EXPECT_EQ(PercentTip(100), " 100% ");
  EXPECT_EQ(PercentTip(0), " 0% ");
  EXPECT_EQ(ValueTip(42), " 42 ");
  EXPECT_EQ(FramesTip(20), " 20 fps ");
}

TEST(DialogTextsTest, FrameButtonToolTips)
{
  // Ids without a tip, including 1016, which is no frame control, must give an empty string. A
  // null pointer would fail, because EXPECT_STREQ tells null from "".
  const struct {
    int id;
    const char* tip;
  } cases[] = {
      {1007, "Increase the fish"},    {1008, "Decrease the fish"},    {1005, "Clear all fishes"},
      {1006, "Random fish setup"},    {1009, "Use default setting"},  {1010, "Load setting file"},
      {1011, "Save setting file"},    {1014, "Launch desktop mode"},  {1013, "Launch windowed mode"},
      {1012, "Launch fullscreen mode"}, {1015, "Save changed and exit"}, {1001, ""},
      {1003, ""}, {1004, ""}, {1016, ""}, {1, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(FrameButtonToolTip(c.id), c.tip) << c.id;
}

}  // namespace
