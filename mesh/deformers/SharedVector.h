#pragma once
// The recorded geometry of a part deformer (records, wave terms, index lists), shared by the copies of
// a set-up deformer: every fish of a model reads the same arrays in its step instead of a copy of its
// own, so the part motion's per-fish memory is only its motion state. Copies share; an edit (set-up)
// of a shared array works on a copy of its own first.
#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class CSharedVector {
public:
  CSharedVector() : m_v(std::make_shared<std::vector<T>>()) {}

  const std::vector<T>& Get() const { return *m_v; }
  operator const std::vector<T>&() const { return *m_v; }
  size_t size() const { return m_v->size(); }
  bool empty() const { return m_v->empty(); }
  const T& operator[](size_t i) const { return (*m_v)[i]; }
  typename std::vector<T>::const_iterator begin() const { return m_v->cbegin(); }
  typename std::vector<T>::const_iterator end() const { return m_v->cend(); }

  std::vector<T>& Edit()
  {
    if (m_v.use_count() > 1)
      m_v = std::make_shared<std::vector<T>>(*m_v);
    return *m_v;
  }
  void clear() { m_v = std::make_shared<std::vector<T>>(); }
  void push_back(const T& x) { Edit().push_back(x); }
  void reserve(size_t n) { Edit().reserve(n); }
  // Whether the two share one array (for tests).
  bool SharesWith(const CSharedVector& other) const { return m_v == other.m_v; }

private:
  std::shared_ptr<std::vector<T>> m_v;
};
