#include "simulation/Vandrel.h"

#include "simulation/Kessil_op.h"

namespace simulation {

Vandrel* Vandrel::s_instance = nullptr;

Vandrel* Vandrel::getInstance(const std::string& commandFile, const std::string& runFile) {
  if (!s_instance) s_instance = new Vandrel(commandFile, runFile);
  return s_instance;
}

Vandrel::Vandrel(const std::string& commandFile, const std::string& runFile) : Kessil(commandFile, runFile) {
  using K = model::KernelID;
  const auto add = [this](K id, void (Vandrel::*kernel)()) { m_kernels[id] = [this, kernel] { (this->*kernel)(); }; };
  add(K::InitCellHydFeatures, &Vandrel::kernel_HYDRAULICS_InitializeCellFeatures);
  add(K::InitCellMorFeatures, &Vandrel::kernel_MORPHOLOGY_InitializeCellFeatures);
  add(K::InitFrictionFeatures, &Vandrel::kernel_HYDRAULICS_InitializeFriction);
  add(K::TimeStepCalculation, &Vandrel::kernel_HYDRAULICS_TimeStep);
  add(K::NodeStringStateCalc, &Vandrel::kernel_TOPOLOGY_NodeStringStates);
  add(K::EdgeDataInterpolation, &Vandrel::kernel_DATA_EdgeInterpolation);
  add(K::CellDataInterpolation, &Vandrel::kernel_DATA_CellInterpolation);
  add(K::EdgeDataModification, &Vandrel::kernel_DATA_EdgeModification);
  add(K::CellDataModification, &Vandrel::kernel_DATA_CellModification);
  add(K::CalCCurvature, &Vandrel::kernel_HYDRAULICS_CalcCurvature);
  add(K::CalcBedGradient, &Vandrel::kernel_MORPHOLOGY_CalcBedGradient);
  add(K::HydBoundaryFluxes, &Vandrel::kernel_HYDRAULICS_Boundary);
  add(K::MorBoundaryFluxes, &Vandrel::kernel_MORPHOLOGY_Boundary);
  add(K::HydWallBFluxes, &Vandrel::kernel_HYDRAULICS_WallFluxes);
  add(K::MorWallBFluxes, &Vandrel::kernel_MORPHOLOGY_WallFluxes);
  add(K::HydInternalFluxes, &Vandrel::kernel_HYDRAULICS_InternalFluxes);
  add(K::LocalBedSlope, &Vandrel::kernel_MORPHOLOGY_LocalBedSlope);
  add(K::MorBedloadTransport, &Vandrel::kernel_MORPHOLOGY_CalcBedloadTransport);
  add(K::MorInternalFluxes, &Vandrel::kernel_MORPHOLOGY_InternalFluxes);
  // The maximum search of the fixed-bed correction runs inside that kernel's call.
  add(K::MorFixBedCorrection, &Vandrel::kernel_MORPHOLOGY_FixedBedCorrection);
  add(K::Update, &Vandrel::kernel_GLOBAL_Update);
  add(K::HydFriction, &Vandrel::kernel_HYDRAULICS_Friction);
  add(K::HydFlood, &Vandrel::kernel_HYDRAULICS_FloodTracking);
  add(K::HydSource, &Vandrel::kernel_HYDRAULICS_Source);
  add(K::MorSource, &Vandrel::kernel_MORPHOLOGY_Source);
}

// Each physics group checks the setup values its kernels index with.
void Vandrel::checkSetupValues() { checkDataRowValues(); }

Vandrel::~Vandrel() {
  if (s_instance == this) s_instance = nullptr;
}

void Vandrel::initializeSimulationParameters() {
  using P = model::ParameterID;
  const auto slot = [](P id) { return static_cast<int>(id); };
  G_REAL[slot(P::InvGravity)] = real(1) / G_REAL[slot(P::Gravity)];
  G_REAL[slot(P::InvBedPorosity)] = real(1) / (real(1) - G_REAL[slot(P::BedPorosity)]);
  G_REAL[slot(P::SedRelDensity)] =
      (G_REAL[slot(P::SedimentDensity)] - G_REAL[slot(P::FluidDensity)]) / G_REAL[slot(P::FluidDensity)];
}

}  // namespace simulation
