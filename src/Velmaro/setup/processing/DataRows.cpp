// Steps shared by the boundary, source, interpolation and modification contents.
#include "Velmaro/setup/processing/DataRows.h"

#include <algorithm>
#include <iostream>

#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/Constants.h"

namespace setup {

bool isListed(const std::vector<std::string>& list, const std::string& name) { return positionOf(list, name) >= 0; }

int positionOf(const std::vector<std::string>& list, const std::string& name) {
  // The first match counts, so a name listed twice yields its lower position.
  const auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::vector<std::string> seriesFileList(api::IContent* const& content) {
  // Returns a copy, so callers can keep or change the list without touching the content.
  return *content->getParent(ContentID::COLLECTSERIES)->getVectorOfStrings();
}

void storeCount(api::IContent* const& content, api::ICommandFileReader* const& reader, const std::string& label, int n,
                bool const& write) {
  // Printed whether or not the content is written; only the store depends on write.
  std::cout << " -> " << label << n << std::endl;
  processScalarConstantInt(content, reader, "", n, write);
}

void reportInvalidItem(const std::string& heading, const std::string& key, const std::vector<std::string>& errors) {
  // Only prints: stopping or marking the setup invalid is left to the caller.
  std::cerr << " -> " << heading << std::endl;
  std::cerr << " -> " << key << std::endl;
  for (const auto& e : errors) std::cerr << " -> " << e << std::endl;
}

void constantValueTable(api::IContent* const& content, ContentID countContent, ContentID dataRows, bool const& write) {
  if (!write) return;
  const int rows = content->getParent(countContent)->getIntScalar();
  api::IContent* data = content->getParent(dataRows);
  const unsigned int w = content->getSize();
  content->allocate(static_cast<unsigned int>(rows));
  for (unsigned int r = 0; r < static_cast<unsigned int>(rows); ++r) {
    const double* row = data->getConstRowOfDoubles(r);
    DataReader reader(row);
    unsigned int j = 0;
    // checkConstant is the call that moves the reader on, so it must run once per entry. The value
    // follows its kind tag, hence p + 1. In a table four wide, a row with the constant 2.5 and
    // then a series becomes 2.5 and three unset markers.
    for (; !reader.done(); ++j) {
      const int p = reader.checkConstant();
      content->setDoubleInArray(r, j, p >= 0 ? row[p + 1] : UNSET_VALUE);
    }
    for (; j < w; ++j) content->setDoubleInArray(r, j, UNSET_VALUE);
  }
}

std::vector<RowEntry> entriesOfKind(api::IContent* const& dataRows, int kind) {
  std::vector<RowEntry> found;
  for (unsigned int r = 0; r < dataRows->getLength(); ++r) {
    DataReader reader(dataRows->getConstRowOfDoubles(r));
    // The entry index counts entries of all kinds, not just the matches: if the first and third
    // entries match, the results carry 0 and 2.
    for (int entry = 0; !reader.done(); ++entry) {
      const int p = reader.check(kind);
      if (p >= 0) found.push_back({r, entry, p});
    }
  }
  return found;
}

void storeIntRows(api::IContent* const& content, const std::vector<std::vector<int>>& rows) {
  // Rows may differ in length; columns past a short row's end are not written. An empty list
  // allocates zero rows.
  content->allocate(static_cast<unsigned int>(rows.size()));
  for (unsigned int r = 0; r < rows.size(); ++r)
    for (unsigned int c = 0; c < rows[r].size(); ++c) content->setIntInArray(r, c, rows[r][c]);
}

void copyInfoColumns(api::IContent* const& content, ContentID infoContent, ContentID countContent,
                     const std::vector<unsigned int>& columns, bool const& write) {
  if (!write) return;
  api::IContent* info = content->getParent(infoContent);
  // The row count comes from the count content, so the info content must have at least that many
  // rows.
  const int n = content->getParent(countContent)->getIntScalar();
  content->allocate(static_cast<unsigned int>(n));
  for (unsigned int r = 0; r < static_cast<unsigned int>(n); ++r)
    for (unsigned int c = 0; c < columns.size(); ++c) content->setIntInArray(r, c, info->getIntOfArray(r, columns[c]));
}

}  // namespace setup
