// Boundary and source items of the command file: their vocabulary, parsers and data rows.
// The tables live in this one unit so that they are built in the order written here.
#include "Kessil/setup/parser/DataParser.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "Kessil/setup/parser/DataRow.h"
#include "api/Codes.h"
#include "frame/BaseException.h"
#include "frame/Check.h"

namespace setup {

namespace {

// Command-file words of the shared code tables, as the parsers look them up.
template <std::size_t N>
std::map<std::string, std::int32_t> wordMap(const model::WordCode (&table)[N]) {
  std::map<std::string, std::int32_t> map;
  // emplace keeps the first entry when a word occurs twice in the table, so a later duplicate is
  // ignored without an error.
  for (const model::WordCode& entry : table) map.emplace(entry.word, entry.code);
  return map;
}
// Taking the array by reference lets the compiler deduce its length N, so a code added to a shared
// table is picked up here without a separate count.
template <std::size_t N>
std::vector<std::int32_t> codeList(const std::int32_t (&table)[N]) {
  return std::vector<std::int32_t>(table, table + N);
}

// The static tables of BoundaryParser and SourceParser further down are filled from these
// constants while the program starts, so these definitions have to stay above them.
const std::map<std::string, std::int32_t> BC_HYD_CLASS = wordMap(model::hydbc::CLASSES);
const std::map<std::string, std::int32_t> BC_MOR_CLASS = wordMap(model::morbc::CLASSES);
const std::map<std::string, std::int32_t> BC_HYD_TYPE = wordMap(model::hydbc::TYPES);
const std::map<std::string, std::int32_t> BC_MOR_TYPE = wordMap(model::morbc::TYPES);
const std::vector<std::int32_t> BC_HYD_VALID = codeList(model::hydbc::VALID);
const std::vector<std::int32_t> BC_MOR_VALID = codeList(model::morbc::VALID);

const std::map<std::string, std::int32_t> SRC_HYD_TYPE = wordMap(model::source::HYD_TYPES);
const std::map<std::string, std::int32_t> SRC_MOR_TYPE = wordMap(model::source::MOR_TYPES);
const std::map<std::string, std::int32_t> SRC_SINK = wordMap(model::source::SINKS);
const std::vector<std::int32_t> SRC_HYD_VALID = codeList(model::source::HYD_VALID);
const std::vector<std::int32_t> SRC_MOR_VALID = codeList(model::source::MOR_VALID);

bool contains(const std::vector<std::int32_t>& list, std::int32_t code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// base + factor x offset when both names are in their tables and the code is valid, else -1.
std::int32_t codeOf(const std::map<std::string, std::int32_t>& bases, const std::string& base,
                    const std::map<std::string, std::int32_t>& offsets, const std::string& offset, int factor,
                    const std::vector<std::int32_t>& valid) {
  const auto b = bases.find(base);
  const auto o = offsets.find(offset);
  // An unknown word and a pair that is not allowed both end as -1; nothing is thrown, so the
  // result has to be tested to tell a bad item from a good one.
  if (b == bases.end() || o == offsets.end()) return -1;
  // With a base code of 2, an offset code of 3 and a factor of 10 the sum is 32, which is returned
  // only if the valid list holds 32. The sum alone does not show which pair made it, so the tables
  // and the factor must keep the sums of different valid pairs apart.
  const std::int32_t code = b->second + factor * o->second;
  return contains(valid, code) ? code : -1;
}

}  // namespace

// ---- DataParser ---------------------------------------------------------------------------

const std::map<DataParser::Family, std::string> DataParser::FAMILY = {{DataParser::HYDRAULICS, "hydraulics"},
                                                                      {DataParser::MORPHOLOGY, "morphology"},
                                                                      {DataParser::SUSPENSION, "suspension"},
                                                                      {DataParser::TEMPERATURE, "temperature"}};

DataParser::DataParser(const std::map<Family, std::string>& roots, api::ICommandFileReader* reader)
    : roots(roots), reader(reader) {}

DataParser::~DataParser() = default;

std::string DataParser::getPath() { return getRoot(); }

// at() throws std::out_of_range for a family without a root; the ROOT tables below have entries
// for hydraulics and morphology only, although FAMILY also knows suspension and temperature.
std::string DataParser::getRoot() { return roots.at(family); }

// Reads from the array element that family and index select, so both must be set before the first
// tag is asked for; init keeps that order.
std::string DataParser::getStringTag(const std::string& tag, const std::string& def) {
  return reader->getOptionalStringFromArray(getPath(), index, tag, def);
}

double DataParser::getNumericTag(const std::string& tag, const double& def) {
  return reader->getOptionalDoubleFromArray(getPath(), index, tag, def);
}

void DataParser::setName(const std::string& key) { name = key; }
std::string DataParser::getNameID() { return name; }
DataParser::Family DataParser::getFamily() { return family; }
int DataParser::getIndex() { return index; }
int DataParser::getIdentifier() { return identifier; }

// Brackets and slashes all separate, and empty pieces are dropped: "hydraulics/STANDARD[2]" gives
// "hydraulics", "STANDARD" and "2", and "]/" in the middle of a key adds no empty token that would
// shift the positions init relies on.
std::vector<std::string> DataParser::splitKey(const std::string& key) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : key) {
    if (c == '[' || c == ']' || c == '/') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  // A key that does not end in a separator still has its last token pending here.
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// The comparison is exact, including case, and a word that is not in FAMILY leaves the family as
// it was.
void DataParser::familyFromToken(const std::string& token) {
  for (const auto& f : FAMILY)
    if (f.second == token) family = f.first;
}

// std::stoi throws std::invalid_argument when the token does not start with a number and
// std::out_of_range when the number does not fit an int.
int DataParser::indexFromToken(const std::string& token) { return std::stoi(token); }

// ---- BoundaryParser -----------------------------------------------------------------------

const std::vector<std::string> BoundaryParser::CLASSLIST = {"STANDARD", "INTERNAL", "LINKED"};
const FamilyTable BoundaryParser::CLASS = {{DataParser::HYDRAULICS, BC_HYD_CLASS},
                                           {DataParser::MORPHOLOGY, BC_MOR_CLASS}};
const FamilyTable BoundaryParser::TYPE = {{DataParser::HYDRAULICS, BC_HYD_TYPE}, {DataParser::MORPHOLOGY, BC_MOR_TYPE}};
const FamilyCodes BoundaryParser::VALID = {{DataParser::HYDRAULICS, BC_HYD_VALID},
                                           {DataParser::MORPHOLOGY, BC_MOR_VALID}};
const std::map<DataParser::Family, std::string> BoundaryParser::ROOT = {
    {DataParser::HYDRAULICS, "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/BOUNDARY/"},
    {DataParser::MORPHOLOGY, "SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/BEDLOAD/BOUNDARY/"}};

BoundaryParser::BoundaryParser(api::ICommandFileReader* reader) : DataParser(ROOT, reader) {}

BoundaryParser::BoundaryParser(api::ICommandFileReader* reader, const std::string& key) : DataParser(ROOT, reader) {
  init(key);
}

// The key has the form family/class[index], for example "morphology/STANDARD[0]". A key with fewer
// than three parts makes tokens.at throw std::out_of_range. Family, class and index are stored
// before the type is read, because they say where in the command file the item stands.
void BoundaryParser::init(const std::string& key) {
  setName(key);
  const std::vector<std::string> tokens = splitKey(key);
  familyFromToken(tokens.at(0));
  className = tokens.at(1);
  index = indexFromToken(tokens.at(2));
  const std::string type = getStringTag("type", "");

  // The class gives the base and the type is added in multiples of BOUNDARY_TYPE_STEP. A type that
  // exists but is not allowed in this class yields -1, the same as an unknown word.
  identifier = codeOf(CLASS.at(family), className, TYPE.at(family), type, model::BOUNDARY_TYPE_STEP, VALID.at(family));
}

// The roots end in a slash, so the class name can be appended directly: hydraulics with STANDARD
// gives "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/BOUNDARY/STANDARD".
std::string BoundaryParser::getPath() { return roots.at(family) + className; }

std::string BoundaryParser::getClass() { return className; }

// Looks at the word alone within the current family; whether the type may be combined with the
// class is decided by the VALID list in init.
bool BoundaryParser::isValidType(const std::string& type) { return TYPE.at(family).count(type) > 0; }

// ---- SourceParser -------------------------------------------------------------------------

const FamilyTable SourceParser::TYPE = {{DataParser::HYDRAULICS, SRC_HYD_TYPE}, {DataParser::MORPHOLOGY, SRC_MOR_TYPE}};
// Both families share one set of sink words; differences in what they allow come from their VALID
// lists.
const FamilyTable SourceParser::SINK = {{DataParser::HYDRAULICS, SRC_SINK}, {DataParser::MORPHOLOGY, SRC_SINK}};
const FamilyCodes SourceParser::VALID = {{DataParser::HYDRAULICS, SRC_HYD_VALID},
                                         {DataParser::MORPHOLOGY, SRC_MOR_VALID}};
const std::map<DataParser::Family, std::string> SourceParser::ROOT = {
    {DataParser::HYDRAULICS, "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/SOURCE/"},
    {DataParser::MORPHOLOGY, "SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/SOURCE/"}};
// The schema's default: a file that passes validation without "sink" must not fail here.
const std::string SourceParser::DEFAULT_SINK = "exact";

SourceParser::SourceParser(api::ICommandFileReader* reader) : DataParser(ROOT, reader) {}

SourceParser::SourceParser(api::ICommandFileReader* reader, const std::string& key) : DataParser(ROOT, reader) {
  init(key);
}

// A source key has no class level, so the index is the second token here: "hydraulics[1]" gives
// "hydraulics" and "1".
void SourceParser::init(const std::string& key) {
  setName(key);
  const std::vector<std::string> tokens = splitKey(key);
  familyFromToken(tokens.at(0));
  index = indexFromToken(tokens.at(1));
  const std::string type = getStringTag("type", "");
  const std::string sink = getSink();

  // With factor 1 the sink code is added directly to the type code: type 20 and sink 1 would give
  // 21. Type codes therefore need gaps wider than the range of the sink codes, or two pairs would
  // share an identifier.
  identifier = codeOf(TYPE.at(family), type, SINK.at(family), sink, 1, VALID.at(family));
}

bool SourceParser::isValidType(const std::string& type) { return TYPE.at(family).count(type) > 0; }

bool SourceParser::isValidSink(const std::string& sink) { return SINK.at(family).count(sink) > 0; }

std::string SourceParser::getSink() { return getStringTag("sink", DEFAULT_SINK); }

bool SourceParser::isMorphology(const std::int32_t& code) { return contains(SRC_MOR_VALID, code); }

// Every code outside the hydraulic list counts as morphology, even one that neither list holds;
// isMorphology returns false for such a code, so the two can disagree on it.
DataParser::Family SourceParser::getFamily(const std::int32_t& code) {
  return contains(SRC_HYD_VALID, code) ? HYDRAULICS : MORPHOLOGY;
}

// ---- DataComposer -------------------------------------------------------------------------

DataComposer::DataComposer(api::ICommandFileReader*, DataParser* parser) : parser(parser) {}

DataComposer::~DataComposer() = default;

// Has to come before the first entry of a row. It resets both counters, so one composer can fill
// several rows in turn; the capacity counts doubles and includes the end mark.
void DataComposer::start(double* r, unsigned int cap) {
  row = r;
  capacity = cap;
  position = 0;
  entries = 0;
}

void DataComposer::stop() {
  TORREX_CHECK(static_cast<unsigned int>(position) < capacity, "data row of <", parser->getNameID(), "> exceeds its ",
               capacity, " values");
  // The negative value is the end mark that DataReader::done looks for, which is why a row without
  // stop() has no defined end.
  row[position] = -1.0;
}

// The strict comparison keeps one value free for the end mark. With a capacity of 6, a constant (2
// values) and a series (3 values) reach position 5 and still fit, while a further constant would
// need 7 and is refused before anything is written.
void DataComposer::append(std::initializer_list<double> values) {
  TORREX_CHECK(static_cast<std::size_t>(position) + values.size() < capacity, "data row of <", parser->getNameID(),
               "> exceeds its ", capacity, " values");
  for (double v : values) row[position++] = v;
  // Counts entries rather than values, as at() compares it with a slot number.
  ++entries;
}

// Slots count entries from zero, so at(2) passes only after exactly two entries have been
// appended. Returning the composer lets the add call follow directly, which ties each entry to the
// slot its reader expects.
DataComposer& DataComposer::at(int slot) {
  TORREX_CHECK(entries == slot, "the next entry of the data row of <", parser->getNameID(), "> fills slot ", entries,
               ", not ", slot);
  return *this;
}

// The caller supplies the closing bracket, so that one text can name alternatives, as
// addConstantOrSeries does. It always throws, so the code after a call can rely on the tag being
// there.
void DataComposer::missingTag(const std::string& text) {
  std::cerr << " -> missing tag <" << text << " in " << parser->getNameID() << std::endl;
  throw BaseException();
}

void DataComposer::addConstant(const std::string& tag) {
  const double value = parser->getNumericTag(tag, UNSET_VALUE);
  // UNSET_VALUE stands for an absent tag, so a file that gives exactly this number is treated as
  // if the tag were missing.
  if (value == UNSET_VALUE) missingTag(tag + ">");
  append({CONSTANT_ENTRY, value});
}

void DataComposer::addOptionalConstant(const std::string& tag, const double& def) {
  const double value = parser->getNumericTag(tag, def);
  // The test compares values, so a tag that is present and equals the default is reported in the
  // same way as an absent one.
  if (value == def)
    std::cout << " -> default value for tag <" << tag << "> in <" << parser->getNameID() << "> : " << def << std::endl;
  append({CONSTANT_ENTRY, value});
}

void DataComposer::addBoolean(const std::string& tag) {
  const std::string text = parser->getStringTag(tag, "");
  if (text.empty()) missingTag(tag + ">");
  // Only the exact text "true" gives 1; any other text gives 0. The entry is an ordinary constant,
  // so a reader finds it with checkConstant.
  append({CONSTANT_ENTRY, text == "true" ? 1.0 : 0.0});
}

void DataComposer::addOptionalBoolean(const std::string& tag, const std::string& def) {
  const std::string text = parser->getStringTag(tag, def);
  if (text == def)
    std::cout << " -> default value for tag <" << tag << "> in <" << parser->getNameID() << "> : " << def << std::endl;
  append({CONSTANT_ENTRY, text == "true" ? 1.0 : 0.0});
}

void DataComposer::appendSeries(const std::string& file, const std::vector<std::string>& seriesFiles, const int& key) {
  const auto it = std::find(seriesFiles.begin(), seriesFiles.end(), file);
  const int iSeries = it == seriesFiles.end() ? -1 : static_cast<int>(it - seriesFiles.begin());
  TORREX_CHECK(iSeries >= 0, "series file <", file, "> not in Series files.");
  // A row holds only numbers, so the file is stored as its position in seriesFiles: the second
  // file with key 3 gives the values SERIES_ENTRY, 1, 3. The list must keep its order for as long
  // as the row is in use.
  append({SERIES_ENTRY, static_cast<double>(iSeries), static_cast<double>(key)});
}

void DataComposer::addSeries(const std::string& fileTag, const std::vector<std::string>& seriesFiles, const int& key) {
  const std::string file = parser->getStringTag(fileTag, "");
  if (file.empty()) missingTag(fileTag + ">");
  appendSeries(file, seriesFiles, key);
}

void DataComposer::addConstantOrSeries(const std::string& valueTag, const std::string& fileTag,
                                       const std::vector<std::string>& seriesFiles, const int& key) {
  const std::string file = parser->getStringTag(fileTag, "");
  const double value = parser->getNumericTag(valueTag, UNSET_VALUE);
  // A constant takes precedence: when both tags are given, the series file is ignored without a
  // message.
  if (value != UNSET_VALUE) {
    append({CONSTANT_ENTRY, value});
  } else if (!file.empty()) {
    appendSeries(file, seriesFiles, key);
  } else {
    missingTag(valueTag + "> or <" + valueTag + "_file>");
  }
}

// Unused positions are filled with zeros so that the entry always has seven values, the length
// DataReader::check steps over. Positions {2, 5} become 2, 5, 0, 0, 0; a filler looks the same as
// a real position 0, so the type has to tell how many count.
void DataComposer::addModification(const int& type, std::initializer_list<int> readPositions) {
  TORREX_CHECK(readPositions.size() <= 5, "a modification reads at most five positions");
  double p[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  std::size_t k = 0;
  for (int r : readPositions) p[k++] = r;
  append({MODIFICATION_ENTRY, static_cast<double>(type), p[0], p[1], p[2], p[3], p[4]});
}

// ---- DataReader ---------------------------------------------------------------------------

DataReader::DataReader(const double* row) : row(row) {}

DataReader::~DataReader() = default;

// Meaningful only at the start of an entry, where check leaves the position; the entry kinds must
// therefore never be negative.
bool DataReader::done() { return row[position] < 0.0; }

// Steps over the current entry whether or not it is of the wanted kind, and returns where it
// began, or -1 for another kind. On a series at position 0, checkConstant returns -1 and moves to
// position 3, so a second check would examine the next entry. The lengths must match what
// DataComposer appends.
int DataReader::check(const int& kind) {
  const double tag = row[position];
  int length = 0;
  if (tag == CONSTANT_ENTRY) {
    length = 2;
  } else if (tag == SERIES_ENTRY) {
    length = 3;
  } else if (tag == MODIFICATION_ENTRY) {
    length = 7;
  } else {
    // The end mark is no entry kind either, so done() has to be asked before each check.
    TORREX_FAIL("unknown entry <", tag, "> at position ", position, " of a data row");
  }
  const int at = position;
  position += length;
  return tag == kind ? at : -1;
}

// The result is the position of the entry's tag; the constant itself stands one place after it.
int DataReader::checkConstant() { return check(CONSTANT_ENTRY); }
int DataReader::checkInterpolation() { return check(SERIES_ENTRY); }
int DataReader::checkModification() { return check(MODIFICATION_ENTRY); }

}  // namespace setup
