// Guards the definition and relation tables by their invariants and counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/Definitions.h"
#include "model/Relations.h"

using namespace model;

namespace {

// Checks the static tables that describe the model without building one. The definition tests
// compare the keys of the description and property tables, then sizes, types, names, command file
// paths and flag lists. The relation tests follow identifiers from one table into another, such as
// from a kernel to its set, its data and the maps between them, and expect each step to resolve.
// Many expectations are exact counts or numeric identifiers, so adding a row or renumbering an
// enum means updating them together with the tables.
template <typename ID>
std::vector<int> keysOf(std::map<ID, std::string> const& descriptions, std::map<ID, Property> const& props) {
  // A std::map iterates in ascending key order, so both lists come out sorted and can be compared
  // directly with range.
  std::vector<int> keys;
  for (auto const& row : props) keys.push_back(static_cast<int>(row.first));
  std::vector<int> descKeys;
  for (auto const& row : descriptions) descKeys.push_back(static_cast<int>(row.first));
  EXPECT_EQ(keys, descKeys);
  // A mismatch above is recorded but does not stop the function, so the caller still compares the
  // keys of the property table.
  return keys;
}

// Both ends are included: range(0, 11) holds 12 values. It is empty when from is greater than to.
std::vector<int> range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) r.push_back(i);
  return r;
}

