// The subset of cells that lie on a fixed (non-erodible) bed: its regions, cells, maps and
// the fixed-bed elevation of each of its cells.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Velmaro/setup/processing/CellChecks.h"
#include "Velmaro/setup/processing/Constants.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// Picks out the cells whose material region is listed as fixed bed and gives each its fixed-bed
// elevation. The region names are read from the command file and checked against the material
// regions; CELLSFIXINFO then pairs each such cell with its region index, in ascending cell order.
// The count, the cell map and the elevation take their rows from it, and the edge map follows from
// the cell map, so row j means the same cell in all the per-cell contents. CELLSFIXINFO must
// therefore be filled first.
const std::string FIXED_REGIONS = "SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/BEDMATERIAL/FIXED_BED/regions";

// The region names of FIXED_BED/regions in entry order; each must be a material region.
std::vector<std::string> fixedBedRegionNames(api::IContent* const& content, api::ICommandFileReader* const& reader,
                                             bool& valid) {
  const std::vector<std::string> regionsValid = *content->getParent(ContentID::MATIDREGION_NAMES)->getVectorOfStrings();
  std::vector<std::string> list;
  const int n = reader->getOptionalArrayLength(FIXED_REGIONS);
  // With no entries the loop is skipped and the list stays empty. A name entered twice is kept
  // twice.
  for (int i = 0; i < n; ++i) {
    const std::string region_name = reader->getStringFromArray(FIXED_REGIONS, i, "region_name", FoundFlag(valid));
    TORREX_CELL_CHECK(std::find(regionsValid.begin(), regionsValid.end(), region_name) != regionsValid.end(),
                      "region_name not valid");
    list.push_back(region_name);
  }
  return list;
}

unsigned int rowsOfParent(api::IContent* const& content, ContentID id) { return content->getParent(id)->getLength(); }

}  // namespace

void processCELLSFIXREGIONNAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                                bool const& write) {
  if (!write) return;
  const std::vector<std::string> names = fixedBedRegionNames(content, reader, valid);
  content->allocate(static_cast<unsigned int>(names.size()));
  for (unsigned int k = 0; k < names.size(); ++k) content->setStringInVector(k, names[k]);
}

void processCELLSFIXINFO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  if (!write) return;
  const std::vector<std::string> fixed = fixedBedRegionNames(content, reader, valid);
  api::IContent* regionInfo = content->getParent(ContentID::CLREGION_INFO);
  api::IContent* regionNames = content->getParent(ContentID::MATIDREGION_NAMES);
  // One flag per region index, so the names are compared once per region and not once per row of
  // CLREGION_INFO.
  std::vector<bool> isFixed(regionNames->getLength(), false);
  for (unsigned int r = 0; r < regionNames->getLength(); ++r)
    isFixed[r] = std::find(fixed.begin(), fixed.end(), regionNames->getStringOfVector(r)) != fixed.end();
  // Ordered by cell, so the fixed-bed cells are numbered in ascending cell order.
  std::map<int, int> regionOfCell;
  for (unsigned int row = 0; row < regionInfo->getLength(); ++row) {
    const int r = regionInfo->getIntOfArray(row, 1);
    // The map keeps one entry per cell, and a later row replaces the region of an earlier one.
    // With only region 1 fixed, rows (9, 1), (4, 0), (7, 1) leave cells 7 and 9, stored as (7, 1),
    // (9, 1).
    if (isFixed[static_cast<std::size_t>(r)]) regionOfCell[regionInfo->getIntOfArray(row, 0)] = r;
  }
  content->allocate(static_cast<unsigned int>(regionOfCell.size()));
  unsigned int j = 0;
  for (const auto& cell : regionOfCell) {
    content->setIntInArray(j, 0, cell.first);
    content->setIntInArray(j, 1, cell.second);
    ++j;
  }
}

