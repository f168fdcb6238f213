// The skinned controls attached to a dialog made from a template in memory, as the settings dialogs do.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/SkinnedControls_win.h"

namespace {

enum : int {
  kCircleId = 101,  // "-" at 32 x 30, made a circle
  kPillId,          // "+" at 70 x 26
  kTallPillId,      // "Exit" at 26 x 70, the default push button
  kPlainButtonId,   // "Plain" push button
  kSeparatorId,     // "Total" at 200 x 20
  kStaticId,        // "Label"
  kComboId,
  kSliderId,
};

// Controls of the template: class (an atom of a standard class or a name), text, style, pixel box
// (applied after creation: templates are in dialog units).
struct SControl {
  int id;
  WORD atom;
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  RECT box;
};

const SControl kControls[] = {
  {kCircleId, 0x0080, nullptr, L"-", BS_PUSHBUTTON, {10, 10, 42, 40}},
  {kPillId, 0x0080, nullptr, L"+", BS_PUSHBUTTON, {60, 10, 130, 36}},
  {kTallPillId, 0x0080, nullptr, L"Exit", BS_DEFPUSHBUTTON, {140, 10, 166, 80}},
  {kPlainButtonId, 0x0080, nullptr, L"Plain", BS_PUSHBUTTON, {180, 10, 260, 36}},
  {kSeparatorId, 0x0082, nullptr, L"Total", SS_LEFT, {10, 100, 210, 120}},
  {kStaticId, 0x0082, nullptr, L"Label", SS_LEFT, {10, 130, 100, 150}},
  {kComboId, 0x0085, nullptr, L"", CBS_DROPDOWNLIST, {10, 160, 150, 260}},
  {kSliderId, 0, TRACKBAR_CLASSW, L"", TBS_HORZ, {160, 160, 300, 190}},
};

void Align(std::vector<WORD>& words, size_t bytes)
{
  while ((words.size() * sizeof(WORD)) % bytes)
    words.push_back(0);
}

void PutString(std::vector<WORD>& words, const wchar_t* text)
{
  for (; *text; ++text)
    words.push_back(static_cast<WORD>(*text));
  words.push_back(0);
}

void PutDword(std::vector<WORD>& words, DWORD value)
{
  words.push_back(LOWORD(value));
  words.push_back(HIWORD(value));
}

// DLGTEMPLATE followed by its DLGITEMTEMPLATEs, each DWORD-aligned.
std::vector<WORD> BuildTemplate()
{
  std::vector<WORD> words;
  // Never shown: the tool-tips it owns would make it a managed X window, and Wine then waits two
  // seconds for a window manager when it goes. The controls draw and click the same when hidden.
  PutDword(words, WS_POPUP);  // style
  PutDword(words, 0);                      // extended style
  words.push_back(static_cast<WORD>(std::size(kControls)));
  words.insert(words.end(), {0, 0, 220, 160});  // x, y, cx, cy
  words.insert(words.end(), {0, 0});           // no menu, default class
  PutString(words, L"Skinned");
  for (const SControl& c : kControls) {
    Align(words, sizeof(DWORD));
    PutDword(words, WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style);
    PutDword(words, 0);
    words.insert(words.end(), {0, 0, 10, 10, static_cast<WORD>(c.id)});
    if (c.className != nullptr) {
      PutString(words, c.className);
    } else {
      words.push_back(0xFFFF);
      words.push_back(c.atom);
    }
    PutString(words, c.text);
    words.push_back(0);  // no creation data
  }
  return words;
}

std::vector<int> g_clicks;

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
    g_clicks.push_back(LOWORD(wParam));
  return message == WM_INITDIALOG;
}

void Pump()
{
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// What a control draws of itself (WM_PRINTCLIENT) into a 32-bit DIB first filled with `sentinel`;
// pixels as COLORREF, row by row.
struct SPicture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

constexpr COLORREF kSentinel = RGB(255, 0, 255);

SPicture Capture(HWND window)
{
  RECT client;
  GetClientRect(window, &client);
  SPicture picture;
  picture.width = client.right;
  picture.height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  HBRUSH sentinel = CreateSolidBrush(kSentinel);
  FillRect(dc, &client, sentinel);
  DeleteObject(sentinel);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  const auto* data = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < picture.width * picture.height; ++i)
    picture.pixels.push_back(RGB((data[i] >> 16) & 0xFF, (data[i] >> 8) & 0xFF, data[i] & 0xFF));
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return picture;
}

