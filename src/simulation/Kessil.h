#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/ISimulation.h"
#include "api/ModelIDs.h"
#include "op2/op2.h"

namespace api {
class ICommandFileReader;
class IExecutionPlan;
class IH5Reader;
class IH5Writer;
class IModel;
}  // namespace api

namespace simulation {

// Everything one run needs: the model rebuilt from the run file, the readers and the
// results writer, the loop-library declarations of every set, map and data array, the
// kernel table with its plans, and the loop state that the kernels read.
class Kessil : public api::ISimulation {
 public:
  using Kernel = std::function<void()>;

  Kessil(const std::string& commandFile, const std::string& runFile);
  ~Kessil() override;
  Kessil(const Kessil&) = delete;
  Kessil& operator=(const Kessil&) = delete;

  void printHash(const std::string& file) override;
  void setParallel(const int& threads) override;
  void init(const int& logLevel, const bool& progress, const bool& debug, const std::string& outputFile) override;
  void run() override;
  // Derived parameters of the concrete domain, computed once the file values are in.
  virtual void initializeSimulationParameters() = 0;
  // Hooks of the concrete domain: once every array is loaded and the constants are
  // declared, and around each output, so that files always hold the values users see
  // whatever internal form the kernels keep the state in.
  virtual void onStateLoaded() {}
  virtual void onBeforeOutput() {}
  virtual void onAfterOutput() {}
  // Where the concrete domain sees the stable time step limited, for the warning about a
  // step below the minimum (" by cell 17"); empty when it cannot say.
  virtual std::string stepLimit() const { return ""; }
  // Whether the concrete domain has the kernel's loop; one without it stops the run when the
  // kernel is first due, so a model that needs it is refused at set-up.
  virtual bool isBuilt(model::KernelID) const { return true; }

  // Time settings of the command file, read anew at every call.
  double startTime();
  double endTime();
  double outTime();
  double dtInit();
  double dtMin();

  api::IExecutionPlan* createOutputPlan(const double& start, const double& out, const double& end);
  api::IExecutionPlan* createProgressPlan(const double& start, const double& end);
  void initKernelPlans(const double& t0);
  void printProgressMessage(const double& increment, const std::chrono::steady_clock::time_point& clockStart,
                            const double& dtShown);

  // Declared loop-library objects. set() and map() end the run with a range error for an
  // id that was never declared; dat() gives a null handle for absent optional data.
  op_set set(model::SetID id) const;
  op_map map(model::MapID id) const;
  op_dat dat(model::DataID id) const;
  // Enumeration of the set's elements in debug mode, else a null handle.
  op_dat debugDat(model::SetID id) const;
  bool hasDat(model::DataID id) const;
  // Name of the kernel component, the loop name that timing reports use.
  const char* kernelName(model::KernelID id) const;

  api::IModel* getModel() const { return m_model; }
  double getTime() const { return m_t; }
  double getTimeStep() const { return m_dt; }
  int getOutputIndex() const { return m_outputIndex; }
  const std::map<model::KernelID, Kernel>& getKernelTable() const { return m_kernels; }
  const std::vector<model::DataID>& getRegularOutputData() const { return m_regularOutputData; }
  const std::vector<model::DataID>& getTrackedOutputData() const { return m_trackedOutputData; }

 protected:
  // Set-up steps of init, in their order.
  void initializeSetsAndKernels(const std::string& fileName);
  void initializeMaps(const std::string& fileName);
  void checkKernelInputs(bool reRun);
  void checkKernelsBuilt();
  // The time settings the loop refuses: no end time, a minimum step not above the guard.
  void checkTimeSettings();
  void initializeSolutionData();
  void initializeData(const std::string& fileName, bool skipSolution);
  void initializeVariables();
  void initializeParameters();
  void createDebugData(model::SetID set);
  op_dat createLocalIntData(model::DataID id);
  op_dat createLocalRealData(model::DataID id);

  // Results file.
  void initializeResultsFile(const std::string& outputFile);
  // The data a new results file receives from the run file; they must be there.
  std::vector<model::DataID> setupCopies() const;
  void checkSetupCopies();
  void initializeReRunData(const std::string& outputFile, const double& startTime);
  // Marks the stored outputs after the restart as invalid; called once the first step is done.
  void invalidateLaterOutputs();
  void initializeOutputData();
  void writeSetupOutput(model::DataID id, api::IH5Reader* reader, api::IH5Writer* writer);
  void writeSetupOutput(model::ParameterID id, api::IH5Reader* reader, api::IH5Writer* writer);
  template <typename Component>
  void copySetupOutput(Component* component, int rows, int columns, api::IH5Reader* reader,
                       api::IH5Writer* writer);
  void writeOutput(const double& t, model::DataID id, const int& index);
  void writeRegularOutput(const double& t);
  void writeTrackingOutput(const double& t);
  void archive();
  void copyMinDepthParameter();

  api::ICommandFileReader* m_commandFile = nullptr;
  api::IH5Reader* m_runFile = nullptr;
  api::IH5Writer* m_results = nullptr;
  int m_nthreads = 1;
  std::map<model::KernelID, api::IExecutionPlan*> m_kernelPlans;
  int m_outputIndex = 0;
  // First stored output index a re-run has still to invalidate; -1 when there is none.
  int m_laterOutputsFrom = -1;
  api::IModel* m_model = nullptr;
  std::vector<model::DataID> m_solutionData;
  int m_logLevel = 0;
  std::map<model::VariableID, int*> m_intVariables;
  std::map<model::VariableID, double*> m_realVariables;
  std::vector<void*> m_buffers;
  std::map<model::SetID, op_set> m_sets;
  std::map<model::MapID, op_map> m_maps;
  std::map<model::DataID, op_dat> m_dats;
  std::map<model::SetID, op_dat> m_debugDats;
  std::map<model::KernelID, Kernel> m_kernels;

  // Loop state: current time, time step, initial time step, first-step flag.
  double m_t = 0.0;
  double m_dt = 0.0;
  double m_dtInit = 0.0;
  bool m_firstStep = true;
  bool m_progress = false;
  bool m_smallStepReported = false;
  int m_progressCount = 100;

  std::vector<model::DataID> m_regularOutputData;
  std::vector<model::DataID> m_trackedOutputData;

 private:
  bool m_opInitialised = false;
};

}  // namespace simulation
