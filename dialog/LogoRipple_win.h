#pragma once
// LumaLogoRipple: the banner at the top of the settings dialog, the logo picture of the system
// package drawn to the banner's size.
#include <windows.h>

#include <memory>

#include "package/image/Dib.h"

class CVmfPackage;

class LumaLogoRipple {
 public:
  // Reads "LumaLogo.bmp" from the open system package; false when it is missing or does not decode.
  bool Create(HWND banner, CVmfPackage& systemPackage);
  // One step of the dialog's 30 ms tick.
  void Step() {}
  // The window moved by (dx, dy) since the last move.
  void OnWindowMoved(int, int) {}
  bool Draw(const DRAWITEMSTRUCT& item) const;

 private:
  HWND m_window = nullptr;
  std::unique_ptr<CDib> m_picture;
};
