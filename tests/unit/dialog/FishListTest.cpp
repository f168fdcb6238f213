// The fish list's rows, boxes and its press and auto-repeat machine.
#include <gtest/gtest.h>

#include "dialog/FishListModel.h"

namespace {

// Every value follows from the index, so the tests can work out the expected row. Numbers start at
// 1001 to stay clear of the 0 that marks a filler row.
std::vector<FishInfo> Catalogue(int count)
{
  std::vector<FishInfo> catalogue(count);
  for (int i = 0; i < count; ++i) {
    catalogue[i].number = 1001 + i;
    catalogue[i].name = "Fish " + std::to_string(i);
    catalogue[i].icon = 0x5000 + i;
  }
  return catalogue;
}

// Row 0 is the random entry, the species follow in catalogue order, and empty rows fill the list
// up to nine. Three species give 1 + 3 + 5 fillers; twelve give 13 rows and no filler.
TEST(FishRowsTest, RandomRowSpeciesAndFillers)
{
  const struct {
    int species;
    size_t rows;
  } cases[] = {{0, 9}, {3, 9}, {8, 9}, {12, 13}};
  for (const auto& c : cases) {
    const std::vector<SFishRow> rows = BuildFishRows(Catalogue(c.species), 0x77);
    ASSERT_EQ(rows.size(), c.rows) << c.species;
    EXPECT_EQ(rows[0].number, kRandomRowNumber);
    EXPECT_EQ(rows[0].name, "Random fish");
    EXPECT_EQ(rows[0].icon, 0x77u);
    for (int i = 0; i < c.species; ++i) {
      EXPECT_EQ(rows[1 + i].number, 1001 + i);
      EXPECT_EQ(rows[1 + i].name, "Fish " + std::to_string(i));
      EXPECT_EQ(rows[1 + i].icon, 0x5000u + i);
    }
    for (size_t i = 1 + c.species; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].number, 0) << i;
      EXPECT_TRUE(rows[i].name.empty());
      EXPECT_EQ(rows[i].icon, 0u);
    }
  }
  // A name of 66 characters must be cut to its first 64.
  std::vector<FishInfo> longName = Catalogue(1);
  longName[0].name = std::string(64, 'a') + "bc";
  EXPECT_EQ(BuildFishRows(longName, 0)[1].name, std::string(64, 'a'));
}

// The boxes lie side by side: add covers 0 to 83 and remove 84 to 119. The name starts at 126,
// after a gap of 6, and runs to the row's right edge, 126 + 149 = 275.
TEST(FishRowsTest, BoxesAndHits)
{
  const SRect row{0, 90, 275, kFishRowHeight};
  const SRowBoxes b = RowBoxes(row, 28);
  EXPECT_EQ(b.add.x, 0);
  EXPECT_EQ(b.add.width, 84);
  EXPECT_EQ(b.remove.x, 84);
  EXPECT_EQ(b.remove.width, 36);
  EXPECT_EQ(b.name.x, 126);
  EXPECT_EQ(b.name.width, 149);
  for (const SRect* r : {&b.add, &b.remove, &b.name}) {
    EXPECT_EQ(r->y, 90);
    EXPECT_EQ(r->height, kFishRowHeight);
  }
  // Left and top edges belong to a box, right and bottom edges do not: x 83 is still add and 84 is
  // remove, y 134 hits and 135 misses. A point over the name, such as 200, 100, counts as no box.
  const struct {
    int x, y;
    EFishBox box;
  } hits[] = {
      {0, 90, EFishBox::Add},       {83, 134, EFishBox::Add},  {84, 90, EFishBox::Remove},
      {119, 100, EFishBox::Remove}, {120, 100, EFishBox::None}, {200, 100, EFishBox::None},
      {10, 89, EFishBox::None},     {10, 135, EFishBox::None},  {-1, 100, EFishBox::None},
  };
  for (const auto& h : hits)
    EXPECT_EQ(HitBox(b, h.x, h.y), h.box) << h.x << "," << h.y;
  // The name would start at 126, beyond the row's width of 100, so its width has to stop at 0
  // instead of going negative.
  EXPECT_EQ(RowBoxes({0, 0, 100, 45}, 28).name.width, 0);  // a row too narrow for a name
}

