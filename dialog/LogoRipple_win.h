#pragma once
// LumaLogoRipple: the banner at the top of the settings dialog, the logo of the system package seen
// through rippling water. The surface itself is CLogoRipple; this class gives it the picture, draws its
// output and feeds it the banner's mouse.
//
// Pictures: the source is a 24-bit CDib of the banner's client size at 96 DPI (the logo itself when it
// already is one, else the logo drawn to that size); on a finer screen the output is shown enlarged with
// halftone stretching, so the ripple's cost stays that of the 96-DPI banner. The output is a 24-bit DIB section of the same size, kept
// selected in a memory device context, whose bits the surface writes directly each tick.
// Mouse (the banner static is subclassed): left button down drops, moving with it held drags a cone
// after the pointer, right button down toggles rain at the pointer.
#include <windows.h>

#include <memory>

#include "dialog/LogoRipple.h"
#include "package/image/Dib.h"
#include "platform/DpiScale.h"

class CVmfPackage;

class LumaLogoRipple {
 public:
  LumaLogoRipple() = default;
  ~LumaLogoRipple();
  LumaLogoRipple(const LumaLogoRipple&) = delete;
  LumaLogoRipple& operator=(const LumaLogoRipple&) = delete;

  // Reads "LumaLogo.bmp" from the open system package and takes over the banner's mouse; false when the
  // member is missing or does not decode, or the pictures or the surface cannot be made.
  bool Create(HWND banner, CVmfPackage& systemPackage);
  // One tick of the dialog's 30 ms timer: the surface steps and the banner shows the new picture at once.
  void Step();
  // The window moved by (dx, dy) since the last move.
  void OnWindowMoved(int dx, int dy) { m_surface.WindowMoved(UnscaleForDpi(dx, m_dpi), UnscaleForDpi(dy, m_dpi)); }
  // WM_DRAWITEM of the banner: the latest picture.
  bool Draw(const DRAWITEMSTRUCT& item) const;

 private:
  static LRESULT CALLBACK BannerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
  bool CreateOutput(int width, int height);
  void Release();
  bool Show(HDC dc, const RECT& target) const;

  HWND m_window = nullptr;
  // The water and the picture keep the banner's size at 96 DPI (616 x 78, or 48 high on a small
  // screen); a finer screen shows them enlarged, and the mouse's points are taken back to that size.
  int m_dpi = kDefaultDpi;
  CLogoRipple m_surface;
  std::unique_ptr<CDib> m_source;
  HDC m_memory = nullptr;        // owned; holds m_output while it exists
  HBITMAP m_output = nullptr;    // owned
  HGDIOBJ m_oldBitmap = nullptr;  // the memory DC's own bitmap, put back before it is deleted
  uint8_t* m_outputBits = nullptr;  // the DIB section's pixels, owned by m_output
  int m_outputStride = 0;
};
