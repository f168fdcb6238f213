#include "dialog/LogoRipple_win.h"

#include "package/VmfPackage.h"
#include "package/dib_win/DibDevice_win.h"

bool LumaLogoRipple::Create(HWND banner, CVmfPackage& systemPackage) {
  m_window = banner;
  const CDataBlock* member = systemPackage.Read("LumaLogo.bmp");
  if (!member) return false;
  m_picture = LoadBmp(member->Data(), member->Size());
  return m_picture != nullptr;
}

bool LumaLogoRipple::Draw(const DRAWITEMSTRUCT& item) const {
  if (!m_picture) return false;
  return DrawDib(item.hDC, item.rcItem, *m_picture, nullptr);
}
