// Friction value of every cell: the default, replaced per material region where one is given.
#include <map>
#include <string>
#include <vector>

#include "Velmaro/setup/processing/CellChecks.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {
// Gives each mesh face one friction value in two layers: the default goes to every cell first,
// then cells listed in the region table are overwritten with their region's value. The entries of
// the command file are keyed by region name, while the table refers to regions by index, so names
// are resolved to an index-based list before the cells are filled.
const std::string FRICTION = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/FRICTION/";
}

void processCELLFRICTION(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  if (!write) return;
  api::IContent* regionInfo = content->getParent(ContentID::CLREGION_INFO);
  api::IContent* regionNames = content->getParent(ContentID::MATIDREGION_NAMES);
  const unsigned int N = static_cast<unsigned int>(meshOf(content)->n_faces());
  content->allocate(N);

  const std::string regionsPath = FRICTION + "regions";
  const int n = reader->getOptionalArrayLength(regionsPath);
  bool found = true;
  const double defFric = reader->getDouble(FRICTION + "default_friction", found);
  TORREX_CELL_CHECK(defFric > 0.0, "Default friction coefficient must be defined > 0.0.");
  std::map<std::string, double> byName;
  for (int i = 0; i < n; ++i) {
    const std::string name = reader->getStringFromArray(regionsPath, i, "region_name", FoundFlag(valid));
    const double friction = reader->getDoubleFromArray(regionsPath, i, "friction", FoundFlag(valid));
    TORREX_CELL_CHECK(friction > 0.0, "Friction coefficient must be defined > 0.0.");
    // A name given twice keeps its last value.
    byName[name] = friction;
  }

  // Value per material region (the default where the region has no entry), looked up once
  // so that the parallel loop only reads plain numbers.
  std::vector<double> byRegion(regionNames->getLength(), defFric);
  // Region r takes the entry of the same name. With default 30, names {bed, bank} and an entry
  // bank = 25, byRegion becomes {30, 25}. An entry whose name matches no region has no effect.
  for (unsigned int r = 0; r < regionNames->getLength(); ++r) {
    auto it = byName.find(regionNames->getStringOfVector(r));
    if (it != byName.end()) byRegion[r] = it->second;
  }
  // Must finish before the next loop, which overwrites part of these values; cells without a row
  // in regionInfo keep this default.
  parallelFor(N, [&](std::size_t c) { content->setDoubleInVector(static_cast<unsigned int>(c), defFric); });
  parallelFor(regionInfo->getLength(), [&](std::size_t row) {
    const unsigned int r = static_cast<unsigned int>(row);
    // Column 0 of a row is the cell, column 1 the index into regionNames: row (7, 1) gives cell 7
    // the value byRegion[1].
    content->setDoubleInVector(static_cast<unsigned int>(regionInfo->getIntOfArray(r, 0)),
                               byRegion[static_cast<std::size_t>(regionInfo->getIntOfArray(r, 1))]);
  });
}

}  // namespace setup
