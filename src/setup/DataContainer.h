#pragma once
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "frame/Check.h"
#include "setup/Parallel.h"

namespace setup {

// The failed checks of content data report the substance unit as their source.
[[noreturn]] void substanceCheckFailed(const std::string& message);

// Storage of one data type. Integer and double data live in one zero-filled block with a
// table of row pointers into it, so that a whole array reaches the HDF5 writer as rows.
// The storage of a domain's mesh comes with the domain (Velmaro/setup/MeshContainer.h).
template <typename T>
class DataContainer {
 public:
  explicit DataContainer(const unsigned int& size) : m_size(size) {}
  virtual ~DataContainer() { freeData(); }
  DataContainer(const DataContainer&) = delete;
  DataContainer& operator=(const DataContainer&) = delete;

  static DataContainer* create(const unsigned int& size) { return new DataContainer(size); }

  unsigned int getSize() const { return m_size; }
  unsigned int getLength() const { return m_length; }
  T get() const { return m_data; }
  void lock() { m_locked = true; }
  void allocate(const unsigned int& n);
  void freeData();
  void setData(T data) {
    freeData();
    m_data = data;
    m_length = 1;
  }

  void checkRange(const unsigned int& ii, const unsigned int& jj) const {
    if (ii >= m_length) substanceCheckFailed(torrex::concat("out of range (", ii, ">=", m_length, ")"));
    if (jj >= m_size) substanceCheckFailed(torrex::concat("out of range (", jj, ">=", m_size, ")"));
  }
  void checkAccess() const {
    if (m_locked) substanceCheckFailed("no writing access!");
  }

 private:
  bool m_locked = false;
  unsigned int m_size;
  unsigned int m_length = 0;
  T m_data = nullptr;
};

namespace detail {
template <typename V>
void allocateRows(V**& data, unsigned int& length, const unsigned int& size, const unsigned int& n) {
  if (size == 0) substanceCheckFailed("nothing to allocate ...");
  if (data) {
    std::free(data[0]);
    delete[] data;
    data = nullptr;
  }
  length = n;
  if (n == 0) return;
  // calloc hands large blocks over as fresh zero pages without writing them: each page is
  // first touched by the thread of the parallel loop that fills its rows, not here.
  V* block = static_cast<V*>(std::calloc(static_cast<std::size_t>(n) * size, sizeof(V)));
  if (!block) throw std::bad_alloc();
  adviseHugePages(block, static_cast<std::size_t>(n) * size * sizeof(V));
  // The row table of a large content is as large as a one-column block: filled on the
  // threads as well; a small one is not worth a parallel region.
  data = new V*[n];
  adviseHugePages(data, static_cast<std::size_t>(n) * sizeof(V*));
  V** rows = data;
  auto fill = [rows, block, size](std::size_t i) { rows[i] = block + i * size; };
  if (n < (1u << 20)) {
    for (std::size_t i = 0; i < n; ++i) fill(i);
  } else {
    parallelFor(n, fill);
  }
}
template <typename V>
void freeRows(V**& data) {
  if (!data) return;
  std::free(data[0]);
  delete[] data;
  data = nullptr;
}
}  // namespace detail

template <>
inline void DataContainer<int**>::allocate(const unsigned int& n) {
  detail::allocateRows(m_data, m_length, m_size, n);
}
template <>
inline void DataContainer<int**>::freeData() {
  detail::freeRows(m_data);
}
template <>
inline void DataContainer<double**>::allocate(const unsigned int& n) {
  detail::allocateRows(m_data, m_length, m_size, n);
}
template <>
inline void DataContainer<double**>::freeData() {
  detail::freeRows(m_data);
}
template <>
inline void DataContainer<std::vector<std::string>*>::allocate(const unsigned int& n) {
  if (m_size != 1) substanceCheckFailed("data of type string can be only of vectorial form");
  delete m_data;
  m_data = new std::vector<std::string>(n);
  m_length = n;
}
template <>
inline void DataContainer<std::vector<std::string>*>::freeData() {
  delete m_data;
  m_data = nullptr;
}

}  // namespace setup
