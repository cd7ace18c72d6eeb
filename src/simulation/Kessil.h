#pragma once
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "api/IExecutionPlan.h"
#include "api/ISimulation.h"
#include "api/ModelIDs.h"
#include "op2/op2.h"
#include "simulation/LoopData.h"

namespace dataio {
class StagedFile;
}  // namespace dataio

namespace api {
class ICommandFileReader;
class IH5Reader;
class IH5Writer;
class IModel;
class IResultReader;
}  // namespace api

namespace simulation {

// At the top of the program's main, before anything is printed: a program that shares its
// loops among threads may start itself once more so that its waiting threads sleep (see
// frame/ThreadWaiting.h). Defined with the build's back end.
void startThreads(char** argv);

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
  // At the start time, before its output: the loop's time is set, no step has run.
  virtual void onLoopStart() {}
  virtual void onBeforeOutput() {}
  virtual void onAfterOutput() {}
  // Before the kernels of a step run: the ids of those due in this step, in the order
  // they run.
  virtual void beforeKernels(const std::vector<model::KernelID>& /*due*/) {}
  // Checks of the loaded setup values that the kernels use as slots, counts or codes; runs
  // before the results file is touched, so that a bad file stops the run (status 2) with
  // every earlier output intact.
  virtual void checkSetupValues() {}
  // Where the concrete domain sees the stable time step limited, for the warning about a
  // step below the minimum (", limited by cell 17"); empty when it cannot say.
  virtual std::string stepLimit() const { return ""; }
  // Simulation-only data that carry state from step to step (the switch states of the data
  // modifications): stored with every regular output and read back by a re-run, so that a
  // re-run goes on exactly as the earlier run went.
  virtual std::vector<model::DataID> restartData() const { return {}; }
  // Values that a step reads before it writes them, so that they carry over from the step
  // before; with the plans' progress they make the restart record that every regular
  // output gets ("/RESTART/<path>/<index>"), from which a re-run goes on exactly as the
  // earlier run would have. Asked for right before each record is written and once a
  // re-run has loaded its state; `onCarriedLoaded` follows the re-run's reading of them.
  struct Carried {
    std::string path;
    op_dat dat;
  };
  virtual std::vector<Carried> carriedValues() { return {}; }
  virtual void onCarriedLoaded() {}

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

  // The declared loop-library objects that the kernels work on.
  const Declared& declared() const { return m_declared; }
  api::IModel* getModel() const { return m_model.get(); }
  double getTime() const { return m_loop.t; }
  double getTimeStep() const { return m_loop.dt; }
  int getOutputIndex() const { return m_outputIndex; }
  const std::map<model::KernelID, Kernel>& getKernelTable() const { return m_kernels; }
  const std::vector<model::DataID>& getRegularOutputData() const { return m_regularOutputData; }
  const std::vector<model::DataID>& getTrackedOutputData() const { return m_trackedOutputData; }
  // Solution data and the restart data of the model: what a re-run loads from the results file.
  const std::vector<model::DataID>& getReRunData() const { return m_reRunData; }
  // A run that continues an earlier one from a stored output (a start time above 0).
  bool isReRun() const { return m_reRun; }
  // Where the restart record of the output at `index` keeps the values of `path`.
  static std::string recordPath(const std::string& path, int index);

 protected:
  // Set-up steps of init, in their order.
  void initializeSetsAndKernels(const std::string& fileName);
  void initializeMaps(const std::string& fileName);
  void checkKernelInputs(bool reRun);
  // The time settings the loop refuses: no end time, a minimum step not above the guard.
  void checkTimeSettings();
  void initializeSolutionData();
  void initializeData(const std::string& fileName, bool skipSolution);
  void initializeVariables();
  void initializeParameters();
  void createDebugData(model::SetID set);
  op_dat createLocalIntData(model::DataID id);
  op_dat createLocalRealData(model::DataID id);
  // Zeroed values that the domain owns until it ends, for the loop library to point at;
  // null for none.
  template <class T>
  T* ownedValues(long count) {
    if (count < 1) return nullptr;
    T* values = static_cast<T*>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
    if (!values) throw std::bad_alloc();
    m_buffers.push_back(values);
    return values;
  }

