// The loops of the data rows as the domain runs them, on small setup files: entries of one
// row keep their order on every back end, nodestring states read the right edges and cells,
// and a single build keeps the unset markers of the rows recognisable.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/RunProcess.h"
#include "op2/op2.h"
#include "simulation/Kessil_op.h"
#include "simulation/SetupFile.h"
#include "simulation/Vandrel.h"
#include "simulation/kernels/DataRows.h"

namespace {

using D = model::DataID;
namespace mod = model::modification;
namespace ns = kernels::nodestring;

// A basin of two cells with one hydraulic boundary block and its nodestrings.
const char* const BOUNDARY_MODEL =
    R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"GEOMETRY":{"STRINGDEF":[{"name":"a"}]},)"
    R"("HYDRAULICS":{"PARAMETER":{"CFL":0.5},"BOUNDARY":{"STANDARD":[{"type":"uniform_in"}]}}}}}})";

struct Domain {
  testutil::TempDir dir{"datarows"};
  simulation::Vandrel* domain = nullptr;

  explicit Domain(simtest::SetupFile file) {
    file.modelText = BOUNDARY_MODEL;
    file.write(dir + "/setup.h5", dir);
    testutil::writeFile(dir + "/simulation.json", R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0}}})");
    domain = simulation::Vandrel::getInstance(dir + "/simulation.json", dir + "/setup.h5");
    testing::internal::CaptureStdout();
    domain->init(0, false, false, dir + "/results.h5");
    testing::internal::GetCapturedStdout();
  }
  ~Domain() { delete domain; }
  const real* values(D id) const {
    op2::fetchToHost(domain->declared().dat(id));
    return reinterpret_cast<const real*>(domain->declared().dat(id)->data);
  }
};

TEST(DataRowLoops, EntriesOfOneRowRunInSetOrder) {
  op2::Backend::useThreads(4);
  // Per row a chain of three entries, each reading the slot the one before wrote:
  // slot 1 = slot 0 / TL1, slot 2 = slot 1 / TL2, slot 3 = slot 2 / TL1. The rows' entries
  // are interleaved in a shuffled set order that keeps each row's own order.
  const int rows = 3000;
  std::vector<std::pair<int, int>> order;  // (row, link of the chain)
  {
    std::vector<int> next(rows, 0);
    std::vector<int> open;
    for (int r = 0; r < rows; ++r) open.push_back(r);
    std::mt19937 random(18);
    while (!open.empty()) {
      const std::size_t k = random() % open.size();
      const int r = open[k];
      order.emplace_back(r, next[r]++);
      if (next[r] == 3) {
        open[k] = open.back();
        open.pop_back();
      }
    }
  }
  simtest::SetupFile file;
  file.setSizes.insert({{"NodeStrg", 2}, {"EdgeData", rows}, {"EdModDat", static_cast<int>(order.size())}});
  const int types[3] = {mod::PER_LENGTH, mod::PER_LENGTH_SECOND, mod::PER_LENGTH};
  auto& info = file.intRows["EdModDat/ModfInfo"];
  auto& target = file.intRows["EdModDat/EdgeData"];
  for (const auto& [r, link] : order) {
    info.push_back({types[link], link + 1, link, 0, 0, 0, 0});
    target.push_back({r});
  }
  file.intRows["EdModDat/NodeStrg"] = {{0, 1}};
  file.realRows["NodeStrg/TotalLen"] = {{2.0}, {4.0}};
  auto& values = file.realRows["EdgeData/NumValue"];
  for (int r = 0; r < rows; ++r) values.push_back({16.0 * (r + 1), -1.0, -1.0, -1.0, 0.0, 0.0, 0.0});
  Domain d(file);
  d.domain->kernel_DATA_EdgeModification();
  const real* row = d.values(D::EdgeData_NumValue);
  for (int r = 0; r < rows; ++r) {
    ASSERT_EQ(row[7 * r + 1], real(8 * (r + 1))) << "row " << r;
    ASSERT_EQ(row[7 * r + 2], real(2 * (r + 1))) << "row " << r;
    ASSERT_EQ(row[7 * r + 3], real(r + 1)) << "row " << r;
  }
}

TEST(DataRowLoops, NodeStringStateReadsItsEdgesAndTheirCells) {
  // Two cells (surfaces 3 and 2, beds 1 and 0.5, areas 6 and 4); the line runs over edge 4
  // (length 2, attached to cell 1, sign -1) and edge 1 (length 3, cell 0).
  simtest::SetupFile file;
  file.setSizes.insert({{"NodeStrg", 1}});
  file.realRows["CellsAll/HydState"] = {{3.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
  file.realRows["CellsAll/BottomEl"] = {{1.0}, {0.5}};
  file.realRows["CellsAll/GeomArea"] = {{6.0}, {4.0}};
  file.realRows["EdgesAll/GeomLeng"] = {{1.0}, {3.0}, {1.0}, {1.0}, {2.0}};
  file.intRows["NodeStrg/ListSize"] = {{2}};
  std::vector<int> edges(ns::MAX_EDGES, 0), cells(ns::MAX_EDGES, 0), signs(ns::MAX_EDGES, 0);
  edges[0] = 4;
  cells[0] = 1;
  signs[0] = -1;
  edges[1] = 1;
  cells[1] = 0;
  signs[1] = 1;
  file.intRows["NodeStrg/EdgesAll"] = {edges};
  file.intRows["NodeStrg/CellsAll"] = {cells};
  file.intRows["NodeStrg/EdgeSign"] = {signs};
  Domain d(file);
  d.domain->kernel_TOPOLOGY_NodeStringStates();
  const real* s = d.values(D::NodeStrg_StateVar);
  // Internal frame: every elevation less the lowest bed, 0.5.
  EXPECT_EQ(s[ns::WETTED_LENGTH], real(5));
  EXPECT_EQ(s[ns::WETTED_AREA], real(1.5 * 2 + 2 * 3));
  EXPECT_EQ(s[ns::WET_VOLUME], real(1.5 * 4 + 2 * 6));
  EXPECT_NEAR(s[ns::MEAN_SURFACE], (1.5 * 2 + 2.5 * 3) / 5.0, 1e-6);
  EXPECT_NEAR(s[ns::MEAN_BED], (0.0 * 2 + 0.5 * 3) / 5.0, 1e-6);
  EXPECT_EQ(s[ns::LOWEST_BED], real(0));
  EXPECT_EQ(s[ns::DISCHARGE], real(0));  // no flux before the first step
  // A hydraulics-only model: no conveyance, sediment or capacity.
  EXPECT_EQ(s[ns::CONVEYANCE], real(0));
  EXPECT_EQ(s[ns::SEDIMENT_DISCHARGE], real(0));
}

TEST(DataRowLoops, UnsetRowValuesStayRecognisableAndGivenZerosStayZero) {
  simtest::SetupFile file;
  file.setSizes.insert({{"NodeStrg", 1}, {"EdgeData", 2}});
  file.realRows["EdgeData/NumValue"] = {{0.0, model::UNSET_VALUE, 1.5, model::UNSET_VALUE, 0.0, 0.0, 0.0},
                                        {model::UNSET_VALUE, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
  Domain d(file);
  const real* row = d.values(D::EdgeData_NumValue);
  const bool unset[14] = {false, true,  false, true,  false, false, false,
                          true,  false, false, false, false, false, false};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(kernels::isUnset(row[k]), unset[k]) << "value " << k;
  EXPECT_EQ(row[0], real(0));
  EXPECT_EQ(row[2], real(1.5));
}

}  // namespace
