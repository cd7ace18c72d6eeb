/*
 * Finds the table row of a build or precision by comparing values in turn. The fallback can index
 * by enum value because a static_assert ties row positions to values.
 */
#include "gui/SimulationBuilds.h"

namespace gui {

const HardwareBuild& hardwareBuild(HardwareType type) {
  for (const HardwareBuild& build : HARDWARE_BUILDS) {
    if (build.type == type) {
      return build;
    }
  }
  return HARDWARE_BUILDS[static_cast<std::size_t>(HardwareType::seq)];
}

const PrecisionBuild& precisionBuild(PrecisionType precision) {
  for (const PrecisionBuild& build : PRECISION_BUILDS) {
    if (build.precision == precision) {
      return build;
    }
  }
  return PRECISION_BUILDS[static_cast<std::size_t>(PrecisionType::Double)];
}

}  // namespace gui
