// Freezes the HDF5 path of every component: setup files, the simulation and the
// results program all address sets, maps and data by these paths.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestUtil.h"
#include "model/Model.h"

using namespace model;

namespace {

// Compares the HDF5 path of each model component with literal lists, one list per kind of
// identifier. A list's index is the identifier's numeric value, so entry 1 here, CellsAll/set,
// belongs to the set with value 1. The fixture builds a full model with outputs, its helper casts
// 0, 1, 2 and so on to the identifier type and collects the paths the components report, and the
// first test compares whole vectors. An inserted, removed or reordered identifier therefore fails
// just as a renamed path does. A second test ties a set's path to its group root.
const std::vector<std::string> kSetPaths = {
    "NodesAll/set", "CellsAll/set", "CellsFix/set", "ClHydSrc/set", "EdgesAll/set", "EdgHydWL/set", "EdgMorWL/set",
    "EdgesSWE/set", "EdgesEXN/set", "EdgHydBC/set", "EdgMorBC/set", "NodeStrg/set", "MatIDRgn/set", "EdgeData/set",
    "CellData/set", "InSeries/set", "EdInterp/set", "ClInterp/set", "EdModDat/set", "ClModDat/set", "ClMorSrc/set",
};
// The part after the slash need not be unique: SinkType stands at 29 under ClHydSrc and at 30
// under ClMorSrc, so the group is what tells them apart.
const std::vector<std::string> kDataPaths = {
    "NodesAll/Coordnts", "EdgesAll/NormVect", "EdgesAll/GeomLeng", "EdgesAll/CharSize", "EdgesAll/FluxesHy",
    "EdgesAll/FluxesMo", "EdgesAll/UnitCent", "EdgesAll/DistCent", "EdgHydBC/HydBType", "EdgMorBC/MorBType",
    "CellsAll/HydState", "CellsAll/BottomEl", "CellsAll/IsWetted", "CellsAll/GeomArea", "CellsAll/EdgeSign",
    "CellsAll/Topology", "CellsAll/Friction", "CellsAll/ChezyCoe", "CellsAll/FlowCurv", "CellsAll/ThetaCrt",
    "CellsAll/BedGrdnt", "CellsAll/MSedSize", "CellsAll/GeomWght", "CellsAll/NrTrueNb", "CellsAll/FloodVar",
    "CellsAll/BedTrCap", "CellsAll/BedTrDer", "CellsFix/FixBedEl", "CellsFix/NewBedEl", "ClHydSrc/SinkType",
    "ClMorSrc/SinkType", "MatIDRgn/GeomArea", "NodeStrg/ListSize", "NodeStrg/StrNames", "NodeStrg/EdgeSign",
    "NodeStrg/StateVar", "NodeStrg/TotalLen", "EdgeData/NumValue", "CellData/NumValue", "InSeries/NumValue",
    "InSeries/ListSize", "EdInterp/KeyPostn", "ClInterp/KeyPostn", "EdModDat/ModfInfo", "EdModDat/LocalDat",
    "ClModDat/ModfInfo",
};
// Two of the last parts are not names of sets: NbrCells at 1, and ClRegion at 5 and 33.
const std::vector<std::string> kMapPaths = {
    "CellsAll/EdgesAll", "CellsAll/NbrCells", "CellsFix/CellsAll", "CellsFix/EdgesAll", "ClHydSrc/CellsAll",
    "ClHydSrc/ClRegion", "ClHydSrc/CellData", "EdgesAll/CellsAll", "EdgHydWL/EdgesAll", "EdgHydWL/CellsAll",
    "EdgMorWL/EdgesAll", "EdgesSWE/EdgesAll", "EdgesSWE/CellsAll", "EdgHydBC/EdgesAll", "EdgHydBC/CellsAll",
    "EdgHydBC/EdgeData", "EdgMorBC/EdgesAll", "EdgMorBC/CellsAll", "EdgMorBC/EdgeData", "EdgesEXN/EdgesAll",
    "EdgesEXN/CellsAll", "NodeStrg/EdgesAll", "NodeStrg/CellsAll", "EdInterp/InSeries", "EdInterp/NodeStrg",
    "EdInterp/EdgeData", "ClInterp/InSeries", "ClInterp/CellData", "EdModDat/NodeStrg", "EdModDat/EdgeData",
    "ClModDat/MatIDRgn", "ClModDat/CellData", "ClMorSrc/CellsAll", "ClMorSrc/ClRegion", "ClMorSrc/CellsFix",
    "ClMorSrc/CellData",
};
// Update stands at index 21, the same value that the definition table tests pin for it.
const std::vector<std::string> kKernelPaths = {
    "CellsAll/InitCellHydFeatures",
    "CellsAll/InitCellMorFeatures",
    "CellsAll/InitFrictionFeatures",
    "EdgesAll/TimeStepCalculation",
    "NodeStrg/NodeStringStateCalc",
    "EdInterp/EdgeDataInterpolation",
    "ClInterp/CellDataInterpolation",
    "EdModDat/EdgeDataModification",
    "ClModDat/CellDataModification",
    "CellsAll/CalCCurvature",
    "CellsAll/CalcBedGradient",
    "EdgHydBC/HydBoundaryFluxes",
    "EdgMorBC/MorBoundaryFluxes",
    "EdgHydWL/HydWallBFluxes",
    "EdgMorWL/MorWallBFluxes",
    "EdgesSWE/HydInternalFluxes",
    "CellsAll/LocalBedSlope",
    "CellsAll/MorBedloadTransport",
    "EdgesEXN/MorInternalFluxes",
    "CellsFix/MorFixBedCorrection",
    "CellsFix/MorFixBedCorrectionMax",
    "CellsAll/Update",
    "CellsAll/HydFriction",
    "CellsAll/HydFlood",
    "ClHydSrc/HydSource",
    "ClMorSrc/MorSource",
};
// Parameter ids 0 to 27 without 20.
const std::vector<std::string> kParameterPaths = {
    "Parameters/RefBottomEl",      "Parameters/CFLnumber",        "Parameters/DTmax",
    "Parameters/MinWaterDepth",    "Parameters/Gravity",          "Parameters/InvGravity",
    "Parameters/FrictionOn",       "Parameters/FrictionType",     "Parameters/BedPorosity",
    "Parameters/InvBedPorosity",   "Parameters/FluidDensity",     "Parameters/SedimentDensity",
    "Parameters/SedRelDensity",    "Parameters/BeadloadType",     "Parameters/BedloadFactor",
    "Parameters/BedloadCoeff",     "Parameters/BedloadExpon",     "Parameters/BedloadIkeda",
    "Parameters/BedloadCurvature", "Parameters/BedloadInts",      "Parameters/FixBedAccuracy",
    "Parameters/FixBedMaxIter",    "Parameters/MorphStart",       "Parameters/ThetaCritical",
    "Parameters/ReposeAngle",      "Parameters/IncipientMotType", "Parameters/SafeMode",
};
// The first twelve entries are the names the fixture passes to addOutputs, in the same order. The
// last, flood_tracking at 12, is not requested there.
const std::vector<std::string> kOutputPaths = {
    "CellsAll/water_surface",    "CellsAll/water_depth",      "CellsAll/bottom_elevation", "CellsAll/friction_chezy",
    "CellsAll/spec_discharge",   "CellsAll/delta_z",          "CellsAll/flow_velocity",    "CellsAll/flow_velocity_abs",
    "NodeStrg/ns_hyd_discharge", "NodeStrg/ns_mor_discharge", "CellsAll/flow_curvature",   "CellsAll/flow_radius",
    "CellsAll/flood_tracking",
};
// Aggregates have no group in front: the path is the bare name.
const std::vector<std::string> kAggregatePaths = {
    "hydraulics_aggr",          "morphology_aggr",          "hyd_boundary_aggr", "mor_boundary_aggr",
    "mor_direction_curve_aggr", "mor_direction_ikeda_aggr", "mor_fixedbed_aggr", "mor_local_bed_slope",
    "hyd_friction_aggr",        "hyd_source_aggr",          "mor_source_aggr",   "hyd_flood_aggr",
};

// Every component of every kind, built the way the programs build them: the full model
// with all requestable outputs, and temporary components for what no kernel needs.
struct Paths : testing::Test {
  // Built when the fixture is constructed, before SetUp runs. GoogleTest makes a new fixture for
  // each test, so components added in one test do not exist in the other.
  std::unique_ptr<Model> model{new Model(Model::getFullModel(), true)};
  void SetUp() override {
    model->create();
    model->addOutputs({"water_surface", "water_depth", "bottom_elevation", "friction_chezy", "spec_discharge",
                       "delta_z", "flow_velocity", "flow_velocity_abs", "ns_hyd_discharge", "ns_mor_discharge",
                       "flow_curvature", "flow_radius"});
  }
  // Builds the actual list for one kind. The looked-up component is dereferenced at once, so one
  // must exist for each value from 0 to count - 1 that is not in skip. The count is the highest
  // value plus one, which exceeds the number of results when something is skipped.
  template <typename ID>
  std::vector<std::string> paths(int count, std::vector<int> const& skip = {}) {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
      if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
      result.push_back(model->getComponent(static_cast<ID>(i))->getH5Path());
    }
    return result;
  }
};

}  // namespace

