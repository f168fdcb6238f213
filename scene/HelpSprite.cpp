/*
 * Sets up the help text object, has it laid out and then centres it, in that order because its
 * size is read after Prepare.
 */
#include "scene/HelpSprite.h"

#include "scene/HelpText.h"

GfxResult PlaceHelpSprite(CTextSprite& help, const CTextSprite& status, const std::string& text, int screenWidth,
                          int screenHeight, int dpi)
{
  SHelpLayout layout = HelpLayoutFor(status.Height(), screenHeight);
  // Only penX is scaled; penY comes from the status text's measured height.
  layout.penX = ScaleForDpi(layout.penX, dpi);
  help.SetPenPosition(float(layout.penX), float(layout.penY));
  // A pen below the bottom edge gives a negative height, passed on as 0.
  help.SetColumnHeightLimit(float(layout.columnHeight > 0 ? layout.columnHeight : 0));
  help.SetBackground(true, HELP_BACKGROUND);
  const float margin = float(ScaleForDpi(HELP_MARGIN, dpi));
  help.SetBackgroundMargin(margin, margin);
  help.SetTab(HELP_TAB_CHARACTER, float(ScaleForDpi(HELP_TAB_COLUMN, dpi)));
  const GfxResult hr = help.Prepare(text.data(), text.size());
  if (GfxFailed(hr))
    return hr;
  int x = 0, y = 0;
  PlaceHelpText(int(help.Width()), int(help.Height()), screenWidth, screenHeight, layout.penX, layout.penY, &x, &y);
  help.Place(float(x), float(y));
  return GFX_OK;
}
