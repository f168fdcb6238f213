#pragma once
// The fish list of the settings dialog without its window: the rows it shows, the boxes of a row, and the
// press and auto-repeat state of the mouse on a row's add or remove box.
//
// Row rectangles and points are in the list's client coordinates; a rectangle holds the points with
// x <= px < x + width and y <= py < y + height.
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/DialogLayout.h"
#include "scene/FishCatalogue.h"

constexpr int kFishRowHeight = 45, kAddBoxWidth = 84, kMinFishRows = 9;
constexpr int32_t kRandomRowNumber = 9999;
constexpr size_t kFishRowNameMax = 64;

struct SFishRow {
  int32_t number = 0;  // 0: filler
  std::string name;
  uintptr_t icon = 0;  // the catalogue's (species rows) or the list's (random row) image handle
};

// The random row ("Random fish", 9999, randomIcon), one row per catalogue entry in order (name cut to
// 64), fillers to 9 rows.
std::vector<SFishRow> BuildFishRows(const std::vector<FishInfo>& catalogue, uintptr_t randomIcon);

struct SRowBoxes {
  SRect add, remove, name;
};
// For a row rectangle (list client coordinates) and the width of "00" in the count font: add box =
// leftmost 84, remove box right of it, "00" width + 8 wide, name from 6 px right of the remove box to the
// right edge (never narrower than 0). The 84, 8 and 6 are pixels at 96 DPI, scaled for `dpi`.
SRowBoxes RowBoxes(const SRect& row, int countTextWidth, int dpi = kDefaultDpi);

enum class EFishBox { None, Add, Remove };
EFishBox HitBox(const SRowBoxes& boxes, int x, int y);

// Where a word-wrapped name starts: 4 px down when rowHeight minus the whole lines that fit (lineHeight
// each) is at least 2, else 0.
int WrappedNameTop(int rowHeight, int lineHeight);

// The press and auto-repeat state of the list. A box is pressed while the left button is held over the
// selected row's add or remove box; holding it repeats the action once per period, and a release counts
// only when nothing repeated, so a hold never ends with one extra fish.
//
// Rows: list indexes, -1 for none. The caller takes the action returned on the selected row.
class CFishListPress {
 public:
  static constexpr float kRepeatPeriod = 1.0f;
  static constexpr float kRandomRowRepeatPeriod = 0.75f;

  // Left button down on the row the list selected: clears both pressed rows, the held time and the
  // repeated flag, then Move. `repaint` (may be null) receives rows whose pressed state changed.
  void Down(int selectedRow, bool randomRow, EFishBox boxUnderCursor, std::vector<int>* repaint);
  // Move with the left button held: the selected row's box under the cursor becomes the pressed one
  // (none when the cursor is outside both); a change restarts the held time.
  void Move(int selectedRow, bool randomRow, EFishBox boxUnderCursor, std::vector<int>* repaint);
  // Left button up: the action to take now (Add/Remove when a box was pressed, nothing repeated yet, and
  // the cursor is still in that box), then the pressed state is cleared (rows to repaint).
  EFishBox Up(EFishBox boxUnderCursor, std::vector<int>* repaint);
  // Every tick with the preview clock's frame time: Add/Remove when the held time reached the period
  // (1.0 s, 0.75 s for the random row): held time to 0, repeated set.
  EFishBox Tick(float frameTime);

  int PressedAddRow() const { return m_addRow; }
  int PressedRemoveRow() const { return m_removeRow; }
  // The row of whichever box is pressed, or -1.
  int PressedRow() const { return m_addRow >= 0 ? m_addRow : m_removeRow; }
  bool AnyPressed() const { return m_addRow >= 0 || m_removeRow >= 0; }
  bool Repeated() const { return m_repeated; }
  float HeldTime() const { return m_held; }
  float Period() const { return m_period; }

 private:
  void SetPressed(int addRow, int removeRow, std::vector<int>* repaint);

  int m_addRow = -1, m_removeRow = -1;
  float m_held = 0.0f;
  float m_period = kRepeatPeriod;
  bool m_repeated = false;
};
