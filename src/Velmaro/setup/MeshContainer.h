#pragma once
// Storage of the two-dimensional domain's mesh in a content: one mesh object, created
// when the content allocates its single value.
#include "Velmaro/setup/Mesh.h"
#include "setup/DataContainer.h"

namespace setup {

template <>
inline void DataContainer<MeshVL*>::allocate(const unsigned int& n) {
  if (m_size != 0 || n != 1) substanceCheckFailed("data of type mesh can be only of scalar form");
  delete m_data;
  m_data = new MeshVL();
  m_length = n;
}
template <>
inline void DataContainer<MeshVL*>::freeData() {
  delete m_data;
  m_data = nullptr;
}

}  // namespace setup
