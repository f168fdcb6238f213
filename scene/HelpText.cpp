/*
 * Builds the help text for a run mode and works out its position. HelpTextFor joins the first
 * line, a mode label and the key lines that Omitted lets through. HelpLayoutFor supplies the pen
 * and column height needed before layout, while PlaceHelpText takes the size known after it. None
 * of these functions keeps state.
 */
#include "scene/HelpText.h"

#include <algorithm>

namespace {
// Omitted refers to these lines by position, counted from 1, so adding or moving one means
// renumbering there.
const char* const kLines[HELP_LINE_COUNT] = {
    " [F2]/[F3]      = Save/Load .lr file\n",
    " [1]/[2]/[3]    = Human/Cat/Dog-hand cursor\n",
    " [4]            = Feed cursor\n",
    " [Enter]        = Toolbar popup/close\n",
    " [Right Click]\t = Toolbar popup/close\n",
    " [Up]/[Down]    = Rising/Falling bubbles\n",
    " [Left]/[Right] = Move bubbles left/right\n",
    " [Ctrl+A]       = [+][-] Adjust bubble amount\n",
    " [Ctrl+B]       = [+][-] Adjust bubble sound volume\n",
    " [Ctrl+M]       = [+][-] Adjust music volume\n",
    " [Ctrl+P]       = [+][-] Adjust bubble power\n",
    " [B]            = Bubbles sound on/off\n",
    " [C]            = Bubble curtain on/off\n",
    " [F]            = Fullscreen/Windowed mode\n",
    " [H]            = Hide cursor on/off\n",
    " [L]            = Lock light on/off\n",
    " [M]            = Music on/off\n",
    " [N]            = Normal calculated on/off\n",
    " [R]            = Refresh random fish\n",
    " [Ctrl+R]       = Random fish setup\n",
    " [S]            = Show frame rate and resolution\n",
    " [T]            = Topmost windowed on/off\n",
    " [W]            = Wireframe/Normal mode\n",
    " [Ctrl+Right Click] = Popup desktop context menu\n",
    " [Space]        = Setting\n",
    " [ESC]          = Exit\n",
};

const char kFirstLine[] = " [F1]           = Help ";

bool Omitted(RunMode mode, int line)
{
  // The screen saver drops file saving and loading, full screen, random fish setup, topmost, the
  // desktop menu and settings. Windowed drops the desktop menu; Desktop drops full screen and
  // topmost.
  switch (mode) {
    case ScreenSaver:
      return line == 1 || line == 14 || line == 20 || line == 22 || line == 24 || line == 25;
    case Windowed:
      return line == 24;
    case Desktop:
      return line == 14 || line == 22;
    default:
      return false;
  }
}
}  // namespace

const char* HelpLine(int line) { return line >= 1 && line <= HELP_LINE_COUNT ? kLines[line - 1] : nullptr; }

std::string HelpTextFor(RunMode mode)
{
  std::string text = kFirstLine;
  switch (mode) {
    case Config: text += "\n"; break;
    case ScreenSaver: text += "(ScreenSaver)\n"; break;
    case Windowed: text += "(Windowed/Fullscreen)\n"; break;
    case Desktop: text += "(Desktop mode)\n"; break;
    default: return text;
  }
  for (int line = 1; line <= HELP_LINE_COUNT; ++line)
    if (!Omitted(mode, line))
      text += kLines[line - 1];
  return text;
}

SHelpLayout HelpLayoutFor(float statusTextHeight, int screenHeight)
{
  SHelpLayout l;
  // A height of 22.7 gives penY 20, which leaves a column of 580 on a screen 600 high.
  l.penY = int(statusTextHeight - 2.0f);
  l.columnHeight = screenHeight - l.penY;
  return l;
}

void PlaceHelpText(int textWidth, int textHeight, int screenWidth, int screenHeight, int laidX, int laidY, int* x,
                   int* y)
{
  // Being too large in one direction is not enough: 900 x 400 on an 800 x 600 screen goes to (0,
  // 100).
  if (textWidth > screenWidth && textHeight > screenHeight) {
    *x = laidX;
    *y = laidY;
    return;
  }
  *x = std::max(0, (screenWidth - textWidth) / 2);
  *y = std::max(0, (screenHeight - textHeight) / 2);
}
