#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "api/Codes.h"
#include "api/ICommandFileReader.h"

namespace setup {

// Stands for "no value" throughout the setup contents.
constexpr double UNSET_VALUE = model::UNSET_VALUE;

// Values of a boundary or source data row; no composition needs more than 27 of them.
constexpr unsigned int DATA_ROW_SIZE = 50;

// Entry kinds of a data row, the first value of each entry.
enum DataEntryKind : int { CONSTANT_ENTRY = 0, SERIES_ENTRY = 1, MODIFICATION_ENTRY = 2 };

// Interpolation keys: series over time, and stage-discharge relations keyed by the mean
// water surface of the nodestring.
constexpr int SERIES_KEY_TIME = model::interpolation::TIME;
constexpr int SERIES_KEY_HQ = model::interpolation::MEAN_SURFACE;

// Writes one item's data row entry by entry while reading its tags through the parser:
// constant (0, value), series (1, series index, key), modification (2, type, five read
// positions), closed by -1.
class DataComposer {
 public:
  DataComposer(api::ICommandFileReader* reader, DataParser* parser);
  virtual ~DataComposer();

  void start(double* row, unsigned int capacity = DATA_ROW_SIZE);
  void stop();
  void addConstant(const std::string& tag);
  void addOptionalConstant(const std::string& tag, const double& def);
  void addBoolean(const std::string& tag);
  void addOptionalBoolean(const std::string& tag, const std::string& def);
  void addSeries(const std::string& fileTag, const std::vector<std::string>& seriesFiles, const int& key);
  void addConstantOrSeries(const std::string& valueTag, const std::string& fileTag,
                           const std::vector<std::string>& seriesFiles, const int& key);
  void addModification(const int& type, std::initializer_list<int> readPositions = {});
  // Names the slot the next entry fills (entry j fills slot j of the row's values), so that
  // a composition places the values its kernels read by their names.
  DataComposer& at(int slot);

 private:
  void append(std::initializer_list<double> values);
  void appendSeries(const std::string& file, const std::vector<std::string>& seriesFiles, const int& key);
  [[noreturn]] void missingTag(const std::string& text);

  DataParser* parser;
  double* row = nullptr;
  int position = 0;
  int entries = 0;
  unsigned int capacity = 0;
};

// Walks a finished data row entry by entry. Each check returns the position of the entry's
// kind tag when the entry is of the asked kind (its data follow), else -1; either way it
// moves past the entry.
class DataReader {
 public:
  explicit DataReader(const double* row);
  virtual ~DataReader();

  bool done();
  int checkConstant();
  int checkInterpolation();
  int checkModification();
  int check(const int& kind);

 private:
  const double* row;
  int position = 0;
};

// What a token of an input text file (a series or mesh file) reads as.
enum class NumberText { DECIMAL, NOT_A_NUMBER, NOT_DECIMAL, NOT_FINITE, OUT_OF_RANGE };

// Reads a whole token as a decimal number: an optional sign, digits with an optional point
// and fraction (".5" and "5." too), an optional exponent. Hexadecimal numbers, digit
// separators and trailing units ("0x10", "1_000", "3.5kg") are refused rather than read in
// part, and so are the spellings of infinity and NaN. A value nearer to 0 than the smallest
// normal double reads as 0: that double is the unset marker of the setup file, a value so
// small is 0 for every quantity a mesh or series holds, and the single-precision builds
// read it as 0 anyway.
NumberText readDecimal(const std::string& token, double& value);

// Removes every comment from `marker` up to (not including) the next line feed.
void removeComments(std::string& text, const std::string& marker);

// Reads the numbers of a series text file in file order. Separators are ';', ':', ',',
// blank, tab, carriage return and line feed; "#" starts a comment. When `lines` is given it
// receives the line (from 1) of every number. A file that cannot be opened, or a token
// that is no number, ends the run with a message naming the file (and the line).
std::vector<double> parseKeyValueData(const std::string& fileName, std::vector<std::size_t>* lines = nullptr);

}  // namespace setup
