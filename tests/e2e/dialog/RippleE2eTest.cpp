// The settings dialog's logo banner as the user sees it: water moving over the logo by itself, and a
// drag of the mouse disturbing it where the pointer is. The dialog runs in its own process; the banner
// is read from the dialog's own picture, the mouse is posted to the banner.
#include "DialogDriver.h"
#include "Harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace dialog_e2e;

const int kBanner = 1001;
const int kBannerWidth = 616, kBannerHeight = 78;

// Share of the pixels within `radius` of (cx, cy) (inside: true) or farther (inside: false) that differ.
double ChangedShare(const e2e::CImage& a, const e2e::CImage& b, int cx, int cy, int radius, bool inside)
{
  size_t changed = 0, total = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const bool close = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
      if (close != inside)
        continue;
      ++total;
      changed += a.At(x, y) != b.At(x, y);
    }
  return total ? double(changed) / double(total) : 0.0;
}

class RippleE2e : public CSettingsDialogTest {
protected:
  void SetUp() override
  {
    CSettingsDialogTest::SetUp();
    if (HasFatalFailure())
      return;
    m_banner = GetDlgItem(m_dialog, kBanner);
    ASSERT_NE(m_banner, nullptr);
  }

  // The banner's tests leave the dialog by "Exit" without asking how its process ended.
  void TearDown() override
  {
    if (m_dialog && e2e::Post(GetDlgItem(m_dialog, kExitButton), BM_CLICK))
      m_processes.WaitForExit(m_id, kStartTimeout);
  }

  HWND m_banner = nullptr;
};

TEST_F(RippleE2e, BannerWaterMovesByItself)
{
  // The idle banner drops on its first tick; its rings then run over the logo.
  ASSERT_TRUE(Settle(m_dialog, 5));
  e2e::CImage first, second;
  ASSERT_TRUE(CaptureControl(m_dialog, kBanner, &first));
  ASSERT_EQ(first.width, kBannerWidth);
  ASSERT_EQ(first.height, kBannerHeight);
  ASSERT_TRUE(Settle(m_dialog, 15));
  ASSERT_TRUE(CaptureControl(m_dialog, kBanner, &second));
  e2e::SaveBmp(first, e2e::OutputFolder() + "ripple-idle-1.bmp");
  e2e::SaveBmp(second, e2e::OutputFolder() + "ripple-idle-2.bmp");

  size_t changed = 0, dark = 0;
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    changed += first.pixels[i] != second.pixels[i];
    dark += second.pixels[i] == 0;
  }
  EXPECT_GT(changed, 100u) << "the water stands still";
  // Still the logo: a few rings over it, not a picture of noise or a black box.
  EXPECT_LT(changed, second.pixels.size() / 2);
  EXPECT_LT(dark, second.pixels.size() / 10);
}

TEST_F(RippleE2e, DragOverTheBannerDisturbsItThere)
{
  // Let the first drop's rings spread thin, then drag a short way over the left part of the banner.
  ASSERT_TRUE(Settle(m_dialog, 30));
  e2e::CImage before, after;
  ASSERT_TRUE(CaptureControl(m_dialog, kBanner, &before));
  const int x = 150, y = 40;
  for (int step = 0; step < 5; ++step)
    ASSERT_TRUE(e2e::Post(m_banner, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 3 * step, y)));
  ASSERT_TRUE(Settle(m_dialog, 3));
  ASSERT_TRUE(CaptureControl(m_dialog, kBanner, &after));
  e2e::SaveBmp(before, e2e::OutputFolder() + "ripple-drag-before.bmp");
  e2e::SaveBmp(after, e2e::OutputFolder() + "ripple-drag-after.bmp");

  const double nearShare = ChangedShare(before, after, x + 6, y, 20, true);
  const double farShare = ChangedShare(before, after, x + 6, y, 60, false);
  EXPECT_GT(nearShare, 0.2) << "the drag left the water under the pointer still";
  EXPECT_GT(nearShare, 3 * farShare) << "the disturbance is not where the pointer was";
}

}  // namespace