template <typename List, typename ID>
bool contains(List const& list, ID const& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

TEST(DefinitionTables, EveryKindHasOneRowPerIdentifierInBothTables) {
  EXPECT_EQ(keysOf(AggregateDescription, AggregateProps), range(0, 11));
  EXPECT_EQ(keysOf(SetDescription, SetProps), range(0, 20));
  EXPECT_EQ(keysOf(KernelDescription, KernelProps), range(0, 25));
  EXPECT_EQ(keysOf(DataDescription, DataProps), range(0, 45));
  EXPECT_EQ(keysOf(MapDescription, MapProps), range(0, 35));
  std::vector<int> parameters = range(0, 27);
  // Before the erase, index and value are equal, so removing position 20 removes the value 20 and
  // leaves 27.
  parameters.erase(parameters.begin() + 20);  // BedloadInts fills slots 19 and 20
  EXPECT_EQ(keysOf(ParameterDescription, ParameterProps), parameters);
  EXPECT_TRUE(keysOf(VariableDescription, VariableProps).empty());
  EXPECT_EQ(keysOf(OutputDescription, OutputProps), range(0, 12));
}

// Size and type are fixed per kind for aggregates, sets and kernels, whereas maps fix the type
// alone and data neither. Names of sets, maps and data must be exactly eight characters long; the
// name is printed on failure.
TEST(DefinitionTables, KindsHaveTheirFixedSizeAndType) {
  for (auto const& row : AggregateProps) {
    EXPECT_EQ(row.second.size, 0);
    EXPECT_EQ(row.second.type, DataType::NODATA);
  }
  for (auto const& row : SetProps) {
    EXPECT_EQ(row.second.size, 1);
    EXPECT_EQ(row.second.type, DataType::INTEGER);
    EXPECT_EQ(row.second.name.size(), 8u) << row.second.name;
  }
  for (auto const& row : KernelProps) {
    EXPECT_EQ(row.second.size, 3);
    EXPECT_EQ(row.second.type, DataType::DOUBLE);
  }
  for (auto const& row : MapProps) {
    EXPECT_EQ(row.second.type, DataType::INTEGER);
    EXPECT_EQ(row.second.name.size(), 8u) << row.second.name;
  }
  for (auto const& row : DataProps) EXPECT_EQ(row.second.name.size(), 8u) << row.second.name;
}

// These spellings also appear in the HDF5 paths that test_paths.cpp expects, so correcting one in
// the table changes a stored path.
TEST(DefinitionTables, OddSpellingsStay) {
  EXPECT_EQ(AggregateProps.at(AggregateID::mor_local_bed_slope).name, "mor_local_bed_slope");
  EXPECT_EQ(KernelProps.at(KernelID::CalCCurvature).name, "CalCCurvature");
  EXPECT_EQ(KernelProps.at(KernelID::CalcBedGradient).name, "CalcBedGradient");
  EXPECT_EQ(ParameterProps.at(ParameterID::BeadloadType).name, "BeadloadType");
  EXPECT_EQ(static_cast<int>(ParameterID::BeadloadType), 13);
  EXPECT_EQ(static_cast<int>(KernelID::Update), 21);
  EXPECT_EQ(static_cast<int>(SetID::CellsAll), 1);
  // Aggregates end in "_aggr", all but one.
  int withoutSuffix = 0;
  for (auto const& row : AggregateProps) {
    std::string const& n = row.second.name;
    // The length test must come first: for a shorter name, size() - 5 would wrap around because it
    // is unsigned. For hyd_flood_aggr, 14 characters long, the comparison starts at 9 and finds
    // the suffix.
    if (n.size() < 5 || n.compare(n.size() - 5, 5, "_aggr") != 0) ++withoutSuffix;
  }
  EXPECT_EQ(withoutSuffix, 1);
}

TEST(DefinitionTables, DescriptionsKeepTheirRunsOfBlanks) {
  // Long descriptions were wrapped in the source with runs of eight blanks; they are part of the text.
  EXPECT_NE(AggregateDescription.at(AggregateID::hydraulics_aggr).find("possible,        invoking"), std::string::npos);
  EXPECT_NE(KernelDescription.at(KernelID::NodeStringStateCalc).find("cells         (e.g."), std::string::npos);
  EXPECT_EQ(DataDescription.at(DataID::CellsFix_NewBedEl).back(), ' ');
  // Counts descriptions, not runs: a text with several runs adds one.
  int withRuns = 0;
  for (auto const& row : KernelDescription)
    if (row.second.find("        ") != std::string::npos) ++withRuns;
  EXPECT_EQ(withRuns, 9);
  for (auto const& table : {AggregateDescription.size(), SetDescription.size()}) EXPECT_GT(table, 0u);
  for (auto const& row : DataDescription) EXPECT_FALSE(row.second.empty());
  for (auto const& row : ParameterDescription) EXPECT_FALSE(row.second.empty());
}

TEST(DefinitionTables, CommandFilePathsOfTheAggregates) {
  std::vector<int> order;
  for (auto const& row : Aggregate2CmdFilePaths) {
    order.push_back(static_cast<int>(row.first));
    int const id = static_cast<int>(row.first);
    // The hydraulic boundaries' aggregate joins with the nodestrings alone; the other
    // boundary and source aggregates need their block and the string or region definitions.
    bool const withGeometry = id == 3 || id == 9 || id == 10;
    // ASSERT ends the test at the first row of the wrong length.
    ASSERT_EQ(row.second.size(), withGeometry ? 2u : 1u) << id;
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    for (auto const& path : row.second) EXPECT_EQ(path.rfind("SETUP/DOMAIN/VELMARO_2D/", 0), 0u) << path;
  }
  EXPECT_EQ(order, range(0, 11));
  EXPECT_EQ(Aggregate2CmdFilePaths.at(AggregateID::hyd_boundary_aggr)[0], "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/STRINGDEF");
  EXPECT_EQ(Aggregate2CmdFilePaths.at(AggregateID::mor_boundary_aggr)[1], "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/STRINGDEF");
  EXPECT_EQ(Aggregate2CmdFilePaths.at(AggregateID::hyd_source_aggr)[1], "SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF");
}

TEST(DefinitionTables, FlagListsOfDataAndParameters) {
  EXPECT_EQ(DataSimulation.size(), 12u);
  // Vectors are compared element by element, so the order of this list is fixed as well as its
  // content.
  EXPECT_EQ(DataSetup,
            (std::vector<DataID>{DataID::CellsAll_Topology, DataID::NodesAll_Coordnts, DataID::NodeStrg_StrNames}));
  for (DataID const& d : DataSetup) EXPECT_FALSE(contains(DataSimulation, d));
  // The set drops duplicates; still having 12 entries proves that the list names no data twice.
  EXPECT_EQ(std::set<DataID>(DataSimulation.begin(), DataSimulation.end()).size(), 12u);
  int strings = 0;
  for (auto const& row : DataProps)
    if (row.second.type == DataType::STRING) {
      ++strings;
      EXPECT_EQ(row.first, DataID::NodeStrg_StrNames);
      EXPECT_EQ(row.second.size, 1);
    }
  EXPECT_EQ(strings, 1);
  EXPECT_EQ(ParameterSimulation, (std::vector<ParameterID>{ParameterID::InvGravity, ParameterID::InvBedPorosity,
                                                           ParameterID::SedRelDensity}));
  EXPECT_TRUE(ParameterSetup.empty());
  EXPECT_TRUE(VariableSimulation.empty());
  // The size of 2 is why the parameter values jump from 19 to 21.
  EXPECT_EQ(ParameterProps.at(ParameterID::BedloadInts).size, 2);
  EXPECT_EQ(DataProps.at(DataID::InSeries_NumValue).size, 12000);
  EXPECT_EQ(MapProps.at(MapID::EdgHydWL_CellsAll).size, 1);
  EXPECT_EQ(MapProps.at(MapID::EdModDat_NodeStrg).size, 2);
}

TEST(DefinitionTables, OutputsTrackingAndOperations) {
  EXPECT_EQ(OutputTracking, std::vector<OutputID>{OutputID::flood_tracking});
  std::vector<int> withOperations;
  for (auto const& row : Output2Operations) {
    withOperations.push_back(static_cast<int>(row.first));
    // There must be one operation for each value of the output, and each must hold a callable
    // function. An output without a row in the property table makes at throw.
    EXPECT_EQ(static_cast<int>(row.second.size()), OutputProps.at(row.first).size);
    for (auto const& op : row.second) EXPECT_TRUE(static_cast<bool>(op.function));
  }
  // In the order of the identifiers these are water_depth, delta_z, flow_velocity,
  // flow_velocity_abs and flow_radius.
  EXPECT_EQ(withOperations, (std::vector<int>{1, 5, 6, 7, 11}));
  EXPECT_EQ(Output2Operations.at(OutputID::flow_velocity)[1].expression, "$1/($2-$3)");
  for (auto const& row : OutputProps) EXPECT_EQ(row.second.type, DataType::DOUBLE);
}

TEST(RelationTables, RowCounts) {
  EXPECT_EQ(Aggregate2Kernels.size(), 12u);
  EXPECT_EQ(Kernel2Set.size(), 26u);
  EXPECT_EQ(Kernel2Data.size(), 26u);
  // Tables with fewer than 26 rows leave out some kernels, so a lookup with at needs a check with
  // count first.
  EXPECT_EQ(Kernel2OptionalData.size(), 5u);
  EXPECT_EQ(Kernel2SolutionData.size(), 2u);
  EXPECT_EQ(Kernel2Maps.size(), 19u);
  EXPECT_EQ(Kernel2Parameters.size(), 18u);
  EXPECT_EQ(Kernel2Variables.size(), 0u);
  EXPECT_EQ(Data2Set.size(), 46u);
  EXPECT_EQ(Map2Sets.size(), 36u);
  EXPECT_EQ(Output2Set.size(), 13u);
  EXPECT_EQ(Output2DataColumns.size(), 13u);
}

// Missing keys start at zero, so a size of 26 means that each kernel is listed at least once. With
// nine listed twice and 17 once, the lists hold 35 entries. A repeat inside one list would also
// count as two, which NoListHoldsAnIdentifierTwice rules out.
TEST(RelationTables, EveryKernelBelongsToAnAggregateAndNineToTwo) {
  std::map<KernelID, int> membership;
  for (auto const& row : Aggregate2Kernels)
    for (KernelID const& k : row.second) ++membership[k];
  EXPECT_EQ(membership.size(), 26u);
  int inTwo = 0;
  for (auto const& entry : membership) {
    EXPECT_LE(entry.second, 2);
    if (entry.second == 2) ++inTwo;
  }
  EXPECT_EQ(inTwo, 9);
}

// Data must lie on the kernel's own set or on one that a single map reaches from it; chains of
// maps do not count. A kernel on EdgesSWE, for instance, can use data on CellsAll through
// EdgesSWE_CellsAll.
TEST(RelationTables, KernelsReachTheirDataThroughTheirOwnMaps) {
  for (auto const& row : Kernel2Data) {
    ASSERT_FALSE(row.second.empty());
    SetID const kernelSet = Kernel2Set.at(row.first);
    // A kernel without a row gets an empty list, since at would throw. All its required data must
    // then lie on its own set.
    std::vector<MapID> const ownMaps = Kernel2Maps.count(row.first) ? Kernel2Maps.at(row.first) : std::vector<MapID>();
    for (MapID const& m : ownMaps) EXPECT_EQ(Map2Sets.at(m).first, kernelSet) << static_cast<int>(m);
    for (DataID const& d : row.second) {
      SetID const dataSet = Data2Set.at(d);
      if (dataSet == kernelSet) continue;
      bool reached = false;
      for (MapID const& m : ownMaps) reached = reached || Map2Sets.at(m).second == dataSet;
      EXPECT_TRUE(reached) << "kernel " << static_cast<int>(row.first) << " data " << static_cast<int>(d);
    }
    if (Kernel2OptionalData.count(row.first)) {
      // Data are either required or optional for a kernel, not both.
      for (DataID const& d : Kernel2OptionalData.at(row.first)) EXPECT_FALSE(contains(row.second, d));
    }
  }
}

TEST(RelationTables, SetsOfDataAndMapsFollowTheirNames) {
  for (auto const& row : Data2Set) {
    ASSERT_TRUE(DataProps.count(row.first));
    EXPECT_TRUE(SetProps.count(row.second));
  }
  std::set<std::pair<SetID, SetID>> pairs;
  for (auto const& row : Map2Sets) {
    // The second member of insert's result is false when the pair is already present.
    EXPECT_TRUE(pairs.insert(row.second).second) << "two maps join the same sets";
    std::string const& name = MapProps.at(row.first).name;
    // Starts as the table's own value, so the final comparison decides only for NbrCells and
    // ClRegion. Other maps are checked in the last branch, where the target set must bear the
    // map's name.
    SetID expected = row.second.second;
    if (name == "NbrCells")
      expected = SetID::CellsAll;
    else if (name == "ClRegion")
      expected = SetID::MatIDRgn;
    else
      EXPECT_EQ(SetProps.at(row.second.second).name, name);
    EXPECT_EQ(row.second.second, expected);
  }
}

TEST(RelationTables, OutputColumnsLiveOnTheOutputSet) {
  for (auto const& row : Output2DataColumns) {
    SetID const outputSet = Output2Set.at(row.first);
    // An output may read more columns than it has values, because an operation can combine
    // several: the expression $1/($2-$3) yields one value from three operands.
    EXPECT_EQ(static_cast<int>(row.second.size()) >= OutputProps.at(row.first).size, true);
    std::set<std::pair<DataID, int>> distinct(row.second.begin(), row.second.end());
    // The list of delta_z is exempt and may name the same column twice.
    if (row.first != OutputID::delta_z) {
      EXPECT_EQ(distinct.size(), row.second.size());
    }
    for (auto const& column : row.second) {
      // Columns on the output's own set need no map to be read. Their indices count from 0, so
      // data of size 3 allow 0 to 2.
      EXPECT_EQ(Data2Set.at(column.first), outputSet);
      EXPECT_GE(column.second, 0);
      EXPECT_LT(column.second, DataProps.at(column.first).size);
    }
  }
  EXPECT_EQ(Output2Set.at(OutputID::ns_hyd_discharge), SetID::NodeStrg);
  EXPECT_EQ(Output2Set.at(OutputID::ns_mor_discharge), SetID::NodeStrg);
}

TEST(RelationTables, NoListHoldsAnIdentifierTwice) {
  auto unique = [](auto const& table) {
    for (auto const& row : table) {
      // The decltype operand is not evaluated, so an empty list does no harm here; decay_t strips
      // the const reference to leave the plain identifier type.
      std::set<std::decay_t<decltype(row.second[0])>> s(row.second.begin(), row.second.end());
      EXPECT_EQ(s.size(), row.second.size()) << static_cast<int>(row.first);
    }
  };
  unique(Aggregate2Kernels);
  unique(Kernel2Data);
  unique(Kernel2OptionalData);
  unique(Kernel2Maps);
  unique(Kernel2Parameters);
}
