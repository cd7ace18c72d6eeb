/*
 * Registers the front end's types with Qt and picks the error text that belongs to a file type.
 */
#include "gui/Types.h"

namespace gui {

void registerMetaTypes() {
  qRegisterMetaType<ViewType>("gui::ViewType");
  qRegisterMetaType<ProcessType>("gui::ProcessType");
  qRegisterMetaType<FileType>("gui::FileType");
  qRegisterMetaType<HardwareType>("gui::HardwareType");
  qRegisterMetaType<PrecisionType>("gui::PrecisionType");
  qRegisterMetaType<SetupJson>("gui::SetupJson");
  qRegisterMetaType<SimulationJson>("gui::SimulationJson");
  qRegisterMetaType<ResultsJson>("gui::ResultsJson");
  qRegisterMetaType<ReadErrors>("gui::ReadErrors");
}

QString& ReadErrors::of(FileType type) {
  switch (type) {
    case FileType::Setup:
      return setup;
    case FileType::Simulation:
      return simulation;
    case FileType::Results:
      // Leaves the switch for the final return, so a value outside the enumeration also gets a
      // valid reference.
      break;
  }
  return results;
}

// The cast is sound because the other overload only selects a member and changes nothing.
const QString& ReadErrors::of(FileType type) const { return const_cast<ReadErrors*>(this)->of(type); }

}  // namespace gui
