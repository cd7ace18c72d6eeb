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
QString programPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

}  // namespace

QString hardwareWord(HardwareType type) { return hardwareBuild(type).word; }

QString simulationProgramName(HardwareType type, PrecisionType precision)
{
    return SIMULATION_PROGRAM_PREFIX + hardwareWord(type) + precisionBuild(precision).suffix;
}

TorrexProcessesController::TorrexProcessesController(QObject* parent, std::unique_ptr<ProcessController> controller)
    : QObject(parent), controller_(std::move(controller)), progressPattern_("Progress: ([0-9]{1,3})/100")
{
    registerMetaTypes();
    connect(controller_.get(), &ProcessController::newStdOutText, this, [this](const QString& text) {
        auto matches = progressPattern_.globalMatch(text);
        while (matches.hasNext()) {
            emit newStatusPercentage(matches.next().captured(1).toInt(), runningType_);
        }
        emit newStdOutText(text, runningType_);
    });
    connect(controller_.get(), &ProcessController::newStdErrText, this,
            [this](const QString& text) { emit newStdErrText(text, runningType_); });
    connect(controller_.get(), &ProcessController::processStarted, this, [this]() {
        emit processStarted(runningType_);
        emit newStatusPercentage(0, runningType_);
    });
    connect(controller_.get(), &ProcessController::processStopped, this, [this](bool success) {
        if (success) {
            emit newStatusPercentage(COMPLETE_PERCENTAGE, runningType_);
        } else {
            emit processFailed(runningType_, controller_->aborted());
        }
        runningType_ = ProcessType::None;
        emit processStopped(ProcessType::None);
    });
}

TorrexProcessesController::TorrexProcessesController(QObject* parent)
    : TorrexProcessesController(parent, std::make_unique<ProcessController>(nullptr))
{
}

TorrexProcessesController::~TorrexProcessesController() = default;

void TorrexProcessesController::startSetup(const QString& configurationFile, const QString& outputFile)
{
    start(ProcessType::Setup, programPath(SETUP_PROGRAM), {"--file", configurationFile, "--output", outputFile});
}

void TorrexProcessesController::startSimulation(const QString& configurationFile, const QString& setupFile,
                                                const QString& outputFile, HardwareType type, PrecisionType precision,
                                                int maxCores)
{
    start(ProcessType::Simulation, programPath(simulationProgramName(type, precision)),
          {"--progress", "--file", configurationFile, "--runfile", setupFile, "--output", outputFile, "--nthreads",
           QString::number(maxCores)});
}

void TorrexProcessesController::startResults(const QString& configurationFile, const QString& resultsFile,
                                             const QString& outputFile)
{
    start(ProcessType::Results, programPath(RESULTS_PROGRAM),
          {"--file", configurationFile, "--results", resultsFile, "--output", outputFile});
}

void TorrexProcessesController::setWorkingDirectory(const QString& directory) const
{
    controller_->setWorkingDirectory(directory);
}

void TorrexProcessesController::abort() { controller_->abort(); }

void TorrexProcessesController::start(ProcessType type, const QString& program, const QStringList& arguments)
{
    if (runningType_ != ProcessType::None) {
        return;
    }
    runningType_ = type;
    controller_->start(program, arguments);
}

}  // namespace gui
