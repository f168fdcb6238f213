#include "dialog/DialogLayout.h"

namespace {

constexpr int kSmallScreenMaxHeight = 600;
constexpr int kClientHeight = 584;
constexpr int kSmallScreenShift = 30;  // the banner's lost height
constexpr int kSmallScreenWindowTop = -6;
constexpr int kBannerId = 1001;
constexpr int kHiddenOkId = 1;  // outside the client area, so it never moves
constexpr int kTankListId = 1061, kAdapterListId = 1022, kModeListId = 1024;
// The tab control's display area in the 312 x 227 sheet at 96 DPI (Arial 9 tabs, padding 3), as the
// sheet measures it. (At higher resolutions the tabs take a little less than their scaled share.)
constexpr int kPageClientWidth = 304, kPageClientHeight = 200;

struct SFrameControl {
  int id;
  SRect rect;  // on a screen taller than 600
};

const SFrameControl kFrame[] = {
    {1001, {7, 0, 616, 78}},     // logo banner
    {1002, {10, 80, 312, 227}},  // frame marking the settings sheet
    {1003, {330, 136, 292, 409}},  // fish list
    {1004, {332, 84, 290, 19}},  // totals line
    {1005, {455, 104, 80, 26}},  // "Clear All"
    {1006, {540, 104, 80, 26}},  // "Random"
    {1007, {340, 104, 70, 26}},  // "+"
    {1008, {416, 104, 30, 26}},  // "-"
    {1009, {14, 547, 70, 30}},   // "Default"
    {1010, {88, 547, 70, 30}},   // "Load"
    {1011, {164, 547, 70, 30}},  // "Save"
    {1012, {442, 547, 95, 30}},  // "Fullscreen"
    {1013, {341, 547, 95, 30}},  // "Windowed"
    {1014, {245, 547, 90, 30}},  // "Desktop"
    {1015, {548, 547, 70, 30}},  // "Exit"
    {1020, {10, 308, 312, 234}},  // preview area
    {kHiddenOkId, {632, 0, 1, 1}},
};

std::vector<SPlacedControl> LightLayout()
{
  std::vector<SPlacedControl> v = {
      {1103, {20, 11, 288, 19}},  // lock box
      {1080, {14, 38, 278, 19}},  // foreground title
  };
  for (int i = 0; i < 6; ++i)
    v.push_back({1081 + i, {10 + 48 * i, 60, 44, 19}});
  v.push_back({1087, {14, 88, 278, 19}});  // background title
  for (int i = 0; i < 6; ++i) {
    v.push_back({1088 + 2 * i, {10 + 48 * i, 111, 44, 19}});
    v.push_back({1089 + 2 * i, {10 + 48 * i, 131, 44, 19}});
  }
  v.push_back({1100, {10, 165, 130, 19}});  // duration title
  v.push_back({1102, {140, 165, 80, 24}});  // minutes
  v.push_back({1101, {220, 165, 80, 24}});  // seconds
  return v;
}

std::vector<SPlacedControl> TankLayout()
{
  return {
      {1061, {40, 12, 230, 160}},  // tank list (drop-down height included)
      {1070, {14, 44, 278, 19}},   {1071, {40, 66, 70, 19}},    {1072, {140, 66, 120, 19}},
      {1073, {40, 90, 90, 19}},    {1074, {136, 90, 120, 24}},  {1075, {40, 116, 90, 19}},
      {1076, {136, 116, 120, 24}}, {1068, {40, 142, 90, 19}},   {1069, {136, 142, 120, 24}},
      {1066, {40, 170, 80, 19}},   {1067, {120, 172, 16, 16}},  {1078, {136, 170, 120, 24}},
      {1079, {256, 170, 40, 26}},
  };
}

std::vector<SPlacedControl> ControlLayout()
{
  std::vector<SPlacedControl> v;
  for (int k = 0; k < 5; ++k)
    v.push_back({1040 + k, {16, 11 + 25 * k, 270, 19}});
  // The battery frame rate, in the free row between the last check box (ends at 130) and the button.
  v.push_back({1045, {16, 135, 116, 19}});   // " On battery "
  v.push_back({1046, {136, 133, 150, 24}});  // its slider, 5-60
  v.push_back({1121, {16, 160, 270, 30}});   // key table button
  return v;
}

std::vector<SPlacedControl> HardwareLayout()
{
  return {
      {1021, {14, 11, 278, 19}},   {1022, {42, 36, 222, 160}}, {1025, {42, 68, 270, 19}},
      {1023, {14, 103, 278, 19}},  {1024, {42, 128, 222, 160}}, {1026, {42, 159, 270, 19}},
      // The page ends about 20 pixels below the last written row: the choice of monitors shares one row
      // with its separator.
      {1027, {14, 180, 80, 19}},   {1028, {98, 180, 100, 19}},  {1029, {198, 180, 100, 19}},
  };
}

}  // namespace

SRect ScaledRect(const SRect& rect, int dpi)
{
  return {ScaleForDpi(rect.x, dpi), ScaleForDpi(rect.y, dpi), ScaleLengthAt(rect.x, rect.width, dpi),
          ScaleLengthAt(rect.y, rect.height, dpi)};
}

int DialogClientWidth(int dpi)
{
  return ScaleForDpi(kDialogClientWidth, dpi);
}

bool IsSmallScreen(int screenHeight, int dpi)
{
  return screenHeight <= ScaleForDpi(kSmallScreenMaxHeight, dpi);
}

int DialogClientHeight(int screenHeight, int dpi)
{
  return ScaleForDpi(IsSmallScreen(screenHeight, dpi) ? kClientHeight - kSmallScreenShift : kClientHeight, dpi);
}

bool DialogControlRect(int id, int screenHeight, SRect* rect, int dpi)
{
  for (const SFrameControl& c : kFrame) {
    if (c.id != id)
      continue;
    SRect r = c.rect;
    if (IsSmallScreen(screenHeight, dpi)) {
      if (id == kBannerId)
        r.height -= kSmallScreenShift;
      else if (id != kHiddenOkId)
        r.y -= kSmallScreenShift;
    }
    *rect = ScaledRect(r, dpi);
    return true;
  }
  return false;
}

const std::vector<int>& DialogControlIds()
{
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const SFrameControl& c : kFrame)
      v.push_back(c.id);
    return v;
  }();
  return ids;
}

SPoint DialogWindowPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight, int dpi)
{
  // The caption that goes above the screen grows with the resolution like the rest of the frame.
  const int x = (screenWidth - outerWidth) / 2;
  const int y = IsSmallScreen(screenHeight, dpi) ? ScaleForDpi(kSmallScreenWindowTop, dpi)
                                                 : (screenHeight - outerHeight) / 2;
  return {x, y};
}

const std::vector<SPlacedControl>& PageLayout(ESetupPage page)
{
  static const std::vector<SPlacedControl> light = LightLayout(), tank = TankLayout(), control = ControlLayout(),
                                           hardware = HardwareLayout(), none;
  switch (page) {
    case ESetupPage::Light: return light;
    case ESetupPage::Tank: return tank;
    case ESetupPage::Control: return control;
    case ESetupPage::Hardware: return hardware;
    case ESetupPage::Music:
    case ESetupPage::Help: break;
  }
  return none;
}

SRect PageClientRect()
{
  return {0, 0, kPageClientWidth, kPageClientHeight};
}

bool IsDropDownList(int id)
{
  return id == kTankListId || id == kAdapterListId || id == kModeListId;
}
