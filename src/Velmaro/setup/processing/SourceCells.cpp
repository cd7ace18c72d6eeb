// Source cells: one element per pair of a cell and a source acting on it, split by family.
#include <algorithm>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// Rows of CLSOURCE_INFO whose source code belongs to the family, in pair order.
void familyPairs(api::IContent* const& content, DataParser::Family family, bool const& write) {
  if (!write) return;
  api::IContent* pairs = content->getParent(ContentID::CLSOURCE_INFO);
  // A row holds the pair number p, not the cell, so the other columns stay reachable through
  // CLSOURCE_INFO. If pairs 0, 1 and 2 are hydraulic, morphological and hydraulic, the hydraulic
  // list is {0, 2} and the morphological list {1}.
  std::vector<std::vector<int>> rows;
  for (unsigned int p = 0; p < pairs->getLength(); ++p)
    if (SourceParser::getFamily(pairs->getIntOfArray(p, 2)) == family) rows.push_back({static_cast<int>(p)});
  storeIntRows(content, rows);
}

// Element i := column `column` of the pair that element i of the family's list names.
void perSourceCell(api::IContent* const& content, ContentID familyList, unsigned int column, bool const& write) {
  if (!write) return;
  api::IContent* pairs = content->getParent(ContentID::CLSOURCE_INFO);
  api::IContent* list = content->getParent(familyList);
  // The result has the length and order of the family's list, so maps built from the same list can
  // be read side by side with one index i. With list {0, 2} and the cells 4, 4, 9 in column 0 of
  // the pairs, the result is 4, 9.
  content->allocate(list->getLength());
  for (unsigned int i = 0; i < list->getLength(); ++i)
    content->setIntInVector(i, pairs->getIntOfArray(static_cast<unsigned int>(list->getIntOfVector(i)), column));
}

}  // namespace

void processCLSOURCE_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  api::IContent* regions = content->getParent(ContentID::CLREGION_INFO);
  api::IContent* sources = content->getParent(ContentID::SRC_INFO);
  // Cells and sources are joined on the region number, which both tables hold in column 1 as a
  // position in MATIDREGION_NAMES. A cell whose region has two sources gives two rows, and one
  // whose region has none gives no row. For cell 7 in region 2 and sources 0 and 1 on regions 2
  // and 1, the one row is 7, 0 and the code of source 0. The columns are cell, source number and
  // source code, and the functions above and below depend on that order.
  std::vector<std::vector<int>> rows;
  for (unsigned int r = 0; r < regions->getLength(); ++r)
    for (unsigned int s = 0; s < sources->getLength(); ++s)
      if (sources->getIntOfArray(s, 1) == regions->getIntOfArray(r, 1))
        rows.push_back({regions->getIntOfArray(r, 0), static_cast<int>(s), sources->getIntOfArray(s, 0)});
  storeIntRows(content, rows);
}

void processCLHYDSRC_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  // The family is decided by the source code in column 2 of the pairs, so CLSOURCE_INFO has to be
  // filled first.
  familyPairs(content, DataParser::HYDRAULICS, write);
}

void processCLMORSRC_INFO(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  familyPairs(content, DataParser::MORPHOLOGY, write);
}

void processNCELLS_HYDSOURCE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                             bool const& write) {
  if (!write) return;
  // The number is the length of the family's list, so it counts pairs of cell and source and
  // matches the length of the maps below.
  storeCount(content, reader, "Number of hydraulic source cells: ",
             static_cast<int>(content->getParent(ContentID::CLHYDSRC_INFO)->getLength()), write);
}

void processNCELLS_MORSOURCE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                             bool const& write) {
  if (!write) return;
  storeCount(content, reader, "Number of morphology source cells: ",
             static_cast<int>(content->getParent(ContentID::CLMORSRC_INFO)->getLength()), write);
}

void processCLHYDSRC_SINK(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  // Column 2 is the whole source code, type and sink together, as SRC_INFO holds it in column 0.
  perSourceCell(content, ContentID::CLHYDSRC_INFO, 2, write);
}

void processCLHYDSRC_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 0 turns the position in the hydraulic list into the cell number of the mesh.
  perSourceCell(content, ContentID::CLHYDSRC_INFO, 0, write);
}

void processCLHYDSRC_CELLDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  // Column 1 is the source number, which is also the row of that source in SRC_DATA, since both
  // follow the order of SRC_NAMES.
  perSourceCell(content, ContentID::CLHYDSRC_INFO, 1, write);
}

void processCLMORSRC_SINK(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  // The three morphological maps use the same columns as the hydraulic ones, but index i runs over
  // CLMORSRC_INFO and must not be mixed with the hydraulic numbering.
  perSourceCell(content, ContentID::CLMORSRC_INFO, 2, write);
}

void processCLMORSRC_CELLSALL_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  perSourceCell(content, ContentID::CLMORSRC_INFO, 0, write);
}

void processCLMORSRC_CELLDATA_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  perSourceCell(content, ContentID::CLMORSRC_INFO, 1, write);
}

void processCLMORSRC_CELLSFIX_MAP(api::IContent* const& content, api::ICommandFileReader* const&, bool&,
                                  bool const& write) {
  if (!write) return;
  api::IContent* list = content->getParent(ContentID::CLMORSRC_INFO);
  api::IContent* cells = content->getParent(ContentID::CLMORSRC_CELLSALL_MAP);
  api::IContent* fixed = content->getParent(ContentID::CELLSFIXINFO);
  // The column is copied once, before the loop, and an empty content is not asked for it. The
  // position in this vector is the row number in CELLSFIXINFO.
  const std::vector<int> fixedCells = fixed->getLength() > 0 ? fixed->getColumnVectorOfInts(0) : std::vector<int>();
  content->allocate(list->getLength());
  for (unsigned int i = 0; i < list->getLength(); ++i) {
    // The search goes from the cell number to its row among the fixed-bed cells: with fixed cells
    // {3, 8, 12}, cell 8 gives 1. Index i fits both parents because CLMORSRC_CELLSALL_MAP has one
    // entry per element of CLMORSRC_INFO.
    const auto it = std::find(fixedCells.begin(), fixedCells.end(), cells->getIntOfVector(i));
    // Every cell of a fixed-bed region is a fixed-bed cell, so a morphological source cell is found.
    if (it != fixedCells.end()) content->setIntInVector(i, static_cast<int>(it - fixedCells.begin()));
  }
}

}  // namespace setup