// The temporary components must exist before the comparisons, because paths looks up their values
// too: 23 for the data, 5 and 33 for the maps, 0 for the parameter. EXPECT_EQ does not end the
// test, so one run can report mismatches in several kinds.
TEST_F(Paths, EveryComponentKeepsItsPath) {
  model->createTempComponent(DataID::CellsAll_NrTrueNb);
  model->createTempComponent(MapID::ClHydSrc_ClRegion);
  model->createTempComponent(MapID::ClMorSrc_ClRegion);
  model->createTempComponent(ParameterID::RefBottomEl);
  EXPECT_EQ(paths<SetID>(21), kSetPaths);
  EXPECT_EQ(paths<DataID>(46), kDataPaths);
  EXPECT_EQ(paths<MapID>(36), kMapPaths);
  EXPECT_EQ(paths<KernelID>(26), kKernelPaths);
  // 28 values less the skipped 20 give the 27 expected strings; FixBedAccuracy, value 21, lands at
  // index 20.
  EXPECT_EQ(paths<ParameterID>(28, {20}), kParameterPaths);
  EXPECT_EQ(paths<OutputID>(13), kOutputPaths);
  EXPECT_EQ(paths<AggregateID>(12), kAggregatePaths);
}

// Walks the sets the model itself reports, so no count has to be kept up to date here. A root of
// CellsAll must give CellsAll/set.
TEST_F(Paths, SetRootsAreTheGroupsOfTheirComponents) {
  for (SetID s : model->getSets()) {
    api::ISet* set = model->getSet(s);
    EXPECT_EQ(set->getH5Path(), set->getH5PathRoot() + "/set");
  }
}
