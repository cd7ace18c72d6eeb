// Component classes: paths, dimensions, flags and printed summaries.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestUtil.h"
#include "model/Aggregate.h"
#include "model/Data.h"
#include "model/Kernel.h"
#include "model/Map.h"
#include "model/Output.h"
#include "model/Parameter.h"
#include "model/Set.h"
#include "model/Variable.h"

using namespace model;
using modeltest::stdoutOf;

namespace {

// GoogleTest constructs this fixture anew for each test, so a setSize in one test does not reach
// the next. Components built in a test body take the address of these members; being locals of the
// body, they are gone before the sets are destroyed.
struct Sets : testing::Test {
  Set cells{SetID::CellsAll, "CellsAll", "cells"};
  Set exner{SetID::EdgesEXN, "EdgesEXN", "edges"};
};

}  // namespace

TEST_F(Sets, SetPathSizeAndSummary) {
  EXPECT_EQ(cells.getH5Path(), "CellsAll/set");
  EXPECT_EQ(cells.getH5PathRoot(), "CellsAll");
  EXPECT_EQ(cells.getSize(), 0);
  cells.setSize(5);
  EXPECT_EQ(cells.getSize(), 5);
  EXPECT_EQ(cells.getID(), SetID::CellsAll);
  EXPECT_EQ(stdoutOf([&] { cells.print(); }), "Set: CellsAll/set (N=5)\n");
}

TEST_F(Sets, DataOnASetFollowsItsSize) {
  Data hyd(DataID::CellsAll_HydState, "HydState", "d", false, false, DataType::DOUBLE, &cells, 3, false);
  EXPECT_EQ(hyd.getDimension(), (std::vector<int>{0, 3}));
  EXPECT_EQ(stdoutOf([&] { hyd.print(); }), "Data: CellsAll/HydState (dtype=double)\n -> with dimension (0/3)\n");
  // Only the set is resized here, yet hyd must now report 1200 rows instead of 0. A dimension
  // copied when the Data was constructed would fail the next check.
  cells.setSize(1200);
  EXPECT_EQ(hyd.getDimension(), (std::vector<int>{1200, 3}));
  EXPECT_EQ(stdoutOf([&] { hyd.print(); }), "Data: CellsAll/HydState (dtype=double)\n -> with dimension (1200/3)\n");
  EXPECT_EQ(hyd.getSet(), &cells);
  EXPECT_STREQ(hyd.getNameC(), "HydState");
}

TEST_F(Sets, TypeWords) {
  struct Case {
    DataType type;
    const char* word;
  };
  // The last three types have no word of their own. They must give an empty string, which print
  // then shows as "dtype=" with nothing after it, rather than fail.
  for (Case const& c :
       {Case{DataType::INTEGER, "int"}, Case{DataType::DOUBLE, "double"}, Case{DataType::STRING, "string"},
        Case{DataType::NODATA, ""}, Case{DataType::MESH, ""}, Case{static_cast<DataType>(3), ""}}) {
    Data d(DataID::CellsAll_BottomEl, "BottomEl", "d", false, false, c.type, &cells, 1, false);
    EXPECT_EQ(d.getType(), c.word);
    if (std::string(c.word).empty()) {
      EXPECT_EQ(stdoutOf([&] { d.print(); }), "Data: CellsAll/BottomEl (dtype=)\n -> with dimension (0/1)\n");
    }
  }
}

TEST_F(Sets, VariableInTimeByKind) {
  struct Case {
    bool simulationOnly, solution, expected;
  };
  // Either flag alone makes data variable in time: simulation-only data and solution data both
  // count, and only with both flags false is the answer false.
  for (Case const& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    Data d(DataID::CellsAll_BottomEl, "BottomEl", "d", c.simulationOnly, false, DataType::DOUBLE, &cells, 1,
           c.solution);
    EXPECT_EQ(d.isVariableInTime(), c.expected);
    EXPECT_EQ(d.isSolution(), c.solution);
  }
  // With both flags set a parameter still does not vary in time, unlike Data, where the
  // simulation-only flag alone is enough.
  Parameter p(ParameterID::MinWaterDepth, "MinWaterDepth", "p", true, true, DataType::DOUBLE, 1);
  EXPECT_FALSE(p.isVariableInTime());
  EXPECT_FALSE(p.isSolution());
  EXPECT_TRUE(p.isSimulationOnly());
  EXPECT_TRUE(p.isSetupOnly());
  Variable v(static_cast<VariableID>(0), "var", "v", false, DataType::DOUBLE, 1);
  EXPECT_TRUE(v.isVariableInTime());
  EXPECT_FALSE(v.isSetupOnly());
  Output o(OutputID::water_depth, "water_depth", "o", DataType::DOUBLE, &cells, 1, false);
  EXPECT_FALSE(o.isVariableInTime());
  EXPECT_FALSE(o.isSolution());
}