  // Results file.
  void initializeResultsFile(const std::string& outputFile);
  // A new run's results file takes the place of an earlier one once the run's first step is
  // done; until then the earlier file stays as it was.
  void commitResultsFile();
  // Closes the results file at the end of the run and puts it on the disk.
  void closeResultsFile();
  // Runs `write`, a series of writes into the results file. When one fails, the file is given
  // up as its last flush left it (the outputs before this one complete, this one incomplete
  // or absent; a new run's temporary file goes with the run), and the run ends naming `what`
  // and the system's reason, with status 1; an output dataset of another shape ends it as a
  // declaration mismatch.
  template <class Write>
  void writeResults(const std::string& what, Write write);
  // Bytes a series of outputs of the data adds to the results file, with room for the
  // file's own bookkeeping: what the writes of one output are sure to find on the disk.
  long long outputBytes(const std::vector<model::DataID>& ids, int index) const;
  // The data a new results file receives from the run file; they must be there.
  std::vector<model::DataID> setupCopies() const;
  void checkSetupCopies();
  void initializeReRunData(const std::string& outputFile, const double& startTime);
  // A re-run refuses a results file whose values have the other precision.
  void checkStoredPrecision(api::IResultReader* reader, int index);
  // The plans' progress and the carried values from the restart record of the output a
  // re-run starts from, where the earlier run wrote one.
  void readPlanRecord(api::IResultReader* reader, int index);
  void loadCarriedValues();
  void writeRestartRecord(const double& t, int index);
  // Bytes a restart record takes in the file, with the file's own bookkeeping.
  long long recordBytes();
  // The output plan of a re-run: on the grid of the run it continues where the start time
  // lies on it, so that the outputs fall on the very same times.
  api::IExecutionPlan* continuedOutputPlan(const double& start, const double& out, const double& end);
  // Marks the stored outputs after the restart as invalid; called once the first step is done.
  void invalidateLaterOutputs();
  void initializeOutputData();
  // Cells along a space-filling curve, edges in the order of their cells (MeshOrder.h); the
  // files keep their own order.
  void renumberMesh();
  void writeSetupOutput(model::DataID id, api::IH5Reader* reader, api::IH5Writer* writer);
  void writeSetupOutput(model::ParameterID id, api::IH5Reader* reader, api::IH5Writer* writer);
  template <typename Component>
  void copySetupOutput(Component* component, int rows, int columns, api::IH5Reader* reader, api::IH5Writer* writer);
  void writeOutput(const double& t, model::DataID id, const int& index);
  void writeRegularOutput(const double& t);
  void writeTrackingOutput(const double& t);
  void archive();
  void copyMinDepthParameter();

  std::unique_ptr<api::ICommandFileReader> m_commandFile;
  std::unique_ptr<api::IH5Reader> m_runFile;
  // The temporary file of a new run until its first step is done; goes after the writer.
  std::unique_ptr<dataio::StagedFile> m_staged;
  std::unique_ptr<api::IH5Writer> m_results;
  // The results file as the run names it in its messages.
  std::string m_resultsName;
  int m_nthreads = 1;
  std::map<model::KernelID, std::unique_ptr<api::IExecutionPlan>> m_kernelPlans;
  int m_outputIndex = 0;
  // First stored output index a re-run has still to invalidate; -1 when there is none.
  int m_laterOutputsFrom = -1;
  bool m_reRun = false;
  // The time of the stored output a re-run starts from, as the file holds it.
  double m_reRunTime = 0.0;
  // The output whose restart record a re-run loads; -1 when the file holds none for it.
  int m_recordIndex = -1;
  // The plans of the run file as the restart record found them, with their progress.
  struct PlanRecord {
    double start, increment, end;
    api::IExecutionPlan::Progress progress;
  };
  std::map<model::KernelID, PlanRecord> m_planRecord;
  // The run file's row [start, increment, end] of each kernel plan.
  std::map<model::KernelID, std::vector<double>> m_planRows;
  std::unique_ptr<api::IModel> m_model;
  std::vector<model::DataID> m_solutionData;
  std::vector<model::DataID> m_reRunData;
  std::map<model::VariableID, int*> m_intVariables;
  std::map<model::VariableID, double*> m_realVariables;
  std::vector<void*> m_buffers;
  Declared m_declared;
  std::map<model::KernelID, Kernel> m_kernels;

  LoopState m_loop;
  bool m_progress = false;
  bool m_smallStepReported = false;
  int m_progressCount = 100;

  std::vector<model::DataID> m_regularOutputData;
  std::vector<model::DataID> m_trackedOutputData;
  std::vector<model::KernelID> m_due;  // kernels due in the current step

 private:
  bool m_opInitialised = false;
};

}  // namespace simulation
