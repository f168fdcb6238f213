/*
 * Builds the fish list's rows, splits a row into its boxes and turns mouse events and frame times
 * into add and remove actions, with no window involved. A point goes through HitBox, and the box
 * it gives goes into Down, Move or Up, while Tick counts the held time. The pressed rows change in
 * SetPressed, and at most one of the two is set at a time.
 */
#include "dialog/FishListModel.h"

#include <algorithm>

namespace {

constexpr char kRandomRowName[] = "Random fish";
constexpr int kRemoveBoxPadding = 8;  // around the widest count, "00"
constexpr int kNameGap = 6;
constexpr int kWrappedNameOffset = 4;
constexpr int kWrappedNameMinSlack = 2;

bool Contains(const SRect& r, int x, int y)
{
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void AddRepaint(std::vector<int>* repaint, int row)
{
  if (repaint && row >= 0 && std::find(repaint->begin(), repaint->end(), row) == repaint->end())
    repaint->push_back(row);
}

}  // namespace

std::vector<SFishRow> BuildFishRows(const std::vector<FishInfo>& catalogue, uintptr_t randomIcon)
{
  std::vector<SFishRow> rows;
  rows.reserve(std::max<size_t>(catalogue.size() + 1, kMinFishRows));
  rows.push_back({kRandomRowNumber, kRandomRowName, randomIcon});
  for (const FishInfo& fish : catalogue)
    rows.push_back({fish.number, fish.name.substr(0, kFishRowNameMax), fish.icon});
  while (rows.size() < static_cast<size_t>(kMinFishRows))
    rows.push_back({});
  return rows;
}

SRowBoxes RowBoxes(const SRect& row, int countTextWidth, int dpi)
{
  SRowBoxes b;
  const int addWidth = ScaleForDpi(kAddBoxWidth, dpi);
  b.add = {row.x, row.y, addWidth, row.height};
  b.remove = {row.x + addWidth, row.y, countTextWidth + ScaleForDpi(kRemoveBoxPadding, dpi), row.height};
  const int nameLeft = b.remove.x + b.remove.width + ScaleForDpi(kNameGap, dpi);
  b.name = {nameLeft, row.y, std::max(0, row.x + row.width - nameLeft), row.height};
  return b;
}

EFishBox HitBox(const SRowBoxes& boxes, int x, int y)
{
  if (Contains(boxes.add, x, y))
    return EFishBox::Add;
  if (Contains(boxes.remove, x, y))
    return EFishBox::Remove;
  return EFishBox::None;
}

int WrappedNameTop(int rowHeight, int lineHeight)
{
  if (lineHeight <= 0)
    return 0;
  // What is left below the whole lines: a 45 pixel row with 14 pixel lines holds 3, leaves 3 and
  // starts the name 4 down; 15 pixel lines leave 0.
  const int slack = rowHeight - rowHeight / lineHeight * lineHeight;
  return slack >= kWrappedNameMinSlack ? kWrappedNameOffset : 0;
}

void CFishListPress::SetPressed(int addRow, int removeRow, std::vector<int>* repaint)
{
  // Moving the mouse within the same box must not restart the held time, or small movements would
  // keep the repeat from ever coming.
  if (addRow == m_addRow && removeRow == m_removeRow)
    return;
  AddRepaint(repaint, m_addRow);
  AddRepaint(repaint, m_removeRow);
  AddRepaint(repaint, addRow);
  AddRepaint(repaint, removeRow);
  m_addRow = addRow;
  m_removeRow = removeRow;
  m_held = 0.0f;
}

void CFishListPress::Down(int selectedRow, bool randomRow, EFishBox boxUnderCursor, std::vector<int>* repaint)
{
  SetPressed(-1, -1, repaint);
  // SetPressed returns early when nothing was pressed, so the time is cleared here as well.
  m_held = 0.0f;
  m_repeated = false;
  Move(selectedRow, randomRow, boxUnderCursor, repaint);
}

void CFishListPress::Move(int selectedRow, bool randomRow, EFishBox boxUnderCursor, std::vector<int>* repaint)
{
  const int row = selectedRow >= 0 ? selectedRow : -1;
  SetPressed(boxUnderCursor == EFishBox::Add ? row : -1, boxUnderCursor == EFishBox::Remove ? row : -1, repaint);
  m_period = randomRow ? kRandomRowRepeatPeriod : kRepeatPeriod;
}

EFishBox CFishListPress::Up(EFishBox boxUnderCursor, std::vector<int>* repaint)
{
  EFishBox action = EFishBox::None;
  // m_repeated stays set until the next Down; a hold that has already acted ends without another
  // action.
  if (!m_repeated) {
    if (m_addRow >= 0 && boxUnderCursor == EFishBox::Add)
      action = EFishBox::Add;
    else if (m_removeRow >= 0 && boxUnderCursor == EFishBox::Remove)
      action = EFishBox::Remove;
  }
  SetPressed(-1, -1, repaint);
  m_held = 0.0f;
  return action;
}

EFishBox CFishListPress::Tick(float frameTime)
{
  if (!AnyPressed())
    return EFishBox::None;
  m_held += std::max(0.0f, frameTime);
  if (m_held < m_period)
    return EFishBox::None;
  // Time beyond the period is dropped, so one long frame gives one action: a 2.5 s tick on a 1 s
  // period acts once.
  m_held = 0.0f;
  m_repeated = true;
  return m_addRow >= 0 ? EFishBox::Add : EFishBox::Remove;
}