TEST_F(Sets, KernelPathOptionalDataAndSummary) {
  Kernel k(KernelID::Update, "Update", "k", &cells);
  // The size is set after the kernel was built, so the 7 in its dimension is read through the set.
  // The second entry is 0, as a kernel is given no column count.
  cells.setSize(7);
  EXPECT_EQ(k.getH5Path(), "CellsAll/Update");
  EXPECT_EQ(k.getDimension(), (std::vector<int>{7, 0}));
  EXPECT_EQ(stdoutOf([&] { k.print(); }), "Kernel: Update\n -> on set CellsAll\n");
  EXPECT_TRUE(k.getOptionalData().empty());
  k.setOptionalData({DataID::EdgesAll_FluxesMo, DataID::CellsAll_ChezyCoe});
  // A second call replaces the list instead of extending it: two entries followed by one leave
  // one.
  k.setOptionalData({DataID::CellsAll_ChezyCoe});
  EXPECT_EQ(k.getOptionalData(), std::vector<DataID>{DataID::CellsAll_ChezyCoe});
  EXPECT_EQ(Kernel::kernelPath, "kernels/ID");
  EXPECT_EQ(Kernel::kernelTimingPath, "kernels/execution");
  EXPECT_EQ(Kernel::kernelTimingLength, 3);
}

TEST_F(Sets, MapFromItsSourceSet) {
  exner.setSize(4);
  // The first set is the source and the second the target. The path and the row count come from
  // the source, giving "EdgesEXN/CellsAll" and 4 rows, while the 2 is the number of columns; the
  // size of cells plays no part.
  Map m(MapID::EdgesEXN_CellsAll, "CellsAll", "m", &exner, &cells, 2);
  EXPECT_EQ(m.getSet(), &exner);
  EXPECT_EQ(m.getSetMapped(), &cells);
  EXPECT_EQ(m.getH5Path(), "EdgesEXN/CellsAll");
  EXPECT_EQ(m.getDimension(), (std::vector<int>{4, 2}));
  EXPECT_EQ(stdoutOf([&] { m.print(); }), "Map: EdgesEXN/CellsAll\n -> with dimension (4/2)\n");
}

TEST_F(Sets, ParameterVariableAggregateSummaries) {
  Parameter p(ParameterID::MinWaterDepth, "MinWaterDepth", "p", false, false, DataType::DOUBLE, 1);
  EXPECT_EQ(p.getH5Path(), "Parameters/MinWaterDepth");
  EXPECT_EQ(stdoutOf([&] { p.print(); }), "Parameter: Parameters/MinWaterDepth (dtype=double)\n -> with size 1\n");
  Variable v(static_cast<VariableID>(0), "var", "v", false, DataType::INTEGER, 2);
  // Only parameters get a group in front of their name; variables and aggregates use the bare name
  // as path.
  EXPECT_EQ(v.getH5Path(), "var");
  EXPECT_EQ(stdoutOf([&] { v.print(); }), "Variable: var (dtype=int)\n -> with size 2\n");
  Aggregate a(AggregateID::hydraulics_aggr, "hydraulics_aggr", "a");
  EXPECT_EQ(a.getH5Path(), "hydraulics_aggr");
  EXPECT_EQ(a.getSize(), 0);
  EXPECT_EQ(a.getDescription(), "a");
  EXPECT_EQ(stdoutOf([&] { a.print(); }), "Aggregate: hydraulics_aggr\n");
  Output o(OutputID::flow_velocity, "flow_velocity", "o", DataType::DOUBLE, &cells, 2, false);
  EXPECT_EQ(stdoutOf([&] { o.print(); }), "Output: CellsAll/flow_velocity (dtype=double)\n -> with dimension (0/2)\n");
}

TEST_F(Sets, DeletingComponentsLeavesTheirSets) {
  cells.setSize(3);
  {
    // The components are deleted through their interface pointers at the end of this block. The
    // sets are fixture members, not heap objects, so a component that deleted its set would
    // corrupt memory; both sets must still answer afterwards.
    std::unique_ptr<api::IData> d(
        new Data(DataID::CellsAll_BottomEl, "BottomEl", "d", false, false, DataType::DOUBLE, &cells, 1, false));
    std::unique_ptr<api::IKernel> k(new Kernel(KernelID::Update, "Update", "k", &cells));
    std::unique_ptr<api::IMap> m(new Map(MapID::EdgesEXN_CellsAll, "CellsAll", "m", &exner, &cells, 2));
    std::unique_ptr<api::IOutput> o(
        new Output(OutputID::water_depth, "water_depth", "o", DataType::DOUBLE, &cells, 1, false));
  }
  EXPECT_EQ(cells.getSize(), 3);
  EXPECT_EQ(exner.getH5PathRoot(), "EdgesEXN");
}

TEST_F(Sets, AnyInterfaceConvertsToOneBase) {
  Data d(DataID::CellsAll_BottomEl, "BottomEl", "d", false, false, DataType::DOUBLE, &cells, 1, false);
  // IData reaches IBase along two ways, through IBaseSet and through IBaseData. The addresses are
  // equal only if IBase is inherited virtually; with ordinary inheritance there would be two IBase
  // parts, and a direct conversion from IData would be ambiguous.
  api::IData* asData = &d;
  api::IBaseSet* asBaseSet = asData;
  api::IBaseData* asBaseData = asData;
  api::IBase* fromSet = asBaseSet;
  api::IBase* fromData = asBaseData;
  EXPECT_EQ(fromSet, fromData);
  EXPECT_EQ(fromSet->getH5Path(), "CellsAll/BottomEl");
}
