/*
 * Both size changes build a fresh row-major array and swap it in, since a new width shifts the
 * cells' offsets.
 */
#include "sim/PerceptionTable.h"

void CPerceptionTable::Resize(int n)
{
  std::vector<CPerceptionCell> cells(static_cast<std::size_t>(n) * n);
  // At still indexes with the old width here, so m_n may change only after the copy.
  for (int i = 0; i < n && i < m_n; ++i)
    for (int j = 0; j < n && j < m_n; ++j)
      cells[static_cast<std::size_t>(i) * n + j] = At(i, j);
  m_cells.swap(cells);
  m_n = n;
}

void CPerceptionTable::RemoveIndex(int index)
{
  if (index < 0 || index >= m_n)
    return;
  const int n = m_n - 1;
  std::vector<CPerceptionCell> cells(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      cells[static_cast<std::size_t>(i) * n + j] = At(i >= index ? i + 1 : i, j >= index ? j + 1 : j);
  m_cells.swap(cells);
  m_n = n;
}
