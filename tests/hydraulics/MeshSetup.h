/*
 * Turns a generated triangle mesh and a per-cell state into a setup file that the simulation can
 * load. writeSetup gathers set sizes, real and integer tables and parameters in a
 * simtest::SetupFile, writes them in one go, and then opens the file again to add the integer
 * parameters. The flat mesh arrays pass through rows on the way, which cuts them into one row per
 * cell or edge.
 */
#pragma once

// Setup files of closed basins over generated meshes, written as the setup
// program writes them, for runs of the simulation on them.

#include <memory>
#include <string>
#include <vector>

#include "api/Codes.h"
#include "api/IH5Writer.h"
#include "common/TriangleMesh.h"
#include "dataio/Factory.h"
#include "hydraulics/Scenarios.h"
#include "simulation/SetupFile.h"

namespace hydtest {

struct SetupOptions {
  double cfl = 0.9;
  double minDepth = 1e-3;
  int safeMode = 0;
  // Manning's law with the roughness of CellState::friction.
  bool manning = false;
};

// The length of v has to be a multiple of columns, since each row is taken whole. Six values in 2
// columns give three rows, and an empty v gives none.
template <class V>
std::vector<std::vector<V>> rows(const std::vector<V>& v, int columns) {
  std::vector<std::vector<V>> r;
  for (std::size_t i = 0; i < v.size(); i += columns) r.emplace_back(v.begin() + i, v.begin() + i + columns);
  return r;
}

// Writes dir/setup.h5 for the closed basin over the mesh with the initial state s.
inline void writeSetup(const std::string& dir, const TriangleMesh& m, const CellState& s,
                       const SetupOptions& o = SetupOptions()) {
  simtest::SetupFile f;
  if (o.manning)
    f.modelText = R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"CFL":0.5},)"
                  R"("FRICTION":{"type":"manning"},"FLOOD":{"track":true}}}}}})";
  f.realParameters["Parameters/CFLnumber"] = o.cfl;
  f.realParameters["Parameters/MinWaterDepth"] = o.minDepth;
  f.setSizes = {{"NodesAll", static_cast<int>(m.nodeX.size())},
                {"CellsAll", m.cells()},
                {"EdgesAll", m.edges()},
                {"EdgHydWL", static_cast<int>(m.wallEdges.size())},
                {"EdgesSWE", static_cast<int>(m.sweEdges.size())}};
  // Interleaved as H, qx, qy per cell, so that rows(state, 3) yields one row per cell. Empty
  // discharge vectors stand for still water.
  std::vector<double> state;
  for (int c = 0; c < m.cells(); ++c)
    state.insert(state.end(), {s.H[c], s.qx.empty() ? 0.0 : s.qx[c], s.qy.empty() ? 0.0 : s.qy[c]});
  f.realRows["CellsAll/HydState"] = rows(state, 3);
  f.realRows["CellsAll/BottomEl"] = rows(s.zb, 1);
  // Friction is read only under Manning's law, so scenarios that leave the vector empty can be
  // written without it.
  if (o.manning) f.realRows["CellsAll/Friction"] = rows(s.friction, 1);
  f.realRows["CellsAll/GeomArea"] = rows(m.area, 1);
  f.realRows["EdgesAll/NormVect"] = rows(m.normal, 2);
  f.realRows["EdgesAll/GeomLeng"] = rows(m.length, 1);
  f.realRows["EdgesAll/CharSize"] = rows(m.charSize, 2);
  f.intRows["CellsAll/EdgeSign"] = rows(m.edgeSign, 3);
  f.intRows["CellsAll/EdgesAll"] = rows(m.cellEdges, 3);
  f.intRows["EdgesAll/CellsAll"] = rows(m.edgeCells, 2);
  f.intRows["EdgesSWE/EdgesAll"] = rows(m.sweEdges, 1);
  f.intRows["EdgesSWE/CellsAll"] = rows(m.sweCells, 2);
  f.intRows["EdgHydWL/EdgesAll"] = rows(m.wallEdges, 1);
  f.intRows["EdgHydWL/CellsAll"] = rows(m.wallCells, 1);
  f.write(dir + "/setup.h5", dir);
  // This comes after f.write, because the writer adds its scalars to the file made there.
  std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(dir + "/setup.h5", "rw"));
  w->writeIntScalar("Parameters/SafeMode", o.safeMode);
  if (o.manning) {
    w->writeIntScalar("Parameters/FrictionOn", 1);
    w->writeIntScalar("Parameters/FrictionType", model::friction::MANNING);
  }
}

}  // namespace hydtest
