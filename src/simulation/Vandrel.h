#pragma once
#include <string>

#include "simulation/Kessil.h"

namespace simulation {

// The two-dimensional domain: the program's singleton, with one member function per
// kernel of the kernel table. Each kernel member builds its loop arguments from the
// declared data (dat, map, set, debugDat) and the loop state (m_t, m_dt, m_dtInit,
// m_firstStep, m_logLevel) and runs its loop under the kernel's name (kernelName).
class Vandrel : public Kessil {
 public:
  // Creates the domain on the first call; later calls return it whatever they pass.
  static Vandrel* getInstance(const std::string& commandFile, const std::string& runFile);
  ~Vandrel() override;

  void initializeSimulationParameters() override;
  // Internal form of the state (elevations relative to the reference bed elevation).
  void onStateLoaded() override;
  void onBeforeOutput() override;
  void onAfterOutput() override;
  std::string stepLimit() const override;
  bool isBuilt(model::KernelID id) const override;

  void kernel_HYDRAULICS_InitializeCellFeatures();   // InitCellHydFeatures
  void kernel_MORPHOLOGY_InitializeCellFeatures();   // InitCellMorFeatures
  void kernel_HYDRAULICS_InitializeFriction();       // InitFrictionFeatures
  void kernel_HYDRAULICS_TimeStep();                 // TimeStepCalculation
  void kernel_TOPOLOGY_NodeStringStates();           // NodeStringStateCalc
  void kernel_DATA_EdgeInterpolation();              // EdgeDataInterpolation
  void kernel_DATA_CellInterpolation();              // CellDataInterpolation
  void kernel_DATA_EdgeModification();               // EdgeDataModification
  void kernel_DATA_CellModification();               // CellDataModification
  void kernel_HYDRAULICS_CalcCurvature();            // CalCCurvature
  void kernel_MORPHOLOGY_CalcBedGradient();          // CalcBedGradient
  void kernel_HYDRAULICS_Boundary();                 // HydBoundaryFluxes
  void kernel_MORPHOLOGY_Boundary();                 // MorBoundaryFluxes
  void kernel_HYDRAULICS_WallFluxes();               // HydWallBFluxes
  void kernel_MORPHOLOGY_WallFluxes();               // MorWallBFluxes
  void kernel_HYDRAULICS_InternalFluxes();           // HydInternalFluxes
  void kernel_MORPHOLOGY_LocalBedSlope();            // LocalBedSlope
  void kernel_MORPHOLOGY_CalcBedloadTransport();     // MorBedloadTransport
  void kernel_MORPHOLOGY_InternalFluxes();           // MorInternalFluxes
  void kernel_MORPHOLOGY_FixedBedCorrection();       // MorFixBedCorrection, with its maximum search
  void kernel_GLOBAL_Update();                       // Update
  void kernel_HYDRAULICS_Friction();                 // HydFriction
  void kernel_HYDRAULICS_FloodTracking();            // HydFlood
  void kernel_HYDRAULICS_Source();                   // HydSource
  void kernel_MORPHOLOGY_Source();                   // MorSource

 protected:
  Vandrel(const std::string& commandFile, const std::string& runFile);

 private:
  static Vandrel* s_instance;
};

}  // namespace simulation
