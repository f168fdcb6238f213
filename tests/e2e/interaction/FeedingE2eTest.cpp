// Feeding and touching fish: the feed tool drops food where the click was and hungry fish bite it,
// at most sixty pellets; a hand click on a fish makes it dash, in a window and in full screen.
#include "RunningAquarium.h"

namespace {

using namespace interaction;

TEST_F(InteractionE2e, FeedToolDropsFoodThatHungryFishEat) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_GT(m_app.Probe(PROBE_FISH), 0) << "the default tank has fish";
  EXPECT_EQ(m_app.Probe(PROBE_TOOL_MODE), 1) << "the hand tool at start";
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0);
  const LRESULT bittenBefore = m_app.Probe(PROBE_PELLETS_BITTEN);
  ASSERT_GE(bittenBefore, 0);

  // A hand click into open water drops nothing.
  ASSERT_TRUE(m_app.Click(kWidth / 2, kHeight / 3));
  Sleep(500);
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0) << "the hand tool does not feed";

  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2)) << "4 selects the feed tool";
  ASSERT_TRUE(m_app.Click(kWidth / 2, kHeight / 2));
  ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > 0; }, kReactTimeout)) << "the click drops food";
  EXPECT_LE(m_app.Probe(PROBE_PELLETS), 3) << "one click drops at most three pellets";

  // Fish start part-fed and grow hungry; keep some food in the water while waiting for a bite.
  const ULONGLONG deadline = Now() + 60000;
  LRESULT bitten = bittenBefore;
  int clicks = 1;
  while (Now() < deadline) {
    bitten = m_app.Probe(PROBE_PELLETS_BITTEN);
    if (bitten > bittenBefore) break;
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    ASSERT_LE(pellets, 60) << "never more than 60 pellets";
    if (pellets < 6) {
      ASSERT_TRUE(m_app.Click(kWidth / 2 + (clicks % 5 - 2) * 40, kHeight / 2));
      ++clicks;
    }
    Sleep(500);
  }
  EXPECT_GT(bitten, bittenBefore) << "no fish bit a pellet within a minute (" << clicks << " clicks)";
  EXPECT_TRUE(m_app.Close());
}

// Pellets are dropped on the click's ray, so they are drawn where the click was: left after a click on
// the left, right after one on the right (no fish, no bubbles: only the pellets change the sand).
TEST_F(InteractionE2e, FoodAppearsWhereTheClickWas) {
  ASSERT_TRUE(m_app.Start(StillScene()));
  ASSERT_EQ(m_app.Probe(PROBE_FISH), 0);
  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  const SRect left = {100, 200, 220, 300}, right = {kWidth - 220, 200, kWidth - 100, 300};
  struct Drop {
    const char* name;
    SRect at, away;
  };
  const Drop drops[] = {{"left", left, right}, {"right", right, left}};
  bool first = true;
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    e2e::CImage before, after;
    ASSERT_TRUE(m_app.Capture(&before, std::string("food-before-") + d.name));
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    ASSERT_TRUE(m_app.Click((d.at.left + d.at.right) / 2, (d.at.top + d.at.bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > pellets; }, kReactTimeout));
    const LRESULT frames = m_app.Frames();
    ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 2; }, kReactTimeout));
    ASSERT_TRUE(m_app.Capture(&after, std::string("food-after-") + d.name));
    const double at = ChangedShare(before, after, d.at), away = ChangedShare(before, after, d.away);
    EXPECT_GT(at, 0.002) << "changed where clicked " << at << ", on the other side " << away;
    // The pellets of the first drop still sink on the left while the second one is checked.
    if (first) {
      EXPECT_LT(away, 0.001) << "changed where clicked " << at << ", on the other side " << away;
    }
    first = false;
  }
  EXPECT_TRUE(m_app.Close());
}

TEST_F(InteractionE2e, FoodStaysWithinSixtyPellets) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  // Thirty clicks could drop ninety pellets.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(m_app.Click(kWidth / 2 + (i % 7 - 3) * 30, kHeight / 2 + (i % 3 - 1) * 30));
  ASSERT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) >= 20; }, kReactTimeout));
  for (int i = 0; i < 10; ++i) {
    const LRESULT pellets = m_app.Probe(PROBE_PELLETS);
    EXPECT_LE(pellets, 60);
    Sleep(100);
  }
  EXPECT_TRUE(m_app.Close());
}

// Clicks on the fish, each at the place the probe gives for it, until one dash more is counted or
// the time is up. Fish swim on between the question and the click, so each fish is tried in turn.
struct SFishClicks {
  int clicks = 0;
  bool dashed = false;
};
SFishClicks ClickFishUntilDash(const CRunningAquarium& app, int width, int height, DWORD milliseconds) {
  SFishClicks result;
  const LRESULT fish = app.Probe(PROBE_FISH), before = app.Probe(PROBE_DASHES);
  const ULONGLONG deadline = Now() + milliseconds;
  while (Now() < deadline && !result.dashed)
    for (LPARAM i = 0; i < fish && !result.dashed; ++i) {
      const LRESULT x = app.Probe(PROBE_FISH_SCREEN_X, i), y = app.Probe(PROBE_FISH_SCREEN_Y, i);
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      if (!app.Click(int(x), int(y))) return result;
      ++result.clicks;
      Sleep(150);
      result.dashed = app.Probe(PROBE_DASHES) > before;
    }
  return result;
}

// The hand tool picks the fish under the click, in a window and in full screen (where the click's
// device coordinates come from the larger back buffer); the feed tool drops food there instead.
TEST_F(InteractionE2e, HandClickOnAFishMakesItDash) {
  ASSERT_TRUE(m_app.Start({}));
  ASSERT_GT(m_app.Probe(PROBE_FISH), 0);
  SFishClicks window = ClickFishUntilDash(m_app, kWidth, kHeight, 30000);
  EXPECT_GT(window.clicks, 0) << "no fish on screen";
  EXPECT_TRUE(window.dashed) << window.clicks << " clicks on fish in the window, no dash";
  EXPECT_EQ(m_app.Probe(PROBE_PELLETS), 0) << "the hand tool drops no food";

  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(m_app.Key('F'));
  ASSERT_TRUE(WaitUntil(
      [&] {
        RECT client = {};
        GetClientRect(m_app.Window(), &client);
        return client.right == width && client.bottom == height;
      },
      kReactTimeout));
  const LRESULT frames = m_app.Frames();
  ASSERT_TRUE(WaitUntil([&] { return m_app.Frames() >= frames + 3; }, kReactTimeout));
  SFishClicks fullScreen = ClickFishUntilDash(m_app, width, height, 30000);
  EXPECT_TRUE(fullScreen.dashed) << fullScreen.clicks << " clicks on fish in full screen, no dash";

  ASSERT_TRUE(m_app.Key('4'));
  ASSERT_TRUE(m_app.WaitForProbe(PROBE_TOOL_MODE, 2));
  const LRESULT dashes = m_app.Probe(PROBE_DASHES);
  SFishClicks feeding = ClickFishUntilDash(m_app, width, height, 3000);
  EXPECT_GT(feeding.clicks, 0);
  EXPECT_FALSE(feeding.dashed) << "the feed tool makes no fish dash";
  EXPECT_EQ(m_app.Probe(PROBE_DASHES), dashes);
  EXPECT_TRUE(WaitUntil([&] { return m_app.Probe(PROBE_PELLETS) > 0; }, kReactTimeout)) << "but drops food";
  EXPECT_TRUE(m_app.Close());
}

}  // namespace
