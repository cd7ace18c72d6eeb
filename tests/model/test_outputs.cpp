// Output quantities: column checks, data lists, initial-state columns and the operations.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "ModelTestUtil.h"
#include "model/Definitions.h"
#include "model/Output.h"
#include "model/Set.h"

using namespace model;
using modeltest::failureOf;
using Columns = std::vector<std::pair<DataID, int>>;

namespace {

struct Outputs : testing::Test {
  Set cells{SetID::CellsAll, "CellsAll", "cells"};
  // The size is the number of values the output yields for each element; define checks the columns
  // or functions against it. The output refers to the fixture's set and must not outlive it.
  Output make(int size) { return Output(OutputID::water_depth, "out", "o", DataType::DOUBLE, &cells, size, false); }
  // Both look-ups use at, so an output without operations or a component past the last throws
  // instead of giving an empty function.
  OutputOperation op(OutputID o, int k) { return Output2Operations.at(o).at(k); }
  // The order fixes what the velocity operations find in x: two flow columns first, then the two
  // levels whose difference is the depth.
  Columns const velocityColumns{{DataID::CellsAll_HydState, 1},
                                {DataID::CellsAll_HydState, 2},
                                {DataID::CellsAll_HydState, 0},
                                {DataID::CellsAll_BottomEl, 0}};
};

}  // namespace

TEST_F(Outputs, OneOperationOverTwoColumnsIsAccepted) {
  Output o = make(1);
  // Two columns for a size of 1 are fine here, because with operations it is their number that
  // must match the size, not that of the columns.
  o.define({{DataID::CellsAll_HydState, 0}, {DataID::CellsAll_BottomEl, 0}}, {op(OutputID::water_depth, 0)});
  EXPECT_EQ(o.getNrDataFunctions(), 1u);
  EXPECT_EQ(o.getDataColumns().size(), 2u);
  EXPECT_EQ(o.getDataFunction(0).expression, "$0-$1");
}

TEST_F(Outputs, WrongCountsFailTheirChecks) {
  Output two = make(2);
  // Without operations each column is itself a result, so one column cannot fill an output of size
  // 2.
  std::string err = failureOf([&] { two.define({{DataID::CellsAll_HydState, 0}}, {}); });
  EXPECT_NE(err.find(" -> number of data columns do not match the output size, in file: src/model/Output on line "),
            std::string::npos)
      << err;
  err = failureOf([&] { two.define(velocityColumns, {op(OutputID::water_depth, 0)}); });
  EXPECT_NE(err.find(" -> number of functions must match the output size,, in file: src/model/Output on line "),
            std::string::npos)
      << err;
  EXPECT_NE(err.find(", version v3.0.1\n"), std::string::npos);
  // Neither failed call may leave columns behind.
  EXPECT_TRUE(two.getDataColumns().empty());
}

TEST_F(Outputs, InitialStateColumns) {
  struct Case {
    Columns columns;
    std::vector<int> init;
  };
  // Each pair of equal columns adds the position of the earlier one. Three equal columns form the
  // pairs 0-1, 0-2 and 1-2, which gives 0, 0, 1. Columns that differ in data or in index add
  // nothing.
  std::vector<Case> const cases = {
      {{{DataID::CellsAll_BottomEl, 0}, {DataID::CellsAll_BottomEl, 0}}, {0}},
      {velocityColumns, {}},
      {{{DataID::CellsAll_BottomEl, 0}, {DataID::CellsAll_BottomEl, 0}, {DataID::CellsAll_BottomEl, 0}}, {0, 0, 1}},
      {{{DataID::CellsAll_HydState, 0}, {DataID::CellsAll_HydState, 1}}, {}},
  };
  for (Case const& c : cases) {
    Output o = make(static_cast<int>(c.columns.size()));
    o.define(c.columns, {});
    EXPECT_EQ(o.getInitData(), c.init);
  }
}

TEST_F(Outputs, DataAreDistinctAndAscending) {
  Output o = make(4);
  o.define(velocityColumns, {});
  // The columns name HydState three times, but the data list holds it once.
  EXPECT_EQ(o.getData(), (std::vector<DataID>{DataID::CellsAll_HydState, DataID::CellsAll_BottomEl}));
  EXPECT_EQ(static_cast<int>(o.getData()[0]), 10);
}

TEST_F(Outputs, WithoutOperationsThereIsNoFunction) {
  Output o = make(1);
  o.define({{DataID::CellsAll_HydState, 0}}, {});
  EXPECT_EQ(o.getNrDataFunctions(), 0u);
  EXPECT_THROW(o.getDataFunction(0), std::out_of_range);
  // A negative index must throw as well, not read in front of the list.
  EXPECT_THROW(o.getDataFunction(-1), std::out_of_range);
  EXPECT_FALSE(o.isTracking());
}

TEST_F(Outputs, OperationValues) {
  struct Case {
    OutputID output;
    int component;
    double t;
    std::vector<double> x;
    double expected;
  };
  // The velocity cases divide by the depth x[2]-x[3]: 12-10 is 2, so 2 and 1 become 1.0 and 0.5.
  // With 10.005-10 the depth is below t = 0.01 and the result is 0. The case 10.5-10 equals t
  // exactly, as these numbers have no rounding error in binary, and 2/0.5 gives 4. The absolute
  // value is the root of 9+16 over a depth of 1.
  std::vector<Case> const cases = {
      {OutputID::water_depth, 0, 0.0, {10.5, 10.0}, 0.5},
      {OutputID::delta_z, 0, 0.0, {5, 7}, 2.0},
      {OutputID::flow_velocity, 0, 0.01, {2, 1, 10.005, 10}, 0.0},  // depth below the dry threshold
      {OutputID::flow_velocity, 0, 0.01, {2, 1, 12, 10}, 1.0},
      {OutputID::flow_velocity, 1, 0.01, {2, 1, 12, 10}, 0.5},
      {OutputID::flow_velocity, 0, 0.5, {2, 1, 10.5, 10}, 4.0},  // a depth equal to the threshold is divided by
      {OutputID::flow_velocity_abs, 0, 0.0, {3, 4, 11, 10}, 5.0},
      {OutputID::flow_velocity_abs, 0, 2.0, {3, 4, 11, 10}, 0.0},
      {OutputID::flow_radius, 0, 0.0, {0.25}, 4.0},
  };
  for (Case const& c : cases) {
    double const value = op(c.output, c.component).function(c.t, c.x);
    EXPECT_DOUBLE_EQ(value, c.expected) << static_cast<int>(c.output) << "/" << c.component;
  }
  // The radius is a plain reciprocal without a dry threshold, so a curvature of 0 gives infinity.
  EXPECT_TRUE(std::isinf(op(OutputID::flow_radius, 0).function(0.0, {0.0})));
}

TEST_F(Outputs, OperationsGivenTooFewValuesThrow) {
  // Velocity needs four values and gets three; the access is checked and throws instead of reading
  // past the end.
  EXPECT_THROW(op(OutputID::flow_velocity, 0).function(0.0, {1, 2, 3}), std::out_of_range);
  EXPECT_THROW(op(OutputID::water_depth, 0).function(0.0, {1}), std::out_of_range);
  EXPECT_THROW(op(OutputID::flow_radius, 0).function(0.0, {}), std::out_of_range);
}
