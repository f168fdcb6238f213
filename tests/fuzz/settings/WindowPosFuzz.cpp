// "Window pos" and "Random Fish Dialog pos" texts from the registry, on arbitrary bytes and screen
// sizes: the results always lie on the screen (or take the documented fallbacks).
#include "settings/Settings.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 4)
    return 0;
  // The first four bytes choose the screen (1 to 65536 pixels each way), the rest is the text as the
  // registry wrapper hands it over: at most 63 characters and a NUL.
  ScreenSize screen{1 + (data[0] | data[1] << 8), 1 + (data[2] | data[3] << 8)};
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  text = text.substr(0, std::strlen(text.c_str())).substr(0, WINDOW_POS_TEXT_SIZE - 1);

  WindowState window;
  ParseWindowPos(text.c_str(), screen, window);
  bool ok = window.left >= 0 && window.left < screen.width && window.top >= 0 &&
            window.top < screen.height && (window.windowed == 0 || window.windowed == 1) &&
            (window.width == 320 || (window.width >= 128 && window.width <= screen.width));
  if (ok) {
    // What the program writes back reads back the same.
    char written[WINDOW_POS_TEXT_SIZE];
    FormatWindowPos(window, written, sizeof written);
    WindowState again;
    ParseWindowPos(written, screen, again);
    ok = again.left == window.left && again.top == window.top && again.width == window.width &&
         again.windowed == window.windowed;
  }

  DialogPosition position;
  ParseRandomFishDialogPos(text.c_str(), screen, position);
  ok = ok && position.left >= 0 && position.left < screen.width && position.top >= 0 &&
       position.top < screen.height;
  if (!ok)
    std::abort();
  return 0;
}
