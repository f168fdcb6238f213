#pragma once
// First names handed out to the fish so that no two living fish of one sex share a name. One pool for
// the program, filled on first use.
#include <list>
#include <string>

constexpr int FEMALE_NAME_COUNT = 121;
constexpr int MALE_NAME_COUNT = 107;
constexpr int NAME_NONE = -1;       // never drawn, or released
constexpr int NAME_EXHAUSTED = -2;  // drawn from an empty pool

class CNamePool {
public:
  static CNamePool& Instance();

  // A random free index of that sex (rand % free count, counted from the front of the free list),
  // moved to the front of the used list; NAME_EXHAUSTED when none is free.
  int Draw(bool male);
  // Returns a drawn index to the front of the free list; other values are ignored.
  void Release(bool male, int index);
  static const char* Name(bool male, int index);
  int FreeCount(bool male) const { return static_cast<int>(Free(male).size()); }
  // Back to the state of first use (for tests and a fresh world).
  void Reset();

private:
  CNamePool() { Reset(); }
  std::list<int>& Free(bool male) { return male ? m_freeMale : m_freeFemale; }
  const std::list<int>& Free(bool male) const { return male ? m_freeMale : m_freeFemale; }
  std::list<int>& Used(bool male) { return male ? m_usedMale : m_usedFemale; }

  std::list<int> m_freeFemale, m_freeMale, m_usedFemale, m_usedMale;
};