RECT WindowBox(HWND window)
{
  RECT box;
  GetWindowRect(window, &box);
  return box;
}

class SkinnedControls : public testing::Test {
protected:
  void SetUp() override
  {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    std::vector<WORD> words = BuildTemplate();
    m_dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                          reinterpret_cast<const DLGTEMPLATE*>(words.data()), nullptr,
                                          DialogProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    for (const SControl& c : kControls)
      SetWindowPos(GetDlgItem(m_dialog, c.id), nullptr, c.box.left, c.box.top, c.box.right - c.box.left,
                   c.box.bottom - c.box.top, SWP_NOZORDER | SWP_NOACTIVATE);
    g_clicks.clear();
    Pump();
  }

  void TearDown() override
  {
    if (m_dialog != nullptr)
      DestroyWindow(m_dialog);
    Pump();
  }

  HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

  HWND m_dialog = nullptr;
};

TEST_F(SkinnedControls, CircleBecomesSquareWithAnEllipticRegion)
{
  MFCVRButtonRound circle;
  circle.SetShape(0);
  ASSERT_TRUE(circle.Attach(m_dialog, kCircleId));
  RECT box = WindowBox(circle.Window());
  EXPECT_EQ(box.right - box.left, 30);
  EXPECT_EQ(box.bottom - box.top, 30);
  EXPECT_EQ(circle.Geometry().radius, 14);

  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(circle.Window(), region), ERROR);
  RECT bounds;
  GetRgnBox(region, &bounds);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 30);
  EXPECT_EQ(bounds.bottom, 30);
  EXPECT_TRUE(PtInRegion(region, 15, 15));
  EXPECT_TRUE(PtInRegion(region, 15, 1));
  EXPECT_TRUE(PtInRegion(region, 1, 15));
  for (POINT corner : {POINT{0, 0}, POINT{29, 0}, POINT{0, 29}, POINT{29, 29}, POINT{3, 3}})
    EXPECT_FALSE(PtInRegion(region, corner.x, corner.y)) << corner.x << "," << corner.y;
  DeleteObject(region);
}

TEST_F(SkinnedControls, PillRegionLeavesTheCornersOut)
{
  MFCVRButtonRound pill;
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  RECT box = WindowBox(pill.Window());
  EXPECT_EQ(box.right - box.left, 70);  // a pill keeps its size
  EXPECT_EQ(box.bottom - box.top, 26);
  const SRoundGeometry& g = pill.Geometry();
  EXPECT_EQ(g.shape, kRoundPillHorizontal);
  EXPECT_EQ(g.radius, 12);
  EXPECT_EQ(g.end1X, 12);
  EXPECT_EQ(g.end2X, 57);

  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(pill.Window(), region), ERROR);
  for (POINT inside : {POINT{35, 13}, POINT{1, 13}, POINT{68, 13}, POINT{35, 0}, POINT{35, 25}})
    EXPECT_TRUE(PtInRegion(region, inside.x, inside.y)) << inside.x << "," << inside.y;
  for (POINT corner : {POINT{0, 0}, POINT{69, 0}, POINT{0, 25}, POINT{69, 25}, POINT{2, 2}})
    EXPECT_FALSE(PtInRegion(region, corner.x, corner.y)) << corner.x << "," << corner.y;
  DeleteObject(region);

  MFCVRButtonRound tall;
  ASSERT_TRUE(tall.Attach(m_dialog, kTallPillId));
  EXPECT_EQ(tall.Geometry().shape, kRoundPillVertical);
  EXPECT_FALSE(tall.Attach(m_dialog, kTallPillId));  // once only
}

