/*
 * Captures a window's client area as pixels and writes them as a BMP. SaveScreenshot chains the
 * steps: CaptureWindow measures the window and has CopyClient fill a CImage, then SaveBmp writes
 * it into the output folder. Pixels are held in rows from the top, one 32-bit value each, so (x,
 * y) is at y * width + x.
 */
#include "Harness.h"

#include <cstdio>

namespace e2e {

namespace {

// Copies the client area into a top-down 32-bit DIB: a BitBlt from the window's device context (what is
// on the screen there), else PrintWindow (which only sees what the window paints for WM_PRINTCLIENT).
bool CopyClient(HWND window, int width, int height, std::vector<uint32_t>* pixels)
{
  HDC windowDc = GetDC(window);
  if (windowDc == nullptr)
    return false;
  HDC memoryDc = CreateCompatibleDC(windowDc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, matching the row order of CImage.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (memoryDc != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memoryDc, bitmap);
    ok = BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != FALSE;
    if (!ok)
      ok = PrintWindow(window, memoryDc, PW_CLIENTONLY) != FALSE;
    // GDI may batch drawing calls; the flush completes them before the bits are read directly.
    GdiFlush();
    if (ok) {
      const uint32_t* source = static_cast<const uint32_t*>(bits);
      // Rows of 32-bit pixels need no padding, so the whole bitmap is one continuous run.
      pixels->assign(source, source + static_cast<size_t>(width) * height);
      // The top byte carries no colour in this format; clearing it lets pixels be compared as
      // plain numbers.
      for (uint32_t& p : *pixels)
        p &= 0x00FFFFFF;
    }
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(memoryDc, old);
  }
  if (bitmap != nullptr)
    DeleteObject(bitmap);
  if (memoryDc != nullptr)
    DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  return ok;
}

} // namespace

bool CaptureWindow(HWND window, CImage* image)
{
  RECT client;
  if (!IsWindow(window) || !GetClientRect(window, &client))
    return false;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // A minimized window, for one, has an empty client area and cannot be captured.
  if (width <= 0 || height <= 0)
    return false;
  image->width = width;
  image->height = height;
  return CopyClient(window, width, height, &image->pixels);
}

bool SaveBmp(const CImage& image, const std::string& path)
{
  // The row writes below index by width and height, so the pixel count must match them exactly.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return false;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = image.width;
  header.biHeight = image.height; // bottom-up, as most viewers expect
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD imageBytes = static_cast<DWORD>(image.pixels.size() * 4);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42; // "BM"
  file.bfOffBits = sizeof(file) + sizeof(header);
  // A 3 by 2 image has 24 bytes of pixels after 14 + 40 bytes of headers: 78 in total.
  file.bfSize = file.bfOffBits + imageBytes;

  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr)
    return false;
  bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 &&
            std::fwrite(&header, sizeof(header), 1, out) == 1;
  // The positive height in the header means bottom row first, so the rows are written in reverse.
  for (int y = image.height - 1; ok && y >= 0; --y)
    ok = std::fwrite(&image.pixels[static_cast<size_t>(y) * image.width], 4, image.width, out) ==
         static_cast<size_t>(image.width);
  // Closing comes first in the expression, so the file is closed even after a failed write, and an
  // error while flushing counts as failure.
  return std::fclose(out) == 0 && ok;
}

// Returns the path of the written file, or an empty string if capturing or saving failed. The name
// comes without its extension.
std::string SaveScreenshot(HWND window, const std::string& name)
{
  CImage image;
  if (!CaptureWindow(window, &image))
    return {};
  std::string path = OutputFolder() + name + ".bmp";
  return SaveBmp(image, path) ? path : std::string();
}

} // namespace e2e
