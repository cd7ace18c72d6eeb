// Series files named in the boundary and source items: their list, count, values and lengths.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// Every file key of a boundary item, whatever its type uses.
const std::vector<std::string> BOUNDARY_FILE_KEYS = {"weir_elevation_file", "discharge_file", "hqrelation_file",
                                                     "hqrelation2_file",    "wse_file",       "sediment_discharge_file",
                                                     "wse_up_file"};

// Appends the new file names of the array's items, item by item, each item's keys in order.
void collect(api::ICommandFileReader* const& reader, const std::string& path, const std::vector<std::string>& keys,
             std::vector<std::string>& files) {
  const int n = reader->getOptionalArrayLength(path);
  for (int i = 0; i < n; ++i)
    for (const auto& key : keys) {
      const std::string name = reader->getOptionalStringFromArray(path, i, key, "");
      // files is shared by successive calls, so a name is dropped if any earlier item or array
      // already gave it, and its first occurrence fixes its position. If item 0 names q.txt and
      // h.txt and item 1 names q.txt again, the list stays q.txt, h.txt.
      if (!name.empty() && std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    }
}

}  // namespace

// The position of a file in the result is its series number, used as the row in SERIES_DATA and
// SERIES_LENGTH. Changing the order of roots, classes or keys renumbers the series. Boundaries
// come before sources.
std::vector<std::string> seriesFileNames(api::ICommandFileReader* const& reader) {
  std::vector<std::string> files;
  for (const auto& root : BoundaryParser::ROOT)
    for (const auto& c : BoundaryParser::CLASSLIST) collect(reader, root.second + c, BOUNDARY_FILE_KEYS, files);
  for (const auto& root : SourceParser::ROOT) collect(reader, root.second, {"data_file"}, files);
  return files;
}

void processCOLLECTSERIES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                          bool const& write) {
  if (!write) return;
  // The list is stored once, and the later steps read it from COLLECTSERIES, so that they agree on
  // the numbering.
  const std::vector<std::string> files = seriesFileNames(reader);
  content->allocate(static_cast<unsigned int>(files.size()));
  for (unsigned int k = 0; k < files.size(); ++k) content->setStringInVector(k, files[k]);
}

void processNSERIES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  storeCount(content, reader,
             "Number of Series files: ", static_cast<int>(content->getParent(ContentID::COLLECTSERIES)->getLength()),
             write);
}

void processSERIES_DATA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  const int n = content->getParent(ContentID::NSERIES)->getIntScalar();
  api::IContent* files = content->getParent(ContentID::COLLECTSERIES);
  content->allocate(static_cast<unsigned int>(n));
  for (unsigned int i = 0; i < static_cast<unsigned int>(n); ++i) {
    const std::string file = files->getStringOfVector(i);
    std::vector<std::size_t> lines;
    // The values arrive flat as key, value, key, value, and lines holds the source line of each
    // value so that the checks below can name it.
    const std::vector<double> v = parseKeyValueData(file, &lines);
    // A row of exactly the maximum length is fine: the lengths stop at the row's end.
    TORREX_CHECK(v.size() <= content->getSize(), "too many series data points in <", file, "> (more than ",
                 content->getSize(), " values, from line ", lines[std::min<std::size_t>(v.size(), content->getSize())],
                 " on)");
    // The simulation interpolates between pairs over ascending keys.
    TORREX_CHECK(v.size() % 2 == 0, "odd number of values (", v.size(), ") in series file <", file,
                 ">, the last one on line ", lines.empty() ? 0 : lines.back());
    // Even positions hold the keys, so each key is compared with the one two places before. Equal
    // keys are refused too, since interpolating between them would divide by zero: with 0 5 10 7
    // 10 9 the check fails at k = 4, where 10 is not above 10.
    for (std::size_t k = 2; k < v.size(); k += 2)
      TORREX_CHECK(v[k] > v[k - 2], "keys do not ascend in series file <", file, "> on line ", lines[k]);
    double* row = content->getRowOfDoubles(i);
    std::copy(v.begin(), v.end(), row);
    // The rest of the row is marked because processSERIES_LENGTH finds the end of the data by the
    // first UNSET_VALUE. Without the fill it could count leftover entries.
    std::fill(row + v.size(), row + content->getSize(), UNSET_VALUE);
  }
}

void processSERIES_LENGTH(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  const int n = content->getParent(ContentID::NSERIES)->getIntScalar();
  api::IContent* data = content->getParent(ContentID::SERIES_DATA);
  content->allocate(static_cast<unsigned int>(n));
  for (unsigned int i = 0; i < static_cast<unsigned int>(n); ++i) {
    const double* row = data->getConstRowOfDoubles(i);
    // The count is of single values, not pairs, so three pairs give 6. The width is tested before
    // the entry is read, which stops a completely filled row at its end. A row with no data gives
    // 0.
    int count = 0;
    while (static_cast<unsigned int>(count) < data->getSize() && row[count] != UNSET_VALUE) ++count;
    content->setIntInVector(i, count);
  }
}

}  // namespace setup
