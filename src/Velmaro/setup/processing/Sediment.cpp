// Bedload parameters of every cell: critical value of the transport formula and grain size.
#include <cmath>
#include <string>
#include <vector>

#include "Velmaro/setup/processing/CellChecks.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "api/Codes.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

const std::string MORPHOLOGY = "SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/";

// Allocates one row per cell and gives every row the same value.
void fillCells(api::IContent* const& content, double value) {
  const unsigned int N = static_cast<unsigned int>(meshOf(content)->n_faces());
  content->allocate(N);
  parallelFor(N, [&](std::size_t c) { content->setDoubleInVector(static_cast<unsigned int>(c), value); });
}

}  // namespace

void processCELLTHETACRT(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  if (!write) return;
  const std::string formula = MORPHOLOGY + "BEDLOAD/FORMULA/";
  bool found = true;
  const std::string type = reader->getString(formula + "type", found);
  double value = model::bedload::MPM_CRITICAL_SHIELDS;
  if (type != "MPM") {
    bool given = true;
    value = reader->getDouble(formula + "critical_value", given);
    if (std::isnan(value)) {
      // Engelund-Hansen transports sediment at every shear stress: it has no threshold, so
      // its cells carry the critical value 0. Every other formula needs one.
      TORREX_CELL_CHECK(type == "engelundhansen", "Bedload formula <", type, "> requires a <critical_value>.");
      value = 0.0;
    }
  }
  fillCells(content, value);
}

void processCELLMSEDSIZE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  if (!write) return;
  bool found = true;
  const std::vector<double> diameters = reader->getDoubleList(MORPHOLOGY + "BEDMATERIAL/GRAIN_CLASS/diameters", found);
  TORREX_CELL_CHECK(!diameters.empty(), "no grain diameter is given in MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters");
  // One grain class is transported: the first diameter stands for the bed material.
  fillCells(content, diameters.front());
}

}  // namespace setup