TEST_F(SkinnedControls, ToolTipTexts)
{
  MFCVRButton plain;
  MFCVRButtonRound round;
  MFCVRStatic label;
  MFCVRStaticSeparator separator;
  MFCVRComBox combo;
  MFCVRSlider slider;
  // Nothing to hold the text before attaching.
  plain.SetToolTipText("early");
  EXPECT_EQ(plain.ToolTipText(), "");
  EXPECT_EQ(plain.Window(), nullptr);

  ASSERT_TRUE(plain.Attach(m_dialog, kPlainButtonId));
  ASSERT_TRUE(round.Attach(m_dialog, kPillId));
  ASSERT_TRUE(label.Attach(m_dialog, kStaticId));
  ASSERT_TRUE(separator.Attach(m_dialog, kSeparatorId));
  ASSERT_TRUE(combo.Attach(m_dialog, kComboId));
  ASSERT_TRUE(slider.Attach(m_dialog, kSliderId));
  EXPECT_FALSE(MFCVRButton().Attach(m_dialog, 999));  // no such control

  struct Case {
    CSkinnedControl* control;
    int id;
    const char* initial;
  } cases[] = {
    {&plain, kPlainButtonId, "Plain"}, {&round, kPillId, "+"},      {&label, kStaticId, "Label"},
    {&separator, kSeparatorId, "Total"}, {&combo, kComboId, "ComBox"}, {&slider, kSliderId, "Slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    EXPECT_EQ(c.control->Window(), Item(c.id));
    EXPECT_EQ(c.control->ToolTipText(), c.initial);
    // One tool, over the control's client area.
    ASSERT_NE(c.control->ToolTipWindow(), nullptr);
    EXPECT_EQ(SendMessageW(c.control->ToolTipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
    c.control->SetToolTipText("Speed 42");
    EXPECT_EQ(c.control->ToolTipText(), "Speed 42");
  }
  // The separator's tip follows its label.
  SetWindowTextA(separator.Window(), "12 fish");
  EXPECT_EQ(separator.ToolTipText(), "12 fish");
}

TEST_F(SkinnedControls, ToolTipToolCoversTheResizedCircle)
{
  MFCVRButtonRound circle;
  circle.SetShape(0);
  ASSERT_TRUE(circle.Attach(m_dialog, kCircleId));
  TTTOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  ASSERT_TRUE(SendMessageA(circle.ToolTipWindow(), TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.hwnd, circle.Window());
  EXPECT_EQ(info.rect.right - info.rect.left, 30);
  EXPECT_EQ(info.rect.bottom - info.rect.top, 30);
}

TEST_F(SkinnedControls, ClicksStillReachTheDialog)
{
  MFCVRButtonRound pill;
  MFCVRButton plain;
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  ASSERT_TRUE(plain.Attach(m_dialog, kPlainButtonId));
  SendMessageW(pill.Window(), BM_CLICK, 0, 0);
  SendMessageW(plain.Window(), BM_CLICK, 0, 0);
  // A double-click on a round button is two clicks.
  LPARAM at = MAKELPARAM(35, 13);
  SendMessageW(pill.Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(pill.Window(), WM_LBUTTONUP, 0, at);
  SendMessageW(pill.Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(pill.Window(), WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(g_clicks, (std::vector<int>{kPillId, kPlainButtonId, kPillId, kPillId}));
  EXPECT_FALSE(pill.IsPressed());
  EXPECT_FALSE(pill.IsHovering());
  EXPECT_NE(GetCapture(), pill.Window());
  // The default push button is still the dialog's default.
  MFCVRButtonRound exitButton;
  ASSERT_TRUE(exitButton.Attach(m_dialog, kTallPillId));
  EXPECT_EQ(SendMessageW(exitButton.Window(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(exitButton.Window(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

TEST_F(SkinnedControls, HoverCapturesInsideTheShapeOnly)
{
  MFCVRButtonRound pill;
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  const COLORREF hoverInk = RGB(0, 0, 255);
  auto inkedPixels = [&] {
    SPicture picture = Capture(pill.Window());
    int count = 0;
    for (COLORREF c : picture.pixels)
      count += c == hoverInk;
    return count;
  };
  EXPECT_EQ(inkedPixels(), 0);
  SendMessageW(pill.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(35, 13));
  EXPECT_TRUE(pill.IsHovering());
  EXPECT_EQ(GetCapture(), pill.Window());
  EXPECT_GT(inkedPixels(), 3);  // the label in the hover colour
  SendMessageW(pill.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));  // a corner outside the region
  EXPECT_FALSE(pill.IsHovering());
  EXPECT_NE(GetCapture(), pill.Window());
  EXPECT_EQ(inkedPixels(), 0);
}

// The drawn pixel (not left out by the region) of the ring of `radius` around the ends of `g` whose
// angle is nearest to `degrees`, with its distance from that angle in degrees.
struct SRingPixel {
  int x, y;
  double theta, offDegrees;
};
SRingPixel RingPixelNear(const SRoundGeometry& g, int radius, double degrees, const SPicture& picture)
{
  constexpr double kPi = 3.14159265358979323846;
  SRingPixel best{0, 0, 0, 1e9};
  auto consider = [&](int x, int y, double theta) {
    double off = std::abs(std::remainder(theta - degrees * kPi / 180, 2 * kPi)) * 180 / kPi;
    if (off < best.offDegrees && picture.At(x, y) != kSentinel)
      best = {x, y, theta, off};
  };
  ForEachHalfRingPixel(g.end1X, g.end1Y, radius, FirstEndHalf(g.shape), consider);
  ForEachHalfRingPixel(g.end2X, g.end2Y, radius, SecondEndHalf(g.shape), consider);
  return best;
}

TEST_F(SkinnedControls, RoundButtonDrawsFaceShadedRimsAndNothingOutside)
{
  MFCVRButtonRound circle;
  circle.SetShape(0);
  ASSERT_TRUE(circle.Attach(m_dialog, kCircleId));
  SPicture picture = Capture(circle.Window());
  ASSERT_EQ(picture.width, 30);
  const SRoundGeometry& g = circle.Geometry();
  for (POINT corner : {POINT{0, 0}, POINT{29, 0}, POINT{0, 29}, POINT{29, 29}, POINT{2, 2}})
    EXPECT_EQ(picture.At(corner.x, corner.y), kSentinel) << corner.x << "," << corner.y;
  // Face between rim and label.
  EXPECT_EQ(picture.At(g.centreX, g.centreY - g.radius + 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(picture.At(g.centreX - g.radius + 3, g.centreY), GetSysColor(COLOR_BTNFACE));

  // Rings: lit from the upper left, shaded at the lower right, every pixel by the shading rule.
  struct Ring {
    int radius;
    int lit, shade;
  } rings[] = {{g.radius, COLOR_3DLIGHT, COLOR_3DDKSHADOW}, {g.radius - 1, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW}};
  for (const Ring& ring : rings) {
    SCOPED_TRACE(ring.radius);
    COLORREF lit = GetSysColor(ring.lit), shade = GetSysColor(ring.shade);
    ASSERT_NE(lit, shade);
    // GDI's ellipse may clip a pixel or two of the outer ring; the nearest drawn one will do.
    SRingPixel upperLeft = RingPixelNear(g, ring.radius, 225, picture);
    SRingPixel lowerRight = RingPixelNear(g, ring.radius, 45, picture);
    EXPECT_LT(upperLeft.offDegrees, 15);
    EXPECT_LT(lowerRight.offDegrees, 15);
    EXPECT_EQ(picture.At(upperLeft.x, upperLeft.y), ShadeRimPixel(lit, shade, upperLeft.theta));
    EXPECT_EQ(picture.At(lowerRight.x, lowerRight.y), ShadeRimPixel(lit, shade, lowerRight.theta));
    EXPECT_NE(picture.At(upperLeft.x, upperLeft.y), picture.At(lowerRight.x, lowerRight.y));
  }
}

TEST_F(SkinnedControls, PressedPillSwapsItsRimsAndDisabledGreys)
{
  MFCVRButtonRound pill;
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  // Top edge (lit side) and bottom edge of the straight part, outer lines.
  auto edges = [&] {
    SPicture p = Capture(pill.Window());
    return std::pair{p.At(35, 1), p.At(35, 25)};
  };
  EXPECT_EQ(edges(), std::pair(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)));
  SendMessageW(pill.Window(), BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(edges(), std::pair(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)));
  SendMessageW(pill.Window(), BM_SETSTATE, FALSE, 0);
  EnableWindow(pill.Window(), FALSE);
  EXPECT_EQ(edges(), std::pair(GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNHIGHLIGHT)));
}

TEST_F(SkinnedControls, StateBitmapIsDrawnCentredWithoutItsTransparentColour)
{
  // A 10 x 10 bitmap: red with a green (transparent) left half.
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 10, 10}, left{0, 0, 5, 10};
  FillSolid(dc, all, RGB(255, 0, 0));
  FillSolid(dc, left, RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteDC(dc);

  MFCVRButtonRound pill;
  pill.SetBitmaps(bitmap, nullptr, nullptr, nullptr, RGB(0, 255, 0), true);
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  SPicture normal = Capture(pill.Window());
  // Centred: x 30..39, y 8..17; left half transparent (face shows), no rim in bitmap-only mode.
  EXPECT_EQ(normal.At(36, 12), RGB(255, 0, 0));
  EXPECT_EQ(normal.At(31, 12), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(normal.At(35, 1), GetSysColor(COLOR_BTNFACE));
  // Pressed without a pressed bitmap: the same bitmap two pixels right and down.
  SendMessageW(pill.Window(), BM_SETSTATE, TRUE, 0);
  SPicture pressed = Capture(pill.Window());
  EXPECT_EQ(pressed.At(41, 19), RGB(255, 0, 0));
  EXPECT_EQ(pressed.At(36, 12), GetSysColor(COLOR_BTNFACE));  // transparent part moved over it
  SendMessageW(pill.Window(), BM_SETSTATE, FALSE, 0);
  pill.Detach();
  DeleteObject(bitmap);
}

TEST_F(SkinnedControls, SeparatorDrawsItsEtchedLineAndLabel)
{
  MFCVRStaticSeparator separator;
  ApplyDialogSeparatorStyle(separator, reinterpret_cast<HFONT>(SendMessageW(m_dialog, WM_GETFONT, 0, 0)));
  ASSERT_TRUE(separator.Attach(m_dialog, kSeparatorId));
  SPicture picture = Capture(separator.Window());
  ASSERT_EQ(picture.height, 20);
  COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_HIGHLIGHTTEXT);
  ASSERT_NE(dark, light);
  // The band is rows 10 and 11, right of the label.
  for (int x : {120, 150, 198}) {
    EXPECT_EQ(picture.At(x, 10), dark) << x;
    EXPECT_EQ(picture.At(x, 11), light) << x;
    EXPECT_NE(picture.At(x, 9), dark) << x;
    EXPECT_NE(picture.At(x, 12), light) << x;
  }
  // The label: black ink on button face at the left, none at the right.
  int inkLeft = 0, inkRight = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.At(x, y) == RGB(0, 0, 0))
        ++(x < 60 ? inkLeft : inkRight);
  EXPECT_GT(inkLeft, 10);
  EXPECT_EQ(inkRight, 0);
  EXPECT_EQ(picture.At(1, 10), GetSysColor(COLOR_BTNFACE));  // opaque label background over the line

  // Taller than wide: a vertical line in the middle column pair.
  SetWindowPos(separator.Window(), nullptr, 0, 0, 20, 60, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowTextA(separator.Window(), "");
  SPicture tall = Capture(separator.Window());
  EXPECT_EQ(tall.At(10, 30), dark);
  EXPECT_EQ(tall.At(11, 30), light);
  EXPECT_NE(tall.At(10 - 1, 30), dark);
}

TEST_F(SkinnedControls, DialogEraseLeavesRoundButtonsOut)
{
  MFCVRButtonRound pill;
  MFCVRButton plain;
  ASSERT_TRUE(pill.Attach(m_dialog, kPillId));
  ASSERT_TRUE(plain.Attach(m_dialog, kPlainButtonId));
  // A DC of the dialog's size stands in for its own (hidden, it has nothing visible).
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(400, 300, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  ExcludeRoundButtonsFromErase(m_dialog, dc);
  EXPECT_FALSE(PtVisible(dc, 60 + 35, 10 + 13));    // inside the round button
  EXPECT_FALSE(PtVisible(dc, 60, 10));              // its window rectangle, corners too
  EXPECT_TRUE(PtVisible(dc, 180 + 40, 10 + 13));    // a plain button is erased as usual
  EXPECT_TRUE(PtVisible(dc, 5, 5));
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

TEST_F(SkinnedControls, ObjectAndWindowMayGoInEitherOrder)
{
  // The object first: the button keeps working as a plain button.
  auto early = std::make_unique<MFCVRButtonRound>();
  ASSERT_TRUE(early->Attach(m_dialog, kPillId));
  HWND pillWindow = early->Window();
  HWND tip = early->ToolTipWindow();
  early.reset();
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(CSkinnedControl::FromWindow(pillWindow), nullptr);
  SendMessageW(pillWindow, BM_CLICK, 0, 0);
  SendMessageW(pillWindow, WM_MOUSEMOVE, 0, MAKELPARAM(35, 13));
  UpdateWindow(pillWindow);

  // The window first: the object lets go of it.
  MFCVRStaticSeparator separator;
  MFCVRSlider slider;
  ASSERT_TRUE(separator.Attach(m_dialog, kSeparatorId));
  ASSERT_TRUE(slider.Attach(m_dialog, kSliderId));
  DestroyWindow(separator.Window());
  DestroyWindow(m_dialog);
  m_dialog = nullptr;
  EXPECT_EQ(separator.Window(), nullptr);
  EXPECT_EQ(slider.Window(), nullptr);
  EXPECT_EQ(slider.ToolTipText(), "");
  slider.SetToolTipText("ignored");
  EXPECT_EQ(g_clicks, std::vector<int>{kPillId});
}

}  // namespace
