// Kernel execution plans: one row [start, increment, end] in seconds per planned kernel.
#include <algorithm>
#include <cfloat>

#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

void setPlan(api::IContent* const& content, double start, double increment, double end) {
  content->allocate(1);
  content->setDoubleInArray(0, 0, start);
  content->setDoubleInArray(0, 1, increment);
  content->setDoubleInArray(0, 2, end);
}

bool hasParent(api::IContent* const& content, ContentID id) { return content->getParents().count(id) > 0; }

// max(value + 1e-12, 0) of a parent's scalar: the curvature's update interval.
double afterParent(api::IContent* const& content, ContentID id) {
  return std::max(content->getParent(id)->getDoubleScalar() + 1e-12, 0.0);
}

// The start of the morphology, not before the run's start: every kernel that moves the bed
// or prepares its move runs from the step that starts at or after it, the step in which
// the update starts to apply the sediment fluxes.
double morphologyStart(api::IContent* const& content) {
  return std::max(content->getParent(ContentID::MORPHOSTART)->getDoubleScalar(), 0.0);
}

void oncePlan(api::IContent* const& content, bool const& write) {
  if (write) setPlan(content, 0.0, 0.0, 0.0);
}

// Morphology kernels that always have MORPHOSTART as parent.
void morphologyPlan(api::IContent* const& content, bool const& write) {
  if (!hasParent(content, ContentID::MORPHOSTART) || !write) return;
  setPlan(content, morphologyStart(content), 0.0, DBL_MAX);
}

// Kernels that start after MORPHOSTART when the graph holds it, else at once.
void optionalStartPlan(api::IContent* const& content, bool const& write) {
  if (!write) return;
  const double start = hasParent(content, ContentID::MORPHOSTART) ? morphologyStart(content) : 0.0;
  setPlan(content, start, 0.0, DBL_MAX);
}

}  // namespace

void processKP_INIT_CELLS_HYDR(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                               bool const& write) {
  oncePlan(content, write);
}

void processKP_INIT_CELLS_MORP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                               bool const& write) {
  oncePlan(content, write);
}

void processKP_INIT_FRICTION(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  oncePlan(content, write);
}

void processKP_HYD_FLOOD(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  bool found = true;
  const double step = reader->getDouble("SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/FLOOD/tracking_timestep", found);
  if (!found) valid = false;
  if (write) setPlan(content, 0.0, step, DBL_MAX);
}

#define TORREX_MORPHOLOGY_PLAN(NAME)                                                                             \
  void process##NAME(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) { \
    morphologyPlan(content, write);                                                                              \
  }
TORREX_MORPHOLOGY_PLAN(KP_MOR_BEDLOADTRANSPORT)
TORREX_MORPHOLOGY_PLAN(KP_MOR_INTFLUXES)
TORREX_MORPHOLOGY_PLAN(KP_MOR_FIXBED)
TORREX_MORPHOLOGY_PLAN(KP_MOR_WALLFLUX)
TORREX_MORPHOLOGY_PLAN(KP_MOR_BFLUXES)
#undef TORREX_MORPHOLOGY_PLAN

void processKP_MOR_BEDGRADIENT(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                               bool const& write) {
  optionalStartPlan(content, write);
}

void processKP_MOR_LOCALBEDSLOPE(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 bool const& write) {
  optionalStartPlan(content, write);
}

void processKP_MOR_SOURCE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  optionalStartPlan(content, write);
}

void processKP_HYD_CURVATURE(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  const double start = hasParent(content, ContentID::MORPHOSTART) ? morphologyStart(content) : 0.0;
  const double increment =
      hasParent(content, ContentID::CURVATURE_UPDATE) ? afterParent(content, ContentID::CURVATURE_UPDATE) : 0.0;
  setPlan(content, start, increment, DBL_MAX);
}

}  // namespace setup
