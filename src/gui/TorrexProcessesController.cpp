/*
 * Starts one of three external programs at a time and relays what the process controller reports,
 * tagged with the type of the running program. The type is set before the process is started and
 * cleared when the controller announces the stop, so each signal in between can name its program.
 * Progress is read from standard output, with 0 emitted at the start and 100 after a successful
 * end.
 */
#include "gui/TorrexProcessesController.h"

#include "gui/SimulationBuilds.h"

#include <QCoreApplication>
#include <QDir>

namespace gui {

namespace {

const char* const SETUP_PROGRAM = "QZv3_Velmaro_setup";
const char* const RESULTS_PROGRAM = "QZv3_Velmaro_results";
const char* const SIMULATION_PROGRAM_PREFIX = "QZv3_Velmaro_";
const int COMPLETE_PERCENTAGE = 100;

// The programs are installed beside the front end.
QString programPath(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name); }

}  // namespace

QString hardwareWord(HardwareType type) { return hardwareBuild(type).word; }

// The result must match the installed file name exactly: word "omp" with single precision gives
// "QZv3_Velmaro_omp_single".
QString simulationProgramName(HardwareType type, PrecisionType precision) {
  return SIMULATION_PROGRAM_PREFIX + hardwareWord(type) + precisionBuild(precision).suffix;
}

TorrexProcessesController::TorrexProcessesController(QObject* parent, std::unique_ptr<ProcessController> controller)
    : QObject(parent), m_controller(std::move(controller)), m_progressPattern("Progress: ([0-9]{1,3})/100") {
  registerMetaTypes();
  connect(m_controller.get(), &ProcessController::newStdOutText, this, [this](const QString& text) {
    // One chunk of output may hold several progress marks, each emitted in order before the text
    // itself: "Progress: 45/100" yields 45.
    auto matches = m_progressPattern.globalMatch(text);
    while (matches.hasNext()) {
      emit newStatusPercentage(matches.next().captured(1).toInt(), m_runningType);
    }
    emit newStdOutText(text, m_runningType);
  });
  connect(m_controller.get(), &ProcessController::newStdErrText, this,
          [this](const QString& text) { emit newStdErrText(text, m_runningType); });
  connect(m_controller.get(), &ProcessController::processStarted, this, [this]() {
    emit processStarted(m_runningType);
    emit newStatusPercentage(0, m_runningType);
  });
  connect(m_controller.get(), &ProcessController::processStopped, this, [this](bool success) {
    if (success) {
      emit newStatusPercentage(COMPLETE_PERCENTAGE, m_runningType);
    } else {
      emit processFailed(m_runningType, m_controller->aborted());
    }
    // Cleared after the outcome signals, which still need the type, but before processStopped, so
    // that a slot of that signal can start the next program. The stop therefore carries None, not
    // the type that ended.
    m_runningType = ProcessType::None;
    emit processStopped(ProcessType::None);
  });
}

TorrexProcessesController::TorrexProcessesController(QObject* parent)
    : TorrexProcessesController(parent, std::make_unique<ProcessController>(nullptr)) {}

TorrexProcessesController::~TorrexProcessesController() = default;

void TorrexProcessesController::startSetup(const QString& configurationFile, const QString& outputFile) {
  start(ProcessType::Setup, programPath(SETUP_PROGRAM), {"--file", configurationFile, "--output", outputFile});
}

void TorrexProcessesController::startSimulation(const QString& configurationFile, const QString& setupFile,
                                                const QString& outputFile, HardwareType type, PrecisionType precision,
                                                int maxCores) {
  // The core count is passed for each build, including those for which the options view disables
  // the field.
  start(ProcessType::Simulation, programPath(simulationProgramName(type, precision)),
        {"--progress", "--file", configurationFile, "--runfile", setupFile, "--output", outputFile, "--nthreads",
         QString::number(maxCores)});
}

void TorrexProcessesController::startResults(const QString& configurationFile, const QString& resultsFile,
                                             const QString& outputFile) {
  start(ProcessType::Results, programPath(RESULTS_PROGRAM),
        {"--file", configurationFile, "--results", resultsFile, "--output", outputFile});
}

void TorrexProcessesController::setWorkingDirectory(const QString& directory) const {
  m_controller->setWorkingDirectory(directory);
}

// Only asks the controller to abort; the running type stays set until processStopped arrives.
void TorrexProcessesController::abort() { m_controller->abort(); }

void TorrexProcessesController::start(ProcessType type, const QString& program, const QStringList& arguments) {
  // A request made while a program runs is dropped without a signal; callers can check
  // runningType() first.
  if (m_runningType != ProcessType::None) {
    return;
  }
  // Set before the controller starts the process, so that a processStarted emitted during the call
  // already reports the right type.
  m_runningType = type;
  m_controller->start(program, arguments);
}

}  // namespace gui
