#include "simulation/Kessil_op.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "api/ICommandFileReader.h"
#include "api/IExecutionPlan.h"
#include "api/IModel.h"
#include "api/IResultReader.h"
#include "api/ProgressLine.h"
#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "dataio/H5Base.h"
#include "dataio/H5FileNameDefinitions.h"
#include "dataio/H5Writer.h"
#include "dataio/ResultReader.h"
#include "dataio/StagedFile.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "frame/SortVector.h"
#include "model/Factory.h"
#include "model/Relations.h"
#include "simulation/ExecutionPlan.h"
#include "simulation/Factory.h"
#include "simulation/Kessil.h"
#include "simulation/MeshOrder.h"
#include "simulation/SetupChecks.h"

real G_REAL[simulation::NR_GLOBALS] = {};
int G_INT[simulation::NR_GLOBALS] = {};
int G_Debug = 0;

namespace simulation {

namespace {

// Smallest time step the loop accepts; the message names half of it.
constexpr double DT_GUARD = sizeof(real) == sizeof(double) ? 2e-12 : 2e-6;
// Dataset holding the minimum water depth, copied for readers of the results file.
const char* const MIN_DEPTH_PATH = "Parameters/MinWaterDepth";
// Decimal grid on which a re-run's start time is matched with the stored output times.
constexpr int RERUN_TIME_PRECISION = 100;
// Room the results file's own bookkeeping may take while outputs are written, beyond the
// values: per series of writes, per dataset, and per dataset and output already stored
// (the names of a group's members, whose list the file copies when it grows).
constexpr long long OUTPUT_ROOM = 64 * 1024;
constexpr long long DATASET_ROOM = 8 * 1024;
constexpr long long NAME_ROOM = 32;
// Room beyond the texts for the command files and the parameter copied at a run's start.
constexpr long long COMMAND_TEXT_ROOM = 64 * 1024;
// Group of the restart records, beside the outputs, and the record of the plans' progress,
// written last so that a record without it is one that was not finished.
const char* const RECORD_ROOT = "/RESTART/";
const char* const PLAN_RECORD = "KernelPlans";
// Values of a row of the plan record: kernel id, the run file's start, increment and end,
// the due times passed and whether a once-plan has fired; a row per kernel id, so that the
// record keeps its shape whatever the run file plans.
constexpr int PLAN_RECORD_VALUES = 6;
constexpr int KERNEL_IDS = static_cast<int>(model::KernelID::MorSource) + 1;
// Due times a plan can have passed and still count them one by one in a double.
constexpr double MAX_DUE_COUNT = 9007199254740992.0;  // 2^53

// The model names real components "double" or "float"; both mean the build's real type.
bool isRealType(const std::string& type) { return type == "double" || type == "float"; }

// The precision of a real type name, as the programs' names say it.
std::string precisionName(const std::string& type) { return type == "float" ? "single" : "double"; }

// The simulation programs that compute with the real type `type`, from the build table.
std::string continuingPrograms(const std::string& type) {
  std::istringstream programs(TORREX_SIMULATION_PROGRAM_NAMES);
  std::vector<std::string> names;
  for (std::string name; programs >> name;) names.push_back(name + (type == "float" ? "_single" : ""));
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

bool contains(const std::vector<model::KernelID>& list, model::KernelID id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

Kessil::Kessil(const std::string& commandFile, const std::string& runFile) {
  m_model.reset(model::Factory::createModel(runFile));
  m_commandFile.reset(dataio::Factory::createCommandFileReader(commandFile));
  m_runFile.reset(dataio::Factory::createH5Reader(runFile));
  m_model->addOutputs(m_commandFile->getOptionalStringList("SIMULATION/OUTPUT", {}));
}

Kessil::~Kessil() {
  // The loop library goes first: its data may live in the buffers freed below.
  if (m_opInitialised) op_exit();
  for (auto& variable : m_intVariables) std::free(variable.second);
  for (auto& variable : m_realVariables) std::free(variable.second);
  for (void* buffer : m_buffers) std::free(buffer);
}

// ---------------------------------------------------------------- archive restore

void Kessil::printHash(const std::string& file) {
  std::cout << " -> restoring the model configuration to file " << file << std::endl;
  dataio::Archive::restore(m_runFile.get(), file);
}

// ---------------------------------------------------------------- set-up

void Kessil::init(const int& logLevel, const bool& progress, const bool& debug, const std::string& outputFile) {
  m_progress = progress;
  m_loop.logLevel = logLevel;
  if (debug) {
    G_Debug = 1;
    std::cout << " -> DEBUG MODE ACTIVATED" << std::endl;
  } else {
    G_Debug = 0;
  }
  op_init(0, nullptr, m_loop.logLevel);
  m_opInitialised = true;
  const std::string fileName = m_runFile->getFilename();
  initializeSetsAndKernels(fileName);
  checkSetExtents(m_model.get(), m_runFile.get());
  initializeMaps(fileName);
  const bool reRun = startTime() > 0.0;
  m_reRun = reRun;
  // Every check that can refuse the run comes before the results file is touched, so that a
  // run that cannot work leaves the file of an earlier run as it is.
  checkKernelInputs(reRun);
  checkSetupCopies();
  checkKernelSchedule(m_runFile.get());
  checkTimeSettings();
  initializeSolutionData();
  // The data of the run file come first; a re-run takes its solution data from the results
  // file, which it only reads until the run is under way.
  initializeData(fileName, reRun);
  if (reRun) initializeReRunData(outputFile, startTime());
  initializeParameters();
  checkSetupCodes(*this);
  checkSetupNumbers(*this);
  if (!reRun) checkSetupStates(*this);
  checkSetupValues();
  if (reRun) {
    // A re-run writes into the file it continues.
    m_resultsName = dataio::H5FileNameDefinitions::getResultFileName(outputFile);
    m_results.reset(dataio::Factory::createH5Writer(m_resultsName, "rw"));
  } else {
    initializeResultsFile(outputFile);
  }
  initializeOutputData();
  initializeVariables();
  renumberMesh();
  onStateLoaded();
  if (m_recordIndex >= 0) loadCarriedValues();
  op_diagnostic_output();
}

void Kessil::renumberMesh() {
  using D = model::DataID;
  const std::string topologyPath = m_model->getData(D::CellsAll_Topology)->getH5Path();
  const std::string coordinatesPath = m_model->getData(D::NodesAll_Coordnts)->getH5Path();
  if (!m_runFile->existDataset(topologyPath) || !m_runFile->existDataset(coordinatesPath)) return;
  const op_set cells = m_declared.set(model::SetID::CellsAll);
  const auto topology = m_runFile->readIntVecVec(topologyPath);
  if (static_cast<long long>(topology.size()) != cells->size) return;
  const auto coordinates = m_runFile->readDoubleVecVec(coordinatesPath);
  m_declared.cellCentroids = cellCentroids(topology, coordinates);
  const std::vector<int> cellOrder = cellsAlongCurve(topology, coordinates);
  if (cellOrder.empty()) return;
  op_renumber_set(cells, cellOrder.data());
  const auto rows = m_declared.maps.find(model::MapID::CellsAll_EdgesAll);
  if (rows == m_declared.maps.end() || !rows->second) return;
  const op_map cellEdges = rows->second;
  const std::vector<int> edgeOrder = edgesInCellOrder(cellEdges->map, cells->size, cellEdges->dim, cellEdges->to->size);
  op_renumber_set(cellEdges->to, edgeOrder.data());
  // The lists of internal and wall edges follow their edges; their loops write each
  // element's own edge only, so their order changes no result.
  for (const model::MapID id : {model::MapID::EdgesSWE_EdgesAll, model::MapID::EdgesEXN_EdgesAll,
                                model::MapID::EdgHydWL_EdgesAll, model::MapID::EdgMorWL_EdgesAll}) {
    const auto list = m_declared.maps.find(id);
    if (list == m_declared.maps.end() || !list->second || list->second->dim != 1) continue;
    const std::vector<int> order = inTargetOrder(list->second->map, list->second->from->size);
    op_renumber_set(list->second->from, order.data());
  }
}

void Kessil::checkTimeSettings() {
  endTime();
  TORREX_CHECK(dtMin() > DT_GUARD, "Minimum integration timestep must be larger than <", DT_GUARD / 2, ">");
}

void Kessil::initializeSetsAndKernels(const std::string& fileName) {
  for (const model::SetID id : m_model->getSets()) {
    api::ISet* component = m_model->getSet(id);
    op_set set = op_decl_set_hdf5(fileName.c_str(), component->getH5Path().c_str());
    m_declared.sets[id] = set;
    component->setSize(set->size);
    if (G_Debug) createDebugData(id);
  }
  const std::vector<model::KernelID> kernels = m_model->getKernels();
  std::vector<model::KernelID> idle;
  for (const auto& entry : m_kernels) {
    if (!contains(kernels, entry.first)) continue;
    const model::SetID setId = m_model->getKernel(entry.first)->getSet()->getID();
    if (m_declared.sets.at(setId)->size == 0) idle.push_back(entry.first);
  }
  for (const model::KernelID id : idle) {
    if (m_loop.logLevel >= 1)
      std::cout << " -> de-activating the kernel " << m_model->getKernel(id)->getName() << std::endl;
    m_kernels.erase(id);
  }
}

void Kessil::initializeMaps(const std::string& fileName) {
  for (const model::MapID id : m_model->getMaps()) {
    api::IMap* component = m_model->getMap(id);
    const std::string path = component->getH5Path();
    if (!m_runFile->existDataset(path)) {
      if (m_loop.logLevel >= 1) std::cout << " -> map " << path << " not found in runfile" << std::endl;
      continue;
    }
    if (m_loop.logLevel > 2) std::cout << " -> loading map " << path << " ..." << std::endl;
    m_declared.maps[id] = op_decl_map_hdf5(m_declared.sets.at(component->getSet()->getID()),
                                           m_declared.sets.at(component->getSetMapped()->getID()), component->getSize(),
                                           fileName.c_str(), path.c_str());
  }
}

// An active kernel whose map or data array the run file lacks would run on nothing; it
// is named here, with the status of the other declaration mismatches.
void Kessil::checkKernelInputs(bool reRun) {
  const std::vector<model::KernelID> kernels = m_model->getKernels();
  for (const auto& entry : m_kernels) {
    const model::KernelID id = entry.first;
    if (!contains(kernels, id)) continue;
    const std::string kernel = m_model->getKernel(id)->getName();
    const auto maps = model::Kernel2Maps.find(id);
    if (maps != model::Kernel2Maps.end()) {
      for (const model::MapID mapId : maps->second) {
        if (m_declared.maps.count(mapId) == 0)
          op2::declarationMismatch(torrex::concat("the kernel ", kernel, " needs the map ",
                                                  m_model->getMap(mapId)->getH5Path(),
                                                  ", which the runfile does not hold"));
      }
    }
    for (const model::DataID dataId : model::Kernel2Data.at(id)) {
      api::IData* data = m_model->getData(dataId);
      if (data->isSimulationOnly() || (reRun && data->isSolution())) continue;
      if (data->isSetupOnly() || !m_runFile->existDataset(data->getH5Path()))
        op2::declarationMismatch(torrex::concat("the kernel ", kernel, " needs the data ", data->getH5Path(),
                                                ", which the runfile does not hold"));
    }
  }
}

void Kessil::initializeSolutionData() {
  const std::vector<model::DataID> dats = m_model->getDats();
  for (const model::DataID id : dats) {
    if (!m_model->getData(id)->isSolution()) continue;
    m_solutionData.push_back(id);
    m_regularOutputData.push_back(id);
  }
  m_reRunData = m_solutionData;
  for (const model::DataID id : restartData()) {
    if (std::find(dats.begin(), dats.end(), id) == dats.end()) continue;
    if (m_declared.set(m_model->getData(id)->getSet()->getID())->size == 0) continue;
    m_reRunData.push_back(id);
    m_regularOutputData.push_back(id);
  }
}

void Kessil::initializeData(const std::string& fileName, bool skipSolution) {
  // A re-run takes these from the results file.
  const auto isKeptSolution = [&](model::DataID id) {
    return skipSolution && std::find(m_reRunData.begin(), m_reRunData.end(), id) != m_reRunData.end();
  };
  for (const model::KernelID kernel : m_model->getKernels()) {
    for (const model::DataID id : m_model->getKernel(kernel)->getOptionalData()) {
      if (m_loop.logLevel > 4) std::cout << " -> assign (empty) optional data " << id << " ..." << std::endl;
      if (!isKeptSolution(id)) m_declared.dats[id] = nullptr;
    }
  }
  for (const model::DataID id : m_model->getDats()) {
    if (isKeptSolution(id)) continue;
    api::IData* data = m_model->getData(id);
    const std::string path = data->getH5Path();
    const std::string type = data->getType();
    op_dat dat = nullptr;
    if (data->isSimulationOnly()) {
      if (type == "int")
        dat = createLocalIntData(id);
      else if (isRealType(type))
        dat = createLocalRealData(id);
    } else if (data->isSetupOnly()) {
      dat = nullptr;
    } else if (m_runFile->existDataset(path)) {
      if (m_loop.logLevel > 2) std::cout << " -> loading data " << path << " ..." << std::endl;
      dat = op_decl_dat_hdf5(m_declared.sets.at(data->getSet()->getID()), data->getSize(),
                             isRealType(type) ? REAL_TYPE : type.c_str(), fileName.c_str(), path.c_str());
    } else if (m_loop.logLevel >= 1) {
      std::cout << " -> data " << path << " not found in runfile" << std::endl;
    }
    m_declared.dats[id] = dat;
  }
}

namespace {
long valueCount(api::IData* data) {
  const std::vector<int> dimension = data->getDimension();
  return static_cast<long>(dimension[0]) * dimension[1];
}
}  // namespace

op_dat Kessil::createLocalIntData(model::DataID id) {
  api::IData* data = m_model->getData(id);
  return op_decl_dat(m_declared.sets.at(data->getSet()->getID()), data->getDimension()[1], "int",
                     ownedValues<int>(valueCount(data)), data->getH5Path().c_str());
}

op_dat Kessil::createLocalRealData(model::DataID id) {
  api::IData* data = m_model->getData(id);
  return op_decl_dat(m_declared.sets.at(data->getSet()->getID()), data->getDimension()[1], REAL_TYPE,
                     ownedValues<real>(valueCount(data)), data->getH5Path().c_str());
}

void Kessil::createDebugData(model::SetID id) {
  const std::string path = m_model->getSet(id)->getH5Path();
  const int n = m_declared.sets.at(id)->size;
  int* values = ownedValues<int>(n);
  for (int i = 0; i < n; ++i) values[i] = i;
  m_declared.debugDats[id] = op_decl_dat(m_declared.sets.at(id), 1, "int", values, path.c_str());
  std::cout << " -> ENUMERATOR DATA FOR SET <" << path << "> CREATED" << std::endl;
}

void Kessil::initializeVariables() {
  for (const model::VariableID id : m_model->getVars()) {
    api::IVariable* variable = m_model->getVariable(id);
    const std::string type = variable->getType();
    const int size = std::max(variable->getSize(), 1);
    if (type == "int")
      m_intVariables[id] = static_cast<int*>(std::calloc(size, sizeof(int)));
    else if (isRealType(type))
      m_realVariables[id] = static_cast<double*>(std::calloc(size, sizeof(double)));
  }
}

// ---------------------------------------------------------------- parameters

void Kessil::initializeParameters() {
  const std::vector<model::ParameterID> parameters = m_model->getPars();
  TORREX_CHECK(parameters.size() <= static_cast<std::size_t>(NR_GLOBALS),
               "number of parameters not updated...see 'model/Dimensions.hpp'");
  std::fill(G_REAL, G_REAL + NR_GLOBALS, real(0));
  std::fill(G_INT, G_INT + NR_GLOBALS, 0);
  for (const model::ParameterID id : parameters) {
    api::IParameter* parameter = m_model->getParameter(id);
    if (parameter->isSimulationOnly()) continue;
    const std::string path = parameter->getH5Path();
    const std::string type = parameter->getType();
    const int slot = static_cast<int>(id);
    // A parameter's values must stay inside the blocks whatever the file says.
    TORREX_CHECK(slot >= 0 && slot + parameter->getSize() <= NR_GLOBALS, "parameter ", path,
                 " does not fit into the global constants");
    if (parameter->getSize() == 1) {
      if (type == "int")
        G_INT[slot] = m_runFile->readIntScalar(path);
      else if (isRealType(type))
        G_REAL[slot] = static_cast<real>(m_runFile->readDoubleScalar(path));
    } else if (type == "int") {
      const auto rows = m_runFile->readIntVecVec(path);
      TORREX_CHECK(rows.size() == 1, "parameters cannot have length > 1");
      TORREX_CHECK(slot + static_cast<int>(rows[0].size()) <= NR_GLOBALS, "parameter ", path,
                   " does not fit into the global constants");
      for (std::size_t k = 0; k < rows[0].size(); ++k) G_INT[slot + k] = rows[0][k];
    } else if (isRealType(type)) {
      const auto rows = m_runFile->readDoubleVecVec(path);
      TORREX_CHECK(rows.size() == 1, "parameters cannot have length > 1");
      TORREX_CHECK(slot + static_cast<int>(rows[0].size()) <= NR_GLOBALS, "parameter ", path,
                   " does not fit into the global constants");
      for (std::size_t k = 0; k < rows[0].size(); ++k) G_REAL[slot + k] = static_cast<real>(rows[0][k]);
    }
  }
  initializeSimulationParameters();
  op_decl_const(NR_GLOBALS, "int", G_INT, "G_INT");
  op_decl_const(NR_GLOBALS, REAL_TYPE, G_REAL, "G_REAL");
  op_decl_const(1, "int", &G_Debug, "G_Debug");
}

// ---------------------------------------------------------------- time settings and plans

double Kessil::startTime() { return m_commandFile->getOptionalDouble("SIMULATION/TIME/start", 0.0); }

double Kessil::endTime() {
  bool found = true;
  const double end = m_commandFile->getDouble("SIMULATION/TIME/end", found);
  if (!found) {
    std::cerr << " -> end of simulation not defined: SIMULATION/TIME/end" << std::endl;
    throw BaseException();
  }
  return end;
}

double Kessil::outTime() { return m_commandFile->getOptionalDouble("SIMULATION/TIME/out", 0.0); }
double Kessil::dtInit() { return m_commandFile->getOptionalDouble("SIMULATION/TIMESTEP/init", 0.02); }
double Kessil::dtMin() { return m_commandFile->getOptionalDouble("SIMULATION/TIMESTEP/minimum", 0.0001); }

// Outputs at start + k * out and at the end time; out 0 asks for the start and the end only.
api::IExecutionPlan* Kessil::createOutputPlan(const double& start, const double& out, const double& end) {
  return Factory::createOutputPlan(start, out == 0.0 ? end - start : out, end);
}

api::IExecutionPlan* Kessil::continuedOutputPlan(const double& start, const double& out, const double& end) {
  if (out > 0.0) {
    const double k = std::nearbyint(start / out);
    if (k >= 0.0 && reached(start, k * out) && reached(k * out, start)) {
      api::IExecutionPlan* plan = createOutputPlan(0.0, out, end);
      plan->resumeAt(start);
      return plan;
    }
  }
  return createOutputPlan(start, out, end);
}

api::IExecutionPlan* Kessil::createProgressPlan(const double& start, const double& end) {
  const double increment = m_progress ? (end - start) / m_progressCount : end;
  return Factory::createExecutionPlan(start, increment, end);
}

// The rows count from 0, where every new run starts; a re-run goes on with the timeline of
// the run it continues, so that a kernel planned from the morphological start, say, runs
// from that very time whatever the restart time t0. Each plan of a re-run is taken up where
// the earlier run left it at t0: as its restart record says, or, without one, as if every
// due time before t0 had been met.
void Kessil::initKernelPlans(const double& t0) {
  const auto ids = m_runFile->readIntVecVec("kernels/ID");
  const auto timing = m_runFile->readDoubleVecVec("kernels/execution");
  m_planRows.clear();
  for (std::size_t n = 0; n < ids.size(); ++n) {
    const auto id = static_cast<model::KernelID>(ids[n].at(0));
    if (m_kernels.count(id) == 0) continue;
    const std::vector<double>& row = timing.at(n);
    std::unique_ptr<api::IExecutionPlan> plan(Factory::createExecutionPlan(row.at(0), row.at(1), row.at(2)));
    m_planRows[id] = row;
    if (m_reRun) {
      const auto recorded = m_planRecord.find(id);
      if (recorded != m_planRecord.end() && recorded->second.start == row.at(0) &&
          recorded->second.increment == row.at(1) && recorded->second.end == row.at(2)) {
        plan->resume(recorded->second.progress);
      } else if (m_recordIndex < 0 && row.at(0) == row.at(2) && reached(t0, row.at(0))) {
        // Without a record the values that the once-plans set up from the state are not
        // restored: they are set up again, in the first step.
        plan.reset(Factory::createExecutionPlan(t0, 0.0, t0));
      } else {
        plan->resumeAt(t0);
      }
    }
    m_kernelPlans[id] = std::move(plan);
  }
}

// ---------------------------------------------------------------- time loop

void Kessil::printProgressMessage(const double& increment, const std::chrono::steady_clock::time_point& clockStart,
                                  const double& dtShown) {
  if (!m_progress) return;
  const double elapsedTime = m_loop.t - startTime();
  // A run without duration is complete at once; nothing is divided by its zero interval.
  const int k = increment > 0.0 ? static_cast<int>(elapsedTime / increment) : m_progressCount;
  const double wall =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - clockStart).count() / 1e9;
  const double ratio = wall > 0.0 ? elapsedTime / wall : 0.0;
  std::cout << api::formatProgressLine({k, m_progressCount, dtShown, ratio}) << std::endl;
}

void Kessil::run() {
  // A re-run starts from the time of its stored output, to the last bit.
  const double t0 = m_reRun ? m_reRunTime : startTime();
  const double tEnd = endTime();
  const double minimumStep = dtMin();
  checkTimeSettings();
  const std::unique_ptr<api::IExecutionPlan> outputPlan(m_reRun ? continuedOutputPlan(t0, outTime(), tEnd)
                                                                : createOutputPlan(t0, outTime(), tEnd));
  const std::unique_ptr<api::IExecutionPlan> progressPlan(createProgressPlan(t0, tEnd));
  initKernelPlans(t0);
  m_loop.dt = 1e12;
  m_loop.t = t0;
  m_loop.dtInit = dtInit();
  // The initial time step stands for the first step of the timeline only.
  m_loop.firstStep = !m_reRun;
  onLoopStart();
  writeResults("the command files", [&] {
    m_results->reserveSpace(COMMAND_TEXT_ROOM + static_cast<long long>(m_commandFile->getHash().size()) +
                            static_cast<long long>(dataio::Archive::getModel(m_runFile.get()).size()));
    archive();
    copyMinDepthParameter();
    m_results->reserveSpace(0);
  });
  if (outputPlan->execute(m_loop.t, m_loop.dt)) writeRegularOutput(m_loop.t);
  const auto clockStart = std::chrono::steady_clock::now();
  if (progressPlan->execute(m_loop.t)) printProgressMessage(progressPlan->getIncrement(), clockStart, m_loop.dtInit);
  // The output plan cuts the last step to end on tEnd; round-off short of it is the end.
  while (tEnd > m_loop.t && !reached(m_loop.t, tEnd)) {
    m_due.clear();
    for (auto& entry : m_kernelPlans)
      if (entry.second->execute(m_loop.t)) m_due.push_back(entry.first);
    beforeKernels(m_due);
    for (const model::KernelID id : m_due) m_kernels.at(id)();
    // A step that does not move time forward would never end the loop.
    TORREX_CHECK(m_loop.dt > 0.0 && m_loop.t + m_loop.dt > m_loop.t, "invalid time step dt = ", m_loop.dt,
                 " [s] at t = ", m_loop.t, " [s]: the simulation cannot advance");
    // Said once whatever the log level, with where the step comes from; from level 1 on at
    // every such step.
    if (m_loop.dt < minimumStep && (!m_smallStepReported || m_loop.logLevel >= 1)) {
      const std::string where = m_smallStepReported ? ""
                                                    : torrex::concat(" (dt = ", m_loop.dt, " [s] at t = ", m_loop.t,
                                                                     " [s]", stepLimit(), ")");
      std::cout << " -> time step smaller than allowed minimal " << minimumStep << ". check for stability..." << where
                << std::endl;
      m_smallStepReported = true;
    }
    m_loop.t += m_loop.dt;
    if (m_laterOutputsFrom >= 0) invalidateLaterOutputs();
    commitResultsFile();
    if (m_loop.logLevel > 2) std::cout << " -> time: " << m_loop.t << std::endl;
    if (progressPlan->execute(m_loop.t)) printProgressMessage(progressPlan->getIncrement(), clockStart, m_loop.dt);
    m_loop.dt = 1e12;
    if (outputPlan->execute(m_loop.t, m_loop.dt)) writeRegularOutput(m_loop.t);
  }
  writeTrackingOutput(m_loop.t);
  closeResultsFile();
  const double wall =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - clockStart).count() / 1e9;
  std::cout << " -> simulation finished! (cpu-time = " << wall << "s)" << std::endl;
  op_timing_output();
}

// ---------------------------------------------------------------- results file

std::vector<model::DataID> Kessil::setupCopies() const {
  std::vector<model::DataID> copies;
  for (const model::DataID id : m_model->getDats())
    if (m_model->getData(id)->isSetupOnly()) copies.push_back(id);
  for (const model::OutputID output : m_model->getOuts())
    for (const model::DataID id : m_model->getOutput(output)->getData())
      if (!m_model->getData(id)->isVariableInTime()) copies.push_back(id);
  sortVector(&copies);
  return copies;
}

void Kessil::checkSetupCopies() {
  for (const model::DataID id : setupCopies()) {
    api::IData* data = m_model->getData(id);
    if (data->getDimension()[0] > 0 && !m_runFile->existDataset(data->getH5Path()))
      op2::declarationMismatch(
          torrex::concat("the results file needs the data ", data->getH5Path(), ", which the runfile does not hold"));
  }
}

void Kessil::initializeResultsFile(const std::string& outputFile) {
  const std::string name = dataio::H5FileNameDefinitions::getResultFileName(outputFile);
  m_resultsName = name;
  if (m_loop.logLevel > 1)
    std::cout << " -> creating a new file container to store the simulation results: " << name << std::endl;
  // Written beside the file of an earlier run, which keeps its place until this run's first
  // step is done; nothing is written through a link at the name, which the new file replaces.
  dataio::refuseFileInUse(name);
  m_staged = std::make_unique<dataio::StagedFile>(name);
  m_results.reset(dataio::Factory::createH5Writer(m_staged->path(), "w", name));
  writeResults("the mesh and the setup data", [&] {
    for (const model::DataID id : setupCopies()) writeSetupOutput(id, m_runFile.get(), m_results.get());
    for (const model::ParameterID id : m_model->getPars())
      if (m_model->getParameter(id)->isSetupOnly()) writeSetupOutput(id, m_runFile.get(), m_results.get());
  });
}

void Kessil::commitResultsFile() {
  if (!m_staged || m_staged->committed()) return;
  m_staged->commit();
}

void Kessil::closeResultsFile() {
  writeResults("the results", [&] { m_results->close(); });
  if (!m_staged) {
    dataio::syncFile(m_resultsName);
    return;
  }
  // A run without a step takes the earlier file's place only now, complete.
  m_staged->commit();
  m_staged->sync();
}

template <class Write>
void Kessil::writeResults(const std::string& what, Write write) {
  try {
    write();
  } catch (const dataio::OutputMismatch& e) {
    op2::declarationMismatch(e.what());
  } catch (const FileError& e) {
    m_results->abandon();
    const auto* h5 = dynamic_cast<const dataio::H5Exception*>(&e);
    TORREX_FAIL("cannot write ", what, " to <", m_resultsName, ">: ", h5 ? h5->reason() : std::string(e.what()));
  }
}

long long Kessil::outputBytes(const std::vector<model::DataID>& ids, int index) const {
  long long bytes = OUTPUT_ROOM;
  for (const model::DataID id : ids) {
    const op_dat dat = m_declared.dats.at(id);
    if (dat) bytes += static_cast<long long>(dat->set->size) * dat->dim * dat->valueSize;
    bytes += DATASET_ROOM + NAME_ROOM * static_cast<long long>(index);
  }
  return bytes;
}

void Kessil::writeSetupOutput(model::DataID id, api::IH5Reader* reader, api::IH5Writer* writer) {
  api::IData* data = m_model->getData(id);
  const std::vector<int> dimension = data->getDimension();
  if (dimension[0] == 0) {
    if (m_loop.logLevel > 2) std::cout << " -> data " << data->getH5Path() << " not found in runfile..." << std::endl;
    return;
  }
  writer->writeIntScalar(data->getSet()->getH5Path(), dimension[0]);
  copySetupOutput(data, dimension[0], dimension[1], reader, writer);
}

void Kessil::writeSetupOutput(model::ParameterID id, api::IH5Reader* reader, api::IH5Writer* writer) {
  api::IParameter* parameter = m_model->getParameter(id);
  const int n = parameter->getSize();
  if (n == 0) {
    if (m_loop.logLevel > 2)
      std::cout << " -> parameter " << parameter->getH5Path() << " not found in runfile..." << std::endl;
    return;
  }
  copySetupOutput(parameter, 1, n, reader, writer);
}

template <typename Component>
void Kessil::copySetupOutput(Component* component, int rows, int columns, api::IH5Reader* reader,
                             api::IH5Writer* writer) {
  const std::string path = component->getH5Path();
  const std::string type = component->getType();
  if (m_loop.logLevel > 1)
    std::cout << " -> reading data " << path << " from runfile and writing to result file." << std::endl;
  const bool scalar = rows < 2 && columns <= 1;
  if (type == "int") {
    if (scalar)
      writer->writeIntScalar(path, reader->readIntScalar(path));
    else
      writer->writeIntVecVec(path, reader->readIntVecVec(path));
  } else if (isRealType(type)) {
    if (scalar)
      writer->writeDoubleScalar(path, reader->readDoubleScalar(path));
    else
      writer->writeDoubleVecVec(path, reader->readDoubleVecVec(path));
  } else if (type == "string") {
    if (!(rows >= 1 && columns == 1)) {
      std::cerr << " -> writing data of type string is only possible for vector of strings" << std::endl;
      throw BaseException();
    }
    writer->writeStringVec(path, rows, reader->readStrVec(path));
  }
}

void Kessil::initializeOutputData() {
  for (const model::OutputID id : m_model->getOuts()) {
    api::IOutput* output = m_model->getOutput(id);
    if (m_loop.logLevel >= 1) std::cout << " -> init output " << output->getName() << std::endl;
    for (const model::DataID data : output->getData()) {
      if (output->isTracking())
        m_trackedOutputData.push_back(data);
      else if (m_model->getData(data)->isVariableInTime())
        m_regularOutputData.push_back(data);
    }
  }
  sortVector(&m_regularOutputData);
  sortVector(&m_trackedOutputData);
}

void Kessil::writeOutput(const double& t, model::DataID id, const int& index) {
  const std::string dataPath = m_model->getData(id)->getH5Path();
  op_dat dat = m_declared.dats.at(id);
  TORREX_CHECK(dat != nullptr, "output data ", dataPath, " was not declared: the runfile does not hold it");
  const std::string path = dataio::ResultReader::getOutputPath(dataPath, index);
  std::vector<char> values(static_cast<std::size_t>(dat->set->size) * static_cast<std::size_t>(dat->dim) *
                           static_cast<std::size_t>(dat->valueSize));
  op_fetch_data_file_order(dat, values.data());
  m_results->writeOutputArray(path, dat->set->size, dat->dim, dat->type, values.data(), t);
  std::cout << "Writing '" << path << "' to file '" << m_resultsName << "'" << std::endl;
}

void Kessil::writeRegularOutput(const double& t) {
  // A re-run starts from this very output: it stays as stored, to the last bit, so that a
  // re-run that fails leaves the restart state as it found it.
  if (m_laterOutputsFrom >= 0 && m_outputIndex == m_laterOutputsFrom - 1) {
    ++m_outputIndex;
    return;
  }
  if (m_loop.logLevel > 1) std::cout << " -> writing output at t = " << t << " ..." << std::endl;
  onBeforeOutput();
  // Room for the output and its restart record is set aside before either is written, so that
  // a full disk stops the run before the output rather than between the two.
  writeResults(torrex::concat("the output at t = ", t, " [s]"), [&] {
    m_results->reserveSpace(outputBytes(m_regularOutputData, m_outputIndex) + recordBytes());
    for (const model::DataID id : m_regularOutputData) writeOutput(t, id, m_outputIndex);
  });
  onAfterOutput();
  writeResults(torrex::concat("the restart record at t = ", t, " [s]"), [&] {
    writeRestartRecord(t, m_outputIndex);
    m_results->reserveSpace(0);
  });
  ++m_outputIndex;
}

std::string Kessil::recordPath(const std::string& path, int index) {
  char position[16];
  std::snprintf(position, sizeof position, "/%07i", index);
  return RECORD_ROOT + path + position;
}

void Kessil::writeRestartRecord(const double& t, int index) {
  for (const Carried& carried : carriedValues()) {
    const op_dat dat = carried.dat;
    std::vector<char> values(static_cast<std::size_t>(dat->set->size) * static_cast<std::size_t>(dat->dim) *
                             static_cast<std::size_t>(dat->valueSize));
    op_fetch_data_file_order(dat, values.data());
    m_results->writeOutputArray(recordPath(carried.path, index), dat->set->size, dat->dim, dat->type, values.data(), t);
  }
  // The plans' progress, in doubles whatever the build's precision.
  const double none = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> rows(static_cast<std::size_t>(KERNEL_IDS) * PLAN_RECORD_VALUES);
  for (int id = 0; id < KERNEL_IDS; ++id) {
    const auto plan = m_kernelPlans.find(static_cast<model::KernelID>(id));
    const std::vector<double> planned =
        plan == m_kernelPlans.end() ? std::vector<double>{none, none, none} : m_planRows.at(plan->first);
    const api::IExecutionPlan::Progress progress =
        plan == m_kernelPlans.end() ? api::IExecutionPlan::Progress() : plan->second->getProgress();
    const double values[PLAN_RECORD_VALUES] = {static_cast<double>(id), planned.at(0),   planned.at(1),
                                               planned.at(2),           progress.passed, progress.done ? 1.0 : 0.0};
    std::copy(values, values + PLAN_RECORD_VALUES, rows.begin() + static_cast<std::ptrdiff_t>(id) * PLAN_RECORD_VALUES);
  }
  m_results->writeOutputArray(recordPath(PLAN_RECORD, index), KERNEL_IDS, PLAN_RECORD_VALUES, "double", rows.data(), t);
}

long long Kessil::recordBytes() {
  long long bytes = static_cast<long long>(KERNEL_IDS) * PLAN_RECORD_VALUES * sizeof(double) + DATASET_ROOM;
  for (const Carried& carried : carriedValues())
    bytes += static_cast<long long>(carried.dat->set->size) * carried.dat->dim * carried.dat->valueSize + DATASET_ROOM;
  return bytes;
}

void Kessil::writeTrackingOutput(const double& t) {
  (void)t;
  if (m_loop.logLevel > 1) std::cout << " -> writing tracked output ..." << std::endl;
  onBeforeOutput();
  writeResults("the tracked output", [&] {
    m_results->reserveSpace(outputBytes(m_trackedOutputData, 0));
    for (const model::DataID id : m_trackedOutputData) writeOutput(0.0, id, 0);
    m_results->reserveSpace(0);
  });
  onAfterOutput();
}

void Kessil::archive() {
  dataio::Archive::addModel(m_results.get(), dataio::Archive::getModel(m_runFile.get()));
  dataio::Archive::addSimulation(m_results.get(), m_commandFile->getHash());
}

void Kessil::copyMinDepthParameter() {
  m_results->writeDoubleScalar(MIN_DEPTH_PATH, m_runFile->readDoubleScalar(MIN_DEPTH_PATH));
}

void Kessil::initializeReRunData(const std::string& outputFile, const double& start) {
  const std::string name = dataio::H5FileNameDefinitions::getResultFileName(outputFile);
  if (m_loop.logLevel > 1)
    std::cout << " -> opening the existing solution file " << name << " to setup the RE-RUN simulation" << std::endl;
  // Read-only: the stored outputs stay untouched until the re-run is under way.
  const std::unique_ptr<api::IResultReader> reader(dataio::Factory::createResultReader(name, "r"));
  std::vector<std::string> paths;
  for (const model::DataID id : m_reRunData) paths.push_back(m_model->getData(id)->getH5Path());
  const int index = reader->findTime(paths, start, RERUN_TIME_PRECISION);
  if (index < 0) {
    std::cout << " -> Restart time " << start
              << " [s] is not available. Please choose among available times:" << std::endl;
    reader->printValidTimes(paths);
    std::cerr << " -> impossible to setup proper Re-Run Initial Conditions: the results file <" << name
              << "> holds no complete output at the start time " << start
              << " [s] (SIMULATION/TIME/start); the times it holds are listed above" << std::endl;
    throw BaseException();
  }
  m_outputIndex = index;
  m_reRunTime = reader->readAttributeDouble(
      dataio::ResultReader::getOutputPath(m_model->getData(m_reRunData.at(0))->getH5Path(), index), "t");
  checkStoredPrecision(reader.get(), index);
  for (const model::DataID id : m_reRunData) {
    api::IData* data = m_model->getData(id);
    const std::string type = data->getType();
    const std::string path = dataio::ResultReader::getOutputPath(data->getH5Path(), index);
    m_declared.dats[id] = op_decl_dat_hdf5(m_declared.sets.at(data->getSet()->getID()), data->getSize(),
                                           isRealType(type) ? REAL_TYPE : type.c_str(), name.c_str(), path.c_str());
  }
  readPlanRecord(reader.get(), index);
  // The outputs after the restart are invalidated only once the run is under way
  // (invalidateLaterOutputs): a re-run that fails keeps every stored output.
  m_laterOutputsFrom = index + 1;
  std::cout << " -> Re-run properly set at " << start << " [s]" << std::endl;
}

void Kessil::checkStoredPrecision(api::IResultReader* reader, int index) {
  for (const model::DataID id : m_reRunData) {
    api::IData* data = m_model->getData(id);
    if (!isRealType(data->getType())) continue;
    const std::string path = dataio::ResultReader::getOutputPath(data->getH5Path(), index);
    const std::string stored = reader->readValueType(path);
    if (stored == REAL_TYPE || !isRealType(stored)) continue;
    TORREX_FAIL(reader->getFilename(), " holds ", precisionName(stored), "-precision results (", data->getH5Path(),
                " at t = ", m_reRunTime, " s), and this program computes in ", precisionName(REAL_TYPE),
                " precision: continue the run with ", continuingPrograms(stored));
  }
}

void Kessil::readPlanRecord(api::IResultReader* reader, int index) {
  const std::string path = recordPath(PLAN_RECORD, index);
  if (!reader->existDataset(path) || reader->readAttributeDouble(path, "t") != m_reRunTime) {
    std::cout << " -> " << reader->getFilename() << " holds no restart record for t = " << m_reRunTime
              << " [s] (an earlier version wrote the file): the values that one step hands to the next start afresh, "
                 "and the continued run may differ from an uninterrupted one"
              << std::endl;
    return;
  }
  for (const std::vector<double>& row : reader->readDoubleVecVec(path)) {
    // A row that is not a plan's progress leaves that plan to start as if it had met
    // every due time before the restart.
    if (row.size() != static_cast<std::size_t>(PLAN_RECORD_VALUES) || !(row[0] >= 0.0 && row[0] < KERNEL_IDS) ||
        row[0] != std::floor(row[0]) || !(row[4] >= 0.0 && row[4] <= MAX_DUE_COUNT) || row[4] != std::floor(row[4]))
      continue;
    m_planRecord[static_cast<model::KernelID>(row[0])] = {row[1], row[2], row[3], {row[4], row[5] != 0.0}};
  }
  m_recordIndex = index;
}

void Kessil::loadCarriedValues() {
  const std::string file = m_results->getFilename();
  for (const Carried& carried : carriedValues()) {
    const std::string path = recordPath(carried.path, m_recordIndex);
    if (!m_results->existDataset(path) || m_results->readAttributeDouble(path, "t") != m_reRunTime) {
      std::cout << " -> the restart record for t = " << m_reRunTime << " [s] holds no " << carried.path
                << ": it starts afresh, and the continued run may differ from an uninterrupted one" << std::endl;
      continue;
    }
    const op_dat dat = carried.dat;
    const op_dat stored = op_decl_dat_hdf5(dat->set, dat->dim, dat->type.c_str(), file.c_str(), path.c_str());
    op2::fetchToHost(dat);
    const std::size_t bytes = static_cast<std::size_t>(dat->set->size) * static_cast<std::size_t>(dat->dim) *
                              static_cast<std::size_t>(dat->valueSize);
    if (bytes > 0) std::memcpy(dat->data, stored->data, bytes);
    op2::hostChanged(dat);
  }
  onCarriedLoaded();
}

void Kessil::invalidateLaterOutputs() {
  // Every series of the file continues from the restart, so none may keep outputs of the
  // earlier run beyond it: they would mix two runs.
  std::vector<model::DataID> series = m_reRunData;
  for (const model::OutputID output : m_model->getOuts())
    for (const model::DataID id : m_model->getOutput(output)->getData()) series.push_back(id);
  sortVector(&series);
  writeResults("the results after the restart", [&] {
    for (const model::DataID id : series)
      dataio::ResultReader::invalidateResults(m_results.get(), m_model->getData(id)->getH5Path(), m_laterOutputsFrom);
    // So do the restart records: a later re-run must not take one for an output it replaced.
    // A file that an earlier version began holds records of some outputs only.
    const int outputs = m_results->getNumberObjs(
        dataio::ResultReader::getOutputGroup(m_model->getData(m_reRunData.at(0))->getH5Path()));
    std::vector<std::string> records = {PLAN_RECORD};
    for (const Carried& carried : carriedValues()) records.push_back(carried.path);
    for (const std::string& path : records)
      for (int i = m_laterOutputsFrom; i < outputs; ++i)
        if (m_results->existDataset(recordPath(path, i)))
          m_results->attachAttributeDouble(recordPath(path, i), "t", dataio::ResultReader::NONVALIDRESULTTIME);
  });
  m_laterOutputsFrom = -1;
}

}  // namespace simulation
