#include "gui/Types.h"

namespace gui {

void registerMetaTypes()
{
    qRegisterMetaType<ViewType>("gui::ViewType");
    qRegisterMetaType<ProcessType>("gui::ProcessType");
    qRegisterMetaType<FileType>("gui::FileType");
    qRegisterMetaType<HardwareType>("gui::HardwareType");
    qRegisterMetaType<PrecisionType>("gui::PrecisionType");
    qRegisterMetaType<SetupJson>("gui::SetupJson");
    qRegisterMetaType<SimulationJson>("gui::SimulationJson");
    qRegisterMetaType<ResultsJson>("gui::ResultsJson");
}

}  // namespace gui
