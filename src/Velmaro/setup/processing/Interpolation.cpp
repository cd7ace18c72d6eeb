// Interpolation requests of the boundary (EdInterp) and source (ClInterp) data rows.
#include <vector>

#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Turns the series entries in the boundary and source data rows into integer tables, one for edges
// and one for cells, with a row per entry. The counts are the lengths of these tables, and the map
// contents are single columns or column pairs copied out of them. The column numbers passed to
// copyInfoColumns therefore have to follow the order in which the two INFO functions build their
// rows.
void processEDGEINTERPOL_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              bool const& write) {
  if (!write) return;
  api::IContent* data = content->getParent(ContentID::BC_DATA);
  api::IContent* info = content->getParent(ContentID::BC_INFO);
  std::vector<std::vector<int>> rows;
  for (const RowEntry& e : entriesOfKind(data, SERIES_ENTRY)) {
    const double* row = data->getConstRowOfDoubles(e.row);
    // Columns are the two values behind the entry's position, column 1 of BC_INFO, the data row
    // and the entry. For e.row = 4, e.position = 6, e.entry = 2, row[7] = 3, row[8] = 1 and 5 in
    // BC_INFO, the result is {3, 1, 5, 4, 2}.
    rows.push_back({static_cast<int>(row[e.position + 1]), static_cast<int>(row[e.position + 2]),
                    info->getIntOfArray(e.row, 1), static_cast<int>(e.row), e.entry});
  }
  storeIntRows(content, rows);
}

void processNEDGEINTERPOLATION(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                               bool const& write) {
  if (!write) return;
  // The count is taken from the finished table rather than from a second scan, so the two agree.
  storeCount(content, reader, "Number of BC interpolations: ",
             static_cast<int>(content->getParent(ContentID::EDGEINTERPOL_INFO)->getLength()), write);
}

void processEDINTERP_KEYPOSITION(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 bool const& write) {
  // Pairs the second value behind the entry's position with the entry itself: {1, 2} for the row
  // {3, 1, 5, 4, 2}.
  copyInfoColumns(content, ContentID::EDGEINTERPOL_INFO, ContentID::NEDGEINTERPOLATION, {1, 4}, write);
}

void processEDINTERP_INSERIES_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  copyInfoColumns(content, ContentID::EDGEINTERPOL_INFO, ContentID::NEDGEINTERPOLATION, {0}, write);
}

void processEDINTERP_NODESTRG_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  copyInfoColumns(content, ContentID::EDGEINTERPOL_INFO, ContentID::NEDGEINTERPOLATION, {2}, write);
}

void processEDINTERP_EDGEDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 3 is the row in BC_DATA, which leads back from an interpolation to the data it belongs
  // to.
  copyInfoColumns(content, ContentID::EDGEINTERPOL_INFO, ContentID::NEDGEINTERPOLATION, {3}, write);
}

void processCELLINTERPOL_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                              bool const& write) {
  if (!write) return;
  api::IContent* data = content->getParent(ContentID::SRC_DATA);
  std::vector<std::vector<int>> rows;
  for (const RowEntry& e : entriesOfKind(data, SERIES_ENTRY)) {
    const double* row = data->getConstRowOfDoubles(e.row);
    // There is no BC_INFO column here, so the data row moves up to column 2 and the entry to
    // column 3. Inserting a column would shift the numbers used by the cell maps below.
    rows.push_back({static_cast<int>(row[e.position + 1]), static_cast<int>(row[e.position + 2]),
                    static_cast<int>(e.row), e.entry});
  }
  storeIntRows(content, rows);
}

void processNCELLINTERPOLATION(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                               bool const& write) {
  if (!write) return;
  storeCount(content, reader, "Number of SRC interpolations: ",
             static_cast<int>(content->getParent(ContentID::CELLINTERPOL_INFO)->getLength()), write);
}

void processCLINTERP_KEYPOSITION(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                 bool const& write) {
  // The entry is column 3 here, not 4 as in the edge table.
  copyInfoColumns(content, ContentID::CELLINTERPOL_INFO, ContentID::NCELLINTERPOLATION, {1, 3}, write);
}

void processCLINTERP_INSERIES_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  copyInfoColumns(content, ContentID::CELLINTERPOL_INFO, ContentID::NCELLINTERPOLATION, {0}, write);
}

void processCLINTERP_CELLDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 2 is the row in SRC_DATA; the edge table keeps its data row in column 3.
  copyInfoColumns(content, ContentID::CELLINTERPOL_INFO, ContentID::NCELLINTERPOLATION, {2}, write);
}

}  // namespace setup
