#pragma once
// Identifiers and element types of the model components. The numeric values are
// stored in setup files and index every definition table: never renumber them.
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

// Element type of a component or content; 3 names no type.
enum class DataType : std::int32_t {
  NODATA = 0,
  INTEGER = 1,
  DOUBLE = 2,
  STRING = 4,
  MESH = 5,
};

// One row of a definition table.
struct Property {
  std::string name;
  std::int32_t size;
  DataType type;
};

namespace model {

// Groups of kernels that a command-file block switches on.
enum class AggregateID : std::int32_t {
  hydraulics_aggr = 0,
  morphology_aggr = 1,
  hyd_boundary_aggr = 2,
  mor_boundary_aggr = 3,
  mor_direction_curve_aggr = 4,
  mor_direction_ikeda_aggr = 5,
  mor_fixedbed_aggr = 6,
  mor_local_bed_slope = 7,
  hyd_friction_aggr = 8,
  hyd_source_aggr = 9,
  mor_source_aggr = 10,
  hyd_flood_aggr = 11,
};

// Sets that data, maps and kernels live on.
enum class SetID : std::int32_t {
  NodesAll = 0,
  CellsAll = 1,
  CellsFix = 2,
  ClHydSrc = 3,
  EdgesAll = 4,
  EdgHydWL = 5,
  EdgMorWL = 6,
  EdgesSWE = 7,
  EdgesEXN = 8,
  EdgHydBC = 9,
  EdgMorBC = 10,
  NodeStrg = 11,
  MatIDRgn = 12,
  EdgeData = 13,
  CellData = 14,
  InSeries = 15,
  EdInterp = 16,
  ClInterp = 17,
  EdModDat = 18,
  ClModDat = 19,
  ClMorSrc = 20,
};

// Numerical kernels; ascending id is also the order in which due kernels run.
enum class KernelID : std::int32_t {
  InitCellHydFeatures = 0,
  InitCellMorFeatures = 1,
  InitFrictionFeatures = 2,
  TimeStepCalculation = 3,
  NodeStringStateCalc = 4,
  EdgeDataInterpolation = 5,
  CellDataInterpolation = 6,
  EdgeDataModification = 7,
  CellDataModification = 8,
  CalCCurvature = 9,
  CalcBedGradient = 10,
  HydBoundaryFluxes = 11,
  MorBoundaryFluxes = 12,
  HydWallBFluxes = 13,
  MorWallBFluxes = 14,
  HydInternalFluxes = 15,
  LocalBedSlope = 16,
  MorBedloadTransport = 17,
  MorInternalFluxes = 18,
  MorFixBedCorrection = 19,
  MorFixBedCorrectionMax = 20,
  Update = 21,
  HydFriction = 22,
  HydFlood = 23,
  HydSource = 24,
  MorSource = 25,
};

// Data arrays, named <set>_<data name>.
enum class DataID : std::int32_t {
  NodesAll_Coordnts = 0,
  EdgesAll_NormVect = 1,
  EdgesAll_GeomLeng = 2,
  EdgesAll_CharSize = 3,
  EdgesAll_FluxesHy = 4,
  EdgesAll_FluxesMo = 5,
  EdgesAll_UnitCent = 6,
  EdgesAll_DistCent = 7,
  EdgHydBC_HydBType = 8,
  EdgMorBC_MorBType = 9,
  CellsAll_HydState = 10,
  CellsAll_BottomEl = 11,
  CellsAll_IsWetted = 12,
  CellsAll_GeomArea = 13,
  CellsAll_EdgeSign = 14,
  CellsAll_Topology = 15,
  CellsAll_Friction = 16,
  CellsAll_ChezyCoe = 17,
  CellsAll_FlowCurv = 18,
  CellsAll_ThetaCrt = 19,
  CellsAll_BedGrdnt = 20,
  CellsAll_MSedSize = 21,
  CellsAll_GeomWght = 22,
  CellsAll_NrTrueNb = 23,
  CellsAll_FloodVar = 24,
  CellsAll_BedTrCap = 25,
  CellsAll_BedTrDer = 26,
  CellsFix_FixBedEl = 27,
  CellsFix_NewBedEl = 28,
  ClHydSrc_SinkType = 29,
  ClMorSrc_SinkType = 30,
  MatIDRgn_GeomArea = 31,
  NodeStrg_ListSize = 32,
  NodeStrg_StrNames = 33,
  NodeStrg_EdgeSign = 34,
  NodeStrg_StateVar = 35,
  NodeStrg_TotalLen = 36,
  EdgeData_NumValue = 37,
  CellData_NumValue = 38,
  InSeries_NumValue = 39,
  InSeries_ListSize = 40,
  EdInterp_KeyPostn = 41,
  ClInterp_KeyPostn = 42,
  EdModDat_ModfInfo = 43,
  EdModDat_LocalDat = 44,
  ClModDat_ModfInfo = 45,
};

// Maps, named <source set>_<map name>.
enum class MapID : std::int32_t {
  CellsAll_EdgesAll = 0,
  CellsAll_NbrCells = 1,
  CellsFix_CellsAll = 2,
  CellsFix_EdgesAll = 3,
  ClHydSrc_CellsAll = 4,
  ClHydSrc_ClRegion = 5,
  ClHydSrc_CellData = 6,
  EdgesAll_CellsAll = 7,
  EdgHydWL_EdgesAll = 8,
  EdgHydWL_CellsAll = 9,
  EdgMorWL_EdgesAll = 10,
  EdgesSWE_EdgesAll = 11,
  EdgesSWE_CellsAll = 12,
  EdgHydBC_EdgesAll = 13,
  EdgHydBC_CellsAll = 14,
  EdgHydBC_EdgeData = 15,
  EdgMorBC_EdgesAll = 16,
  EdgMorBC_CellsAll = 17,
  EdgMorBC_EdgeData = 18,
  EdgesEXN_EdgesAll = 19,
  EdgesEXN_CellsAll = 20,
  NodeStrg_EdgesAll = 21,
  NodeStrg_CellsAll = 22,
  EdInterp_InSeries = 23,
  EdInterp_NodeStrg = 24,
  EdInterp_EdgeData = 25,
  ClInterp_InSeries = 26,
  ClInterp_CellData = 27,
  EdModDat_NodeStrg = 28,
  EdModDat_EdgeData = 29,
  ClModDat_MatIDRgn = 30,
  ClModDat_CellData = 31,
  ClMorSrc_CellsAll = 32,
  ClMorSrc_ClRegion = 33,
  ClMorSrc_CellsFix = 34,
  ClMorSrc_CellData = 35,
};

// Parameters; the id is the slot in the global constant arrays, so 19 (two values) also takes 20.
enum class ParameterID : std::int32_t {
  RefBottomEl = 0,
  CFLnumber = 1,
  DTmax = 2,
  MinWaterDepth = 3,
  Gravity = 4,
  InvGravity = 5,
  FrictionOn = 6,
  FrictionType = 7,
  BedPorosity = 8,
  InvBedPorosity = 9,
  FluidDensity = 10,
  SedimentDensity = 11,
  SedRelDensity = 12,
  BeadloadType = 13,
  BedloadFactor = 14,
  BedloadCoeff = 15,
  BedloadExpon = 16,
  BedloadIkeda = 17,
  BedloadCurvature = 18,
  BedloadInts = 19,
  FixBedAccuracy = 21,
  FixBedMaxIter = 22,
  MorphStart = 23,
  ThetaCritical = 24,
  ReposeAngle = 25,
  IncipientMotType = 26,
  SafeMode = 27,
};

// Time-varying variables: none is defined.
enum class VariableID : std::int32_t {};

// Output quantities; the enumerator is the name a command file requests.
enum class OutputID : std::int32_t {
  water_surface = 0,
  water_depth = 1,
  bottom_elevation = 2,
  friction_chezy = 3,
  spec_discharge = 4,
  delta_z = 5,
  flow_velocity = 6,
  flow_velocity_abs = 7,
  ns_hyd_discharge = 8,
  ns_mor_discharge = 9,
  flow_curvature = 10,
  flow_radius = 11,
  flood_tracking = 12,
};

// The identifier types of the model components.
template <class T>
inline constexpr bool isModelId =
    std::is_same_v<T, AggregateID> || std::is_same_v<T, SetID> || std::is_same_v<T, KernelID> ||
    std::is_same_v<T, DataID> || std::is_same_v<T, MapID> || std::is_same_v<T, ParameterID> ||
    std::is_same_v<T, VariableID> || std::is_same_v<T, OutputID>;

// Ids print as their decimal value, as every message of the registry shows them.
template <class Id, std::enable_if_t<isModelId<Id>, int> = 0>
inline std::ostream& operator<<(std::ostream& out, Id const& id) {
  return out << static_cast<std::int32_t>(id);
}

}  // namespace model
