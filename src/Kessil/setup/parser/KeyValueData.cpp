// Series text files: free-form numbers, key/value pairs in practice, with "#" comments.
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataRow.h"
#include "frame/BaseException.h"
#include "frame/Check.h"

namespace setup {

namespace {
const char* const SEPARATORS = ";:, \t\r\n";

// Moves `at` past a run of digits; true when there was one.
bool digits(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start;
}

// [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits], and nothing else.
bool isDecimal(const std::string& text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool mantissa = digits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa = digits(text, at) || mantissa;
  }
  if (!mantissa) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits(text, at)) return false;
  }
  return at == text.size();
}

// The message's words for a token that is no decimal number.
const char* refusal(NumberText kind) {
  switch (kind) {
    case NumberText::NOT_A_NUMBER:
      return "non-numeric value <";
    case NumberText::NOT_DECIMAL:
      return "non-decimal value <";
    case NumberText::NOT_FINITE:
      return "non-finite value <";
    default:
      return "value out of range <";
  }
}

}  // namespace

NumberText readDecimal(const std::string& token, double& value) {
  char* stop = nullptr;
  value = std::strtod(token.c_str(), &stop);
  if (!isDecimal(token)) {
    if (stop == token.c_str()) return NumberText::NOT_A_NUMBER;
    const bool whole = *stop == '\0';
    return whole && !std::isfinite(value) ? NumberText::NOT_FINITE : NumberText::NOT_DECIMAL;
  }
  if (std::isinf(value)) return NumberText::OUT_OF_RANGE;
  if (std::fabs(value) <= DBL_MIN) value = 0.0;
  return NumberText::DECIMAL;
}

void removeComments(std::string& text, const std::string& marker) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
    const std::size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
}

std::vector<double> parseKeyValueData(const std::string& fileName, std::vector<std::size_t>* lines) {
  const std::string notAFile = torrex::notAFile(fileName);
  if (!notAFile.empty()) {
    std::cerr << " -> unable to read file <" << fileName << ">: " << notAFile << std::endl;
    throw BaseException();
  }
  // Opened as named, relative to the working directory; the name never reaches a shell.
  std::ifstream in(fileName);
  if (!in) {
    std::cerr << " -> unable to read file <" << fileName << ">: cannot open it"
              << torrex::workingDirectoryNote(fileName) << std::endl;
    throw BaseException();
  }
  std::vector<double> values;
  if (lines) lines->clear();
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    line += '\n';
    removeComments(line, "#");
    for (std::size_t begin = line.find_first_not_of(SEPARATORS); begin != std::string::npos;) {
      const std::size_t end = line.find_first_of(SEPARATORS, begin);
      const std::string token = line.substr(begin, end - begin);
      double v = 0.0;
      const NumberText kind = readDecimal(token, v);
      if (kind != NumberText::DECIMAL) {
        const char* hint =
            kind == NumberText::NOT_DECIMAL ? ": values are decimal numbers such as 3600, -0.25 or 1.5e3" : "";
        std::cerr << " -> " << refusal(kind) << torrex::quoted(token) << "> in series file <" << fileName
                  << "> on line " << number << hint << std::endl;
        throw BaseException();
      }
      values.push_back(v);
      if (lines) lines->push_back(number);
      begin = end == std::string::npos ? end : line.find_first_not_of(SEPARATORS, end);
    }
  }
  // A file of comments only gives no pair. The setup never writes an empty series, which the
  // simulation could not interpolate.
  if (values.empty()) {
    std::cerr << " -> series file <" << fileName << "> holds no key/value pair" << std::endl;
    throw BaseException();
  }
  return values;
}

}  // namespace setup
