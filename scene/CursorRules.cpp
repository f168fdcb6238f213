/*
 * Decides the pointer's sheet, cell and visibility without touching the device, and converts
 * clicks. Visibility rests on two values, the shown flag and the idle time, which moves, frames
 * and the bar update.
 */
#include "scene/CursorRules.h"

SCursorSheet CursorSheetFor(bool fullScreen)
{
  return fullScreen ? SCursorSheet{"CursorL.bmp", 46, 64} : SCursorSheet{"CursorS.bmp", 32, 32};
}

SCursorCell CursorCellFor(int toolMode, int handKind, bool barVisible, bool pressed)
{
  SCursorCell c{0, pressed ? 1 : 0};
  // The bar outranks the tool, but the pressed row still applies.
  if (barVisible)
    c.column = 0;
  else if (toolMode == TOOLMODE_FEED)
    c.column = 4;
  else
    c.column = (handKind >= 0 && handKind <= 2 ? handKind : 0) + 1;
  return c;
}

SGfxRect CursorSourceRect(const SCursorSheet& sheet, const SCursorCell& cell)
{
  const int x = cell.column * sheet.cell, y = cell.row * sheet.cell;
  // Right and bottom are exclusive: column 4, row 1 of 46-pixel cells gives (184, 46, 230, 92).
  return {x, y, x + sheet.cell, y + sheet.cell};
}

void CCursorVisibility::OnMouseMove(bool hideCursor)
{
  m_idle = 0.0f;
  m_shown = !hideCursor;
}

void CCursorVisibility::Advance(float frameTime, bool barVisible, bool hideCursor)
{
  if (barVisible) {
    if (hideCursor && !m_shown)
      m_shown = true;
    // Idle time stands still while the bar is visible.
    return;
  }
  if (m_shown && !hideCursor) {
    m_idle += frameTime > 0.0f ? frameTime : 0.0f;
    if (m_idle > CURSOR_IDLE_SECONDS)
      m_shown = false;
  }
}

void CCursorVisibility::OnBarHidden(bool hideCursor)
{
  if (hideCursor)
    m_shown = false;
}

void ClickToNdc(int x, int y, int width, int height, float* nx, float* ny)
{
  *nx = width > 0 ? float(x) * 2.0f / float(width) - 1.0f : 0.0f;
  *ny = height > 0 ? 1.0f - float(y) * 2.0f / float(height) : 0.0f;
}