// In a row of 45, line heights 15, 22 and 11 leave a remainder of 0 or 1 and the name starts at
// the top. Heights 14 and 16 leave 3 and 13, and it starts 4 lower. A line height of 0 must give 0
// too.
TEST(FishRowsTest, WrappedNameTop)
{
  const struct {
    int rowHeight, lineHeight, top;
  } cases[] = {{45, 15, 0}, {45, 14, 4}, {45, 22, 0}, {45, 16, 4}, {45, 11, 0}, {45, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(WrappedNameTop(c.rowHeight, c.lineHeight), c.top) << c.lineHeight;
}

// Ticks of the preview clock (quarter seconds add up exactly); how many of each action came out.
struct SActions {
  int adds = 0, removes = 0;
};
// The hold lives in the press object, so a second call carries on where the first one stopped. A
// tick that returns None adds to neither total.
SActions TickFor(CFishListPress& press, int ticks, float frameTime = 0.25f)
{
  SActions a;
  for (int i = 0; i < ticks; ++i) {
    const EFishBox action = press.Tick(frameTime);
    a.adds += action == EFishBox::Add;
    a.removes += action == EFishBox::Remove;
  }
  return a;
}

// The action of a short click comes from the return value of Up, not from Tick. Both Down and Up
// hand back the row, because its box has to be redrawn pressed and then released.
TEST(FishListPressTest, QuickClickActsOnceOnRelease)
{
  for (EFishBox box : {EFishBox::Add, EFishBox::Remove}) {
    CFishListPress press;
    std::vector<int> repaint;
    press.Down(3, false, box, &repaint);
    EXPECT_EQ(repaint, std::vector<int>{3});
    EXPECT_EQ(box == EFishBox::Add ? press.PressedAddRow() : press.PressedRemoveRow(), 3);
    // -1 means that no row has this box pressed; at most one of the two boxes is pressed here.
    EXPECT_EQ(box == EFishBox::Add ? press.PressedRemoveRow() : press.PressedAddRow(), -1);
    const SActions held = TickFor(press, 3);  // 0.75 s: short of the period
    EXPECT_EQ(held.adds + held.removes, 0);
    repaint.clear();
    EXPECT_EQ(press.Up(box, &repaint), box);
    EXPECT_EQ(repaint, std::vector<int>{3});
    EXPECT_FALSE(press.AnyPressed());
    EXPECT_EQ(TickFor(press, 8).adds, 0);  // nothing repeats after the release
  }
}

// A repeat is due as soon as the held time reaches the period: 11 ticks are 2.75 s and give two
// adds, the 12th makes 3 s and gives the third. The random row repeats every 0.75 s, so 9 ticks,
// 2.25 s, also give three.
TEST(FishListPressTest, HoldingRepeatsOncePerPeriodAndReleaseAddsNothing)
{
  const struct {
    bool randomRow;
    float period;
    int ticksOfQuarterSecond;
    int adds;
  } cases[] = {
      {false, 1.0f, 3, 0}, {false, 1.0f, 4, 1}, {false, 1.0f, 11, 2}, {false, 1.0f, 12, 3},
      {true, 0.75f, 2, 0}, {true, 0.75f, 3, 1}, {true, 0.75f, 9, 3},
  };
  for (const auto& c : cases) {
    CFishListPress press;
    press.Down(c.randomRow ? 0 : 2, c.randomRow, EFishBox::Add, nullptr);
    EXPECT_FLOAT_EQ(press.Period(), c.period);
    const SActions a = TickFor(press, c.ticksOfQuarterSecond);
    EXPECT_EQ(a.adds, c.adds) << c.ticksOfQuarterSecond << (c.randomRow ? " random" : "");
    EXPECT_EQ(a.removes, 0);
    EXPECT_EQ(press.Repeated(), c.adds > 0);
    // Once a hold has repeated, the release must not act again, or every hold would end with one
    // fish too many.
    EXPECT_EQ(press.Up(EFishBox::Add, nullptr), c.adds > 0 ? EFishBox::None : EFishBox::Add);
  }
}

TEST(FishListPressTest, HoldingRemoveRepeatsRemove)
{
  CFishListPress press;
  press.Down(4, false, EFishBox::Remove, nullptr);
  const SActions a = TickFor(press, 8);
  EXPECT_EQ(a.removes, 2);
  EXPECT_EQ(a.adds, 0);
}

// Moving off the box ends the press at once, and the row is reported so that it can be redrawn.
TEST(FishListPressTest, MovingOffTheBoxBeforeReleaseDoesNothing)
{
  CFishListPress press;
  std::vector<int> repaint;
  press.Down(5, false, EFishBox::Add, nullptr);
  press.Move(5, false, EFishBox::None, &repaint);
  EXPECT_EQ(repaint, std::vector<int>{5});
  EXPECT_FALSE(press.AnyPressed());
  EXPECT_EQ(TickFor(press, 8).adds, 0);  // not pressed: no repeat either
  EXPECT_EQ(press.Up(EFishBox::None, nullptr), EFishBox::None);

  // Released over the other box of the row: still no action.
  press.Down(5, false, EFishBox::Add, nullptr);
  // No Move came before this release, so Up itself has to compare its box with the pressed one.
  EXPECT_EQ(press.Up(EFishBox::Remove, nullptr), EFishBox::None);
}

TEST(FishListPressTest, MovingToAnotherBoxMovesThePressAndRestartsTheHeldTime)
{
  CFishListPress press;
  std::vector<int> repaint;
  press.Down(2, false, EFishBox::Add, nullptr);
  TickFor(press, 3);
  EXPECT_FLOAT_EQ(press.HeldTime(), 0.75f);
  press.Move(2, false, EFishBox::Add, &repaint);  // same box: the hold goes on
  EXPECT_TRUE(repaint.empty());
  EXPECT_FLOAT_EQ(press.HeldTime(), 0.75f);

  // The list selected another row under the held button, the cursor on its remove box.
  press.Move(6, false, EFishBox::Remove, &repaint);
  // Both rows need redrawing: the one that lost the press and the one that gained it.
  EXPECT_EQ(repaint, (std::vector<int>{2, 6}));
  EXPECT_EQ(press.PressedAddRow(), -1);
  EXPECT_EQ(press.PressedRemoveRow(), 6);
  EXPECT_FLOAT_EQ(press.HeldTime(), 0.0f);
  EXPECT_EQ(TickFor(press, 3).removes, 0);  // the period counts from the move
  // The fourth tick after the move completes the one-second period. Had the earlier 0.75 s been
  // kept, the first tick would have removed a fish.
  EXPECT_EQ(TickFor(press, 1).removes, 1);

  // Onto the random row: its shorter period.
  press.Move(0, true, EFishBox::Add, nullptr);
  EXPECT_FLOAT_EQ(press.Period(), 0.75f);
  EXPECT_EQ(press.PressedAddRow(), 0);
}

// The repeat mark of the last hold has to go with the next Down. If it stayed, Up would take the
// new click for the end of a hold and return None.
TEST(FishListPressTest, DownClearsTheRepeatOfTheLastHold)
{
  CFishListPress press;
  press.Down(1, false, EFishBox::Add, nullptr);
  TickFor(press, 4);
  ASSERT_TRUE(press.Repeated());
  press.Up(EFishBox::Add, nullptr);
  press.Down(1, false, EFishBox::Add, nullptr);
  EXPECT_FALSE(press.Repeated());
  EXPECT_EQ(press.Up(EFishBox::Add, nullptr), EFishBox::Add);
  // A row of -1 must not start a press, since the same value stands for no row pressed.
  press.Down(-1, false, EFishBox::Add, nullptr);  // the list selected nothing
  EXPECT_FALSE(press.AnyPressed());
}

}  // namespace
