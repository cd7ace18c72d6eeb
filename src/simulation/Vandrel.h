#pragma once
#include <string>
#include <vector>

#include "api/Real.h"
#include "simulation/Kessil.h"

namespace simulation {

// The two-dimensional domain: the program's singleton, with one member function per
// kernel of the kernel table. Each kernel member runs the loop function of its kernel
// (simulation/loops, one header per physics group) on the declared data (m_declared) and
// the loop state (m_loop); the members live in one file per group, Vandrel<Group>.cpp.
class Vandrel : public Kessil {
 public:
  // Creates the domain on the first call; later calls return it whatever they pass.
  static Vandrel* getInstance(const std::string& commandFile, const std::string& runFile);
  ~Vandrel() override;

  void initializeSimulationParameters() override;
  // Internal form of the state (elevations relative to the reference bed elevation).
  void onStateLoaded() override;
  // The nodestring states of the start state, for the output at the start time.
  void onLoopStart() override;
  void onBeforeOutput() override;
  void onAfterOutput() override;
  // Names the kernel that carries the CFL minimum to the next time step.
  void beforeKernels(const std::vector<model::KernelID>& due) override;
  void checkSetupValues() override;
  std::string stepLimit() const override;
  // The switch states of the edge data modifications.
  std::vector<model::DataID> restartData() const override;
  // The wet flags, the friction values, the critical values of the local bed slope, the
  // curvature between its updates, the flood maxima and the fluxes through the nodestrings
  // of the step before (VandrelNodeStrings.cpp).
  std::vector<Carried> carriedValues() override;
  void onCarriedLoaded() override;

  void kernel_HYDRAULICS_InitializeCellFeatures();  // InitCellHydFeatures
  void kernel_MORPHOLOGY_InitializeCellFeatures();  // InitCellMorFeatures
  void kernel_HYDRAULICS_InitializeFriction();      // InitFrictionFeatures
  void kernel_HYDRAULICS_TimeStep();                // TimeStepCalculation
  void kernel_TOPOLOGY_NodeStringStates();          // NodeStringStateCalc
  void kernel_DATA_EdgeInterpolation();             // EdgeDataInterpolation
  void kernel_DATA_CellInterpolation();             // CellDataInterpolation
  void kernel_DATA_EdgeModification();              // EdgeDataModification
  void kernel_DATA_CellModification();              // CellDataModification
  void kernel_HYDRAULICS_CalcCurvature();           // CalCCurvature
  void kernel_MORPHOLOGY_CalcBedGradient();         // CalcBedGradient
  void kernel_HYDRAULICS_Boundary();                // HydBoundaryFluxes
  void kernel_MORPHOLOGY_Boundary();                // MorBoundaryFluxes
  void kernel_HYDRAULICS_WallFluxes();              // HydWallBFluxes
  void kernel_MORPHOLOGY_WallFluxes();              // MorWallBFluxes
  void kernel_HYDRAULICS_InternalFluxes();          // HydInternalFluxes
  void kernel_MORPHOLOGY_LocalBedSlope();           // LocalBedSlope
  void kernel_MORPHOLOGY_CalcBedloadTransport();    // MorBedloadTransport
  void kernel_MORPHOLOGY_InternalFluxes();          // MorInternalFluxes
  void kernel_MORPHOLOGY_FixedBedCorrection();      // MorFixBedCorrection, with its maximum search
  void kernel_GLOBAL_Update();                      // Update
  void kernel_HYDRAULICS_Friction();                // HydFriction
  void kernel_HYDRAULICS_FloodTracking();           // HydFlood
  void kernel_HYDRAULICS_Source();                  // HydSource
  void kernel_MORPHOLOGY_Source();                  // MorSource

 protected:
  Vandrel(const std::string& commandFile, const std::string& runFile);

 private:
  // Data rows (VandrelDataModification.cpp) and nodestring states (VandrelNodeStrings.cpp).
  void checkDataRowValues() const;
  void restoreUnsetMarkers();
  void initializeNodeStringStates();
  void shiftNodeStringStates(real dz);
  // Hydraulic boundaries (VandrelLoops.cpp).
  void declareLinkedOutflow();
  // The water and sediment fluxes of the nodestrings' edges, which the lines' states of a
  // step take from the step before: one row of the two per nodestring.
  void declareLineFluxes();
  // Copies the fluxes into the rows (intoRows) or back into the edges.
  void moveLineFluxes(bool intoRows);
  // The lowest bed elevation of the setup file: the reference of the internal elevations.
  real setupReference() const;

  op_dat m_lineFluxes = nullptr;

  static Vandrel* s_instance;
};

}  // namespace simulation
