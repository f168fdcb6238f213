#pragma once
// LumaSetupPage_Help ("About"): the product's credits in a slowly scrolling panel that ends with the
// maker's logo.
#include <memory>

#include "dialog/CreditsScroller.h"
#include "dialog/SetupPage_win.h"

// The credits panel: the credits are drawn once into an off-screen picture when the panel is
// attached; each paint copies a panel-sized window of it and moves the scroll on (CCreditsScroller).
class LumaCredit final : public CSkinnedControl {
 public:
  LumaCredit() = default;
  ~LumaCredit() override;

  // Attaches to control `id` of `page` (placed and sized already) and prepares the picture.
  bool Attach(HWND page, int id);
  void Restart();
  // Asks for the next paint (without erasing: the picture covers the panel).
  void Invalidate() const;
  // The panel's pictures and fonts made again for its current size and resolution.
  void Remake() {
    Release();
    Prepare();
  }
  // The picture row at the panel's top (0 before attaching).
  int Offset() const { return m_scroller ? m_scroller->Offset() : 0; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc, const RECT& area) override;

 private:
  void Prepare();
  void Release();

  HFONT m_headingFont = nullptr, m_bodyFont = nullptr;  // owned
  HDC m_picture = nullptr;                              // owned, holds m_bitmap
  HBITMAP m_bitmap = nullptr, m_oldBitmap = nullptr;
  int m_width = 0, m_height = 0;
  std::unique_ptr<CCreditsScroller> m_scroller;
};

class LumaSetupPage_Help final : public LumaSetupPage {
 public:
  explicit LumaSetupPage_Help(ISetupHost& host) : LumaSetupPage(host, ESetupPage::Help, 107) {}
  // Becoming the active page starts the credits from the top; hidden, the panel stands still.
  void OnShown(bool shown) override;
  // The settings dialog's 30 ms tick: every second tick repaints the panel while the page is shown,
  // so the credits move one pixel every 60 ms.
  void Tick();

 private:
  void OnInit() override;
  void OnOwnControlsDpiChanged() override;
  void PlaceOwnControls();

  LumaCredit m_credits;
  bool m_shown = false;
  bool m_oddTick = false;
};
