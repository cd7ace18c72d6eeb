// Hydraulic initial state given per material region: velocity and water level or depth.
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Velmaro/setup/processing/CellChecks.h"
#include "Velmaro/setup/processing/InitialStates.h"
#include "frame/BaseException.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {
// Builds each cell's starting water level and its two velocity-depth products from the entry of
// its material region. Entries are stored by name, then linked by pointer first to region indices
// and then to cells, so the last parallel loop needs no name search. Those pointers refer into the
// map of entries, which therefore has to be complete before the first link is made and outlive the
// last loop. Cells without an entry start dry and at rest, with the level at the bed.
const std::string REGIONS = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/INITIAL/regions";
// Marks "wse" or "h" as not given.
const double NOT_GIVEN = -999.0;

struct RegionState {
  double u, v, wse, h;
};
}  // namespace

void initialHydStateRegionDefined(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                                  bool const& write) {
  if (!write) return;
  api::IContent* bed = content->getParent(ContentID::CELLBOTTOMEL);
  api::IContent* regionInfo = content->getParent(ContentID::CLREGION_INFO);
  api::IContent* regionNames = content->getParent(ContentID::MATIDREGION_NAMES);

  std::map<std::string, RegionState> byName;
  const int n = reader->getOptionalArrayLength(REGIONS);
  for (int i = 0; i < n; ++i) {
    const std::string name = reader->getStringFromArray(REGIONS, i, "region_name", FoundFlag(valid));
    // Without this test a second entry for a region would silently replace the first, so
    // duplicates end the setup.
    if (byName.count(name)) {
      std::cerr << " -> multiple initial conditions defined on region <" << name << ">" << std::endl;
      throw BaseException();
    }
    RegionState s;
    s.u = reader->getOptionalDoubleFromArray(REGIONS, i, "u", 0.0);
    s.v = reader->getOptionalDoubleFromArray(REGIONS, i, "v", 0.0);
    s.wse = reader->getOptionalDoubleFromArray(REGIONS, i, "wse", NOT_GIVEN);
    s.h = reader->getOptionalDoubleFromArray(REGIONS, i, "h", NOT_GIVEN);
    // One of the two is enough; u and v may be missing and then count as 0.
    TORREX_CELL_CHECK(s.wse != NOT_GIVEN || s.h != NOT_GIVEN, "neither 'wse' nor 'h' is defined for material region ",
                      name);
    byName[name] = s;
  }

  // The state of each region, looked up once by its name, then that of each cell's region;
  // null for cells in no region or in a region without entry.
  std::vector<const RegionState*> stateOfRegion(regionNames->getLength(), nullptr);
  for (unsigned int r = 0; r < regionNames->getLength(); ++r) {
    // Entries that match no region name are simply not used.
    auto it = byName.find(regionNames->getStringOfVector(r));
    if (it != byName.end()) stateOfRegion[r] = &it->second;
  }
  std::vector<const RegionState*> stateOfCell(content->getLength(), nullptr);
  parallelFor(regionInfo->getLength(), [&](std::size_t row) {
    const unsigned int r = static_cast<unsigned int>(row);
    // Column 0 holds the cell and column 1 the region index; at() rejects an index outside either
    // list.
    stateOfCell.at(static_cast<std::size_t>(regionInfo->getIntOfArray(r, 0))) =
        stateOfRegion.at(static_cast<std::size_t>(regionInfo->getIntOfArray(r, 1)));
  });
  parallelFor(content->getLength(), [&](std::size_t ci) {
    const unsigned int c = static_cast<unsigned int>(ci);
    const double zb = bed->getDoubleOfVector(c);
    double H = zb, u = 0.0, v = 0.0;
    if (const RegionState* s = stateOfCell[ci]) {
      // A level below the bed is raised to it, so the depth cannot become negative. With only h
      // given, wse is still the marker -999, and the bed wins for any bed above that.
      H = std::fmax(zb, s->wse);
      // A positive depth takes precedence over a level. For zb = 2.0, wse = 3.5 alone gives H =
      // 3.5; with h = 1.0 as well, H = 3.0.
      if (s->h > 0.0) H = zb + s->h;
      u = s->u;
      v = s->v;
    }
    // The products use the depth after clamping, so a dry cell gets zero in both even if its
    // region has a velocity. With H = 3.5, zb = 2.0 and u = 0.4, d is 1.5 and the second value
    // 0.6.
    const double d = H - zb;
    content->setDoubleInArray(c, 0, H);
    content->setDoubleInArray(c, 1, u * d);
    content->setDoubleInArray(c, 2, v * d);
  });
}

}  // namespace setup
