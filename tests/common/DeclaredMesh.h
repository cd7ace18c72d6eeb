#pragma once
// A generated mesh declared to the loop library as the simulation declares a setup file:
// the sets, maps and data arrays under the model's ids and names, gathered in the
// simulation::Declared tables that the shipped loop functions take. The mesh's geometry
// is declared at construction; a test adds the data its loops need (state, flags,
// fluxes, ...) with data(), and further sets and maps with set() and map(). Real data are
// stored in the precision T of the loops under test. The loop library must be started
// (op_init) before, and the object must outlive the loops that run on its arrays.

#include <map>
#include <string>
#include <vector>

#include "api/ModelIDs.h"
#include "common/TriangleMesh.h"
#include "model/Definitions.h"
#include "model/Relations.h"
#include "op2/op2.h"
#include "simulation/LoopData.h"
#include "simulation/loops/LoopSupport.h"

namespace testmesh {

template <class T>
class DeclaredMesh {
 public:
  using D = model::DataID;
  using M = model::MapID;
  using S = model::SetID;

  explicit DeclaredMesh(const TriangleMesh& m) {
    set(S::CellsAll, m.cells());
    set(S::EdgesAll, m.edges());
    set(S::EdgesSWE, static_cast<int>(m.sweEdges.size()));
    set(S::EdgHydWL, static_cast<int>(m.wallEdges.size()));
    map(M::CellsAll_EdgesAll, m.cellEdges);
    map(M::EdgesAll_CellsAll, m.edgeCells);
    map(M::EdgesSWE_EdgesAll, m.sweEdges);
    map(M::EdgesSWE_CellsAll, m.sweCells);
    map(M::EdgHydWL_EdgesAll, m.wallEdges);
    map(M::EdgHydWL_CellsAll, m.wallCells);
    data(D::CellsAll_GeomArea, m.area);
    data(D::CellsAll_EdgeSign, m.edgeSign);
    data(D::EdgesAll_NormVect, m.normal);
    data(D::EdgesAll_GeomLeng, m.length);
    data(D::EdgesAll_CharSize, m.charSize);
  }
  DeclaredMesh(const DeclaredMesh&) = delete;
  DeclaredMesh& operator=(const DeclaredMesh&) = delete;

  void set(S id, int size) { declared.sets[id] = op_decl_set(size, model::SetProps.at(id).name.c_str()); }

  // The map's table holds the model's number of targets per element of its source set.
  void map(M id, const std::vector<int>& table) {
    const auto& sets = model::Map2Sets.at(id);
    const std::string name = model::SetProps.at(sets.first).name + "/" + model::MapProps.at(id).name;
    std::vector<int> copy = table;  // the library copies it again
    declared.maps[id] = op_decl_map(declared.set(sets.first), declared.set(sets.second), model::MapProps.at(id).size,
                                    copy.data(), name.c_str());
  }

  // Declares data `id` on its set with the model's values per element and element type:
  // the values given (element by element), or zeros.
  template <class V = double>
  void data(D id, const std::vector<V>& values = {}) {
    if (model::DataProps.at(id).type == DataType::INTEGER)
      declare(id, values, m_int[id]);
    else
      declare(id, values, m_real[id]);
  }

  // The arrays the loops work on in place.
  std::vector<T>& real(D id) { return m_real.at(id); }
  std::vector<int>& integer(D id) { return m_int.at(id); }

  simulation::Declared declared;

 private:
  template <class V, class Stored>
  void declare(D id, const std::vector<V>& values, std::vector<Stored>& v) {
    const S set = model::Data2Set.at(id);
    const int dim = model::DataProps.at(id).size;
    v.assign(static_cast<std::size_t>(declared.set(set)->size) * static_cast<std::size_t>(dim), Stored(0));
    for (std::size_t i = 0; i < values.size() && i < v.size(); ++i) v[i] = static_cast<Stored>(values[i]);
    const std::string name = model::SetProps.at(set).name + "/" + model::DataProps.at(id).name;
    declared.dats[id] =
        op_decl_dat(declared.set(set), dim, simulation::loops::TypeName<Stored>::value, v.data(), name.c_str());
  }

  std::map<D, std::vector<T>> m_real;
  std::map<D, std::vector<int>> m_int;
};

}  // namespace testmesh
