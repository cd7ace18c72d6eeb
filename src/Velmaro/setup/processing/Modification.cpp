// Modification entries of the boundary (EdModDat) and source (ClModDat) data rows.
#include <vector>

#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// Type, the given leading columns, write position, then the five read positions.
std::vector<std::vector<int>> modificationRows(api::IContent* const& data,
                                               const std::vector<std::vector<int>>& leading) {
  std::vector<std::vector<int>> rows;
  for (const RowEntry& e : entriesOfKind(data, MODIFICATION_ENTRY)) {
    // The offsets are relative to where the entry starts in its row: with e.position 4, the type
    // comes from column 5 and the five read positions from columns 6 to 10, so the row must reach
    // at least e.position + 6.
    const double* row = data->getConstRowOfDoubles(e.row);
    // The data row holds doubles, and the cast drops any fraction.
    std::vector<int> r = {static_cast<int>(row[e.position + 1])};
    // Indexed by data row, not by entry, so leading needs one element for each row of data;
    // several entries in one row repeat the same leading columns.
    r.insert(r.end(), leading[e.row].begin(), leading[e.row].end());
    r.push_back(e.entry);
    for (int k = 2; k <= 6; ++k) r.push_back(static_cast<int>(row[e.position + k]));
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

void processEDGEMOD_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  api::IContent* data = content->getParent(ContentID::BC_DATA);
  api::IContent* info = content->getParent(ContentID::BC_INFO);
  std::vector<std::vector<int>> leading;
  // Row b of BC_INFO must describe row b of BC_DATA, as both are read with the same index.
  for (unsigned int b = 0; b < data->getLength(); ++b)
    leading.push_back({info->getIntOfArray(b, 1), info->getIntOfArray(b, 2), static_cast<int>(b)});
  // Three leading columns give ten integers per entry: type 0, the two info values 1 and 2, data
  // row 3, write position 4, read positions 5 to 9. The column lists in the EDMODDAT methods below
  // depend on this order.
  storeIntRows(content, modificationRows(data, leading));
}

void processNEDGEMOD(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  // The count is the length of EDGEMOD_INFO, so that content has to be filled first.
  storeCount(content, reader, "Number of edge based data modifications: ",
             static_cast<int>(content->getParent(ContentID::EDGEMOD_INFO)->getLength()), write);
}

void processEDMODDAT_INFORMATION(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 bool const& write) {
  // Skips columns 1 to 3, which the two map methods below copy.
  copyInfoColumns(content, ContentID::EDGEMOD_INFO, ContentID::NEDGEMOD, {0, 4, 5, 6, 7, 8, 9}, write);
}

void processEDMODDAT_NODESTRG_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  copyInfoColumns(content, ContentID::EDGEMOD_INFO, ContentID::NEDGEMOD, {1, 2}, write);
}

void processEDMODDAT_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 3 is the BC_DATA row index b added as the last leading column.
  copyInfoColumns(content, ContentID::EDGEMOD_INFO, ContentID::NEDGEMOD, {3}, write);
}

void processCELLMOD_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  api::IContent* data = content->getParent(ContentID::SRC_DATA);
  api::IContent* info = content->getParent(ContentID::SRC_INFO);
  std::vector<std::vector<int>> leading;
  for (unsigned int s = 0; s < data->getLength(); ++s)
    leading.push_back({info->getIntOfArray(s, 1), static_cast<int>(s)});
  // With only two leading columns, everything after them sits one place lower than in the edge
  // table: data row 2, write position 3, read positions 4 to 8.
  storeIntRows(content, modificationRows(data, leading));
}

void processNCELLMOD(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  storeCount(content, reader, "Number of cell based data modifications: ",
             static_cast<int>(content->getParent(ContentID::CELLMOD_INFO)->getLength()), write);
}

void processCLMODDAT_INFORMATION(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 bool const& write) {
  // Type, then write and read positions; the edge list {0, 4, ...} would be off by one here.
  copyInfoColumns(content, ContentID::CELLMOD_INFO, ContentID::NCELLMOD, {0, 3, 4, 5, 6, 7, 8}, write);
}

void processCLMODDAT_MATIDRGN_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  copyInfoColumns(content, ContentID::CELLMOD_INFO, ContentID::NCELLMOD, {1}, write);
}

void processCLMODDAT_CELLDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 2 is the SRC_DATA row index s.
  copyInfoColumns(content, ContentID::CELLMOD_INFO, ContentID::NCELLMOD, {2}, write);
}

}  // namespace setup