void processNFIXBEDCELLS(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  if (!write) return;
  const int NFix = static_cast<int>(rowsOfParent(content, ContentID::CELLSFIXINFO));
  // This content requires at least one fixed-bed cell, so an empty CELLSFIXINFO does not meet the
  // check.
  TORREX_CELL_CHECK(NFix > 0, "Apparently there are no fixed bed cells in your mesh");
  std::cout << " -> Number of fixed bed cells: " << NFix << std::endl;
  processScalarConstantInt(content, reader, "", NFix, write);
}

void processCELLSFIX_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  api::IContent* info = content->getParent(ContentID::CELLSFIXINFO);
  content->allocate(info->getLength());
  parallelFor(info->getLength(), [&](std::size_t j) {
    const unsigned int row = static_cast<unsigned int>(j);
    // Column 0 is the cell number; row order is kept, so this map and CELLSFIXINFO can be read
    // with the same j.
    content->setIntInVector(row, info->getIntOfArray(row, 0));
  });
}

void processCELLSFIX_EDGESALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  api::IContent* cells = content->getParent(ContentID::CELLSFIX_CELLSALL_MAP);
  api::IContent* edges = content->getParent(ContentID::CELLSALL_EDGESALL_MAP);
  content->allocate(cells->getLength());
  parallelFor(cells->getLength(), [&](std::size_t j) {
    const unsigned int row = static_cast<unsigned int>(j);
    const unsigned int c = static_cast<unsigned int>(cells->getIntOfVector(row));
    // Three edges per cell, copied from the row of the full-mesh cell number c, not of j.
    for (unsigned int k = 0; k < 3; ++k) content->setIntInArray(row, k, edges->getIntOfArray(c, k));
  });
}

void processCELLFIXBEDEL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                         bool const& write) {
  if (!write) return;
  api::IContent* bed = content->getParent(ContentID::CELLBOTTOMEL);
  api::IContent* info = content->getParent(ContentID::CELLSFIXINFO);
  api::IContent* cells = content->getParent(ContentID::CELLSFIX_CELLSALL_MAP);
  const std::vector<std::string> names = *content->getParent(ContentID::MATIDREGION_NAMES)->getVectorOfStrings();
  content->allocate(info->getLength());

  // Keyed by position in MATIDREGION_NAMES, the index used in column 1 of CELLSFIXINFO, so the
  // loop over cells needs no string search.
  std::map<int, double> zRelOfRegion;
  const int n = reader->getOptionalArrayLength(FIXED_REGIONS);
  for (int i = 0; i < n; ++i) {
    const std::string name = reader->getStringFromArray(FIXED_REGIONS, i, "region_name", FoundFlag(valid));
    auto at = std::find(names.begin(), names.end(), name);
    // An unlisted name goes under -1, which is no position in the name list.
    const int idx = at == names.end() ? -1 : static_cast<int>(at - names.begin());
    const double zRel = reader->getDoubleFromArray(FIXED_REGIONS, i, "z_rel", FoundFlag(valid));
    TORREX_CELL_CHECK(zRel <= 0.0, "Fixed bed elevation is defined relative to bottom elevation with z_rel <= 0.0.");
    // If a region is entered twice, the later z_rel wins.
    zRelOfRegion[idx] = zRel;
  }
  parallelFor(info->getLength(), [&](std::size_t jj) {
    const unsigned int j = static_cast<unsigned int>(jj);
    const unsigned int c = static_cast<unsigned int>(cells->getIntOfVector(j));
    // Only reads the finished map, as the parallel loop requires; at() throws on a missing region,
    // where operator[] would insert one and change the map.
    const double zRel = zRelOfRegion.at(info->getIntOfArray(j, 1));
    // z_rel is a depth below the bed, written as a value of zero or less: bed 12.5 and z_rel -2.0
    // give 10.5.
    content->setDoubleInVector(j, bed->getDoubleOfVector(c) - std::fabs(zRel));
  });
}

}  // namespace setup
