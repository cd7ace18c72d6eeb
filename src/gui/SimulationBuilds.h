#pragma once

// The simulation builds the window can start, in one table: the program name, the
// button that chooses a build and whether the core count reaches its threads all come
// from here. The build system's table (cmake/SimulationBuilds.cmake) makes the same
// programs; a build added there gets its row here, and a test of the hardware choice
// fails until it has.

#include "gui/Types.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace gui {

struct HardwareBuild {
  HardwareType type;
  // The program is "QZv3_Velmaro_" followed by this word.
  const char* word;
  // The text of the build's button, translated in the context of its view.
  const char* label;
  // The build runs its host loops on OpenMP threads, so --nthreads matters.
  bool usesCores;
  // Shown among the GPU builds rather than the CPU ones.
  bool onGpu;
};

// In the order of the buttons; row i is the build of HardwareType i.
inline constexpr std::array<HardwareBuild, 5> HARDWARE_BUILDS = {{
    {HardwareType::seq, "seq", QT_TRANSLATE_NOOP("gui::HardwareTypeView", "Single-threaded on CPU"), false, false},
    {HardwareType::omp, "omp", QT_TRANSLATE_NOOP("gui::HardwareTypeView", "Multi-threaded on CPU (recommended)"), true,
     false},
    {HardwareType::cuda, "cuda", QT_TRANSLATE_NOOP("gui::HardwareTypeView", "GPU only"), false, true},
    {HardwareType::cudaC, "cudaC",
     QT_TRANSLATE_NOOP("gui::HardwareTypeView", "GPU, single-threaded on CPU (recommended)"), false, true},
    {HardwareType::cudaO, "cudaO", QT_TRANSLATE_NOOP("gui::HardwareTypeView", "GPU, multi-threaded on CPU"), true,
     true},
}};

struct PrecisionBuild {
  PrecisionType precision;
  // The entry of the precision's choice, translated in the context of its view.
  const char* label;
  // Appended to the program name.
  const char* suffix;
};

// In the order of the choice's entries; entry i is PrecisionType i.
inline constexpr std::array<PrecisionBuild, 2> PRECISION_BUILDS = {{
    {PrecisionType::Double, QT_TRANSLATE_NOOP("gui::HardwareOptionsView", "Double"), ""},
    {PrecisionType::Single, QT_TRANSLATE_NOOP("gui::HardwareOptionsView", "Single"), "_single"},
}};

// The buttons and the choice's entries are found by position.
constexpr bool rowsFollowTheirValues() {
  for (std::size_t i = 0; i < HARDWARE_BUILDS.size(); ++i) {
    if (static_cast<std::size_t>(HARDWARE_BUILDS[i].type) != i) {
      return false;
    }
  }
  for (std::size_t i = 0; i < PRECISION_BUILDS.size(); ++i) {
    if (static_cast<std::size_t>(PRECISION_BUILDS[i].precision) != i) {
      return false;
    }
  }
  return true;
}
static_assert(rowsFollowTheirValues(), "row i of each table is value i of its enumeration");

// The row of a build; the sequential build's for a value outside the table.
const HardwareBuild& hardwareBuild(HardwareType type);
// The entry of a precision; double's for a value outside the table.
const PrecisionBuild& precisionBuild(PrecisionType precision);

}  // namespace gui
