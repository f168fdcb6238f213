#pragma once
// What each agent perceives of every other: n x n cells, row = observer, column = observed.
#include <cstddef>
#include <vector>

struct CPerceptionCell {
  // -1 when not perceived (itself, out of range or behind), else the gap to the observed agent's
  // body over the perception range, in [0, 1).
  float value = 0.0f;
  // Cosine between the observer's forward axis and the direction to the observed agent.
  float cosine = 0.0f;
};

class CPerceptionTable {
public:
  int Size() const { return m_n; }
  CPerceptionCell& At(int row, int column) { return m_cells[static_cast<std::size_t>(row) * m_n + column]; }
  const CPerceptionCell& At(int row, int column) const { return m_cells[static_cast<std::size_t>(row) * m_n + column]; }
  // Grows or shrinks to n x n keeping every old cell at its row and column; new cells are zero.
  void Resize(int n);
  // Drops row and column `index`; the cells behind it move up and left by one.
  void RemoveIndex(int index);

private:
  int m_n = 0;
  std::vector<CPerceptionCell> m_cells;
};
