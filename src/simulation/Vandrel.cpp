/*
 * Ties the kernel IDs to the member functions that run them, and handles the parts of the domain
 * that concern a restart and the derived constants. The constructor fills m_kernels, and
 * carriedValues consults that table to decide which optional fields a restart record needs.
 * carriedValues and onCarriedLoaded mirror each other: the first moves the line fluxes from the
 * edges into rows, the second checks the loaded wet flags and moves the fluxes back.
 */
#include "simulation/Vandrel.h"

#include <limits>

#include "api/IH5Reader.h"
#include "api/IModel.h"
#include "frame/Check.h"
#include "simulation/Kessil_op.h"

namespace simulation {

Vandrel* Vandrel::s_instance = nullptr;

// The object is not deleted here; once it has been deleted elsewhere, the next call creates a new
// one from its own arguments.
Vandrel* Vandrel::getInstance(const std::string& commandFile, const std::string& runFile) {
  if (!s_instance) s_instance = new Vandrel(commandFile, runFile);
  return s_instance;
}

Vandrel::Vandrel(const std::string& commandFile, const std::string& runFile) : Kessil(commandFile, runFile) {
  using K = model::KernelID;
  // Turns a member pointer into a call without arguments. The closure holds this, so the table is
  // valid only as long as the object lives.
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

std::vector<Kessil::Carried> Vandrel::carriedValues() {
  using D = model::DataID;
  using K = model::KernelID;
  std::vector<Carried> carried;
  const auto add = [&](D id) {
    // Fields that are undeclared or have an empty set are left out, so the list varies with the
    // model.
    const op_dat dat = m_declared.dat(id);
    if (dat && dat->set->size > 0) carried.push_back({m_model->getData(id)->getH5Path(), dat});
  };
  // The wet flags and the friction values are read before the update and friction renew
  // them; the local bed slope keeps the critical value of a cell without flow; the
  // curvature holds between its updates; the flood maxima run over the whole timeline.
  add(D::CellsAll_IsWetted);
  add(D::CellsAll_ChezyCoe);
  if (m_kernels.count(K::LocalBedSlope)) add(D::CellsAll_ThetaCrt);
  if (m_kernels.count(K::CalCCurvature)) add(D::CellsAll_FlowCurv);
  if (m_kernels.count(K::HydFlood)) add(D::CellsAll_FloodVar);
  if (m_lineFluxes) {
    // The rows must be filled before they are listed, or the record would hold the fluxes of an
    // earlier copy.
    moveLineFluxes(true);
    carried.push_back({m_lineFluxes->name, m_lineFluxes});
  }
  return carried;
}

// Expects the record to be loaded already: it reads the flags and rows in place.
void Vandrel::onCarriedLoaded() {
  // The kernels know two wet flags; a damaged record must not hand them a third.
  const op_dat wet = m_declared.dat(model::DataID::CellsAll_IsWetted);
  if (wet) {
    op2::fetchToHost(wet);
    // Translates the memory position into the mesh file's numbering, counted from 1: if
    // fileIndex[7] is 41, the message names cell #42. An empty list means the file order was kept.
    const std::vector<int>& fileIndex = wet->set->fileIndex;
    for (int c = 0; c < wet->set->size; ++c) {
      const int flag = reinterpret_cast<const int*>(wet->data)[c];
      TORREX_CHECK(flag == 0 || flag == 1, "the restart record holds the wet flag ", flag, " for cell #",
                   (fileIndex.empty() ? c : fileIndex[static_cast<std::size_t>(c)]) + 1,
                   " of the mesh file: a wet flag is 0 or 1");
    }
  }
  if (m_lineFluxes) moveLineFluxes(false);
}

// Reads the run file rather than the declared bed, so a shift of the elevations in memory does not
// alter the result. Values are narrowed to real before comparing, so the reference is one of the
// bed values as this build holds them. Without any rows, the largest real comes back.
real Vandrel::setupReference() const {
  real lowest = std::numeric_limits<real>::max();
  for (const auto& row : m_runFile->readDoubleVecVec(m_model->getData(model::DataID::CellsAll_BottomEl)->getH5Path()))
    for (const double z : row)
      if (static_cast<real>(z) < lowest) lowest = static_cast<real>(z);
  return lowest;
}

Vandrel::~Vandrel() {
  // Clears the pointer only if it refers to this object, so getInstance cannot return a deleted
  // domain.
  if (s_instance == this) s_instance = nullptr;
}

// Needs gravity, porosity and both densities in G_REAL beforehand, with gravity and fluid density
// not 0 and porosity not 1, since all of them enter divisors here.
void Vandrel::initializeSimulationParameters() {
  using P = model::ParameterID;
  const auto slot = [](P id) { return static_cast<int>(id); };
  G_REAL[slot(P::InvGravity)] = real(1) / G_REAL[slot(P::Gravity)];
  // The inverse of the solid share, not of the porosity: 0.4 gives 1 / 0.6, about 1.667.
  G_REAL[slot(P::InvBedPorosity)] = real(1) / (real(1) - G_REAL[slot(P::BedPorosity)]);
  // The density excess over the fluid: 2650 and 1000 give 1.65.
  G_REAL[slot(P::SedRelDensity)] =
      (G_REAL[slot(P::SedimentDensity)] - G_REAL[slot(P::FluidDensity)]) / G_REAL[slot(P::FluidDensity)];
}

}  // namespace simulation
