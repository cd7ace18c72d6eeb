// Series text files: free-form numbers, key/value pairs in practice, with "#" comments.
#include <cerrno>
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
}

void removeComments(std::string& text, const std::string& marker) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
    const std::size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
}

std::vector<double> parseKeyValueData(const std::string& fileName, std::vector<std::size_t>* lines) {
  // Opened as named, relative to the working directory; the name never reaches a shell.
  std::ifstream in(fileName);
  if (!in) {
    std::cerr << " -> unable to read file <" << fileName << ">: cannot open it" << torrex::workingDirectoryNote(fileName)
              << std::endl;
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
      // Like the standard string-to-double conversion: the longest leading number counts.
      errno = 0;
      char* stop = nullptr;
      const double v = std::strtod(token.c_str(), &stop);
      // "nan" and "inf" read as numbers, but no boundary or source value can be one.
      if (stop == token.c_str() || errno == ERANGE || !std::isfinite(v)) {
        const char* what = stop == token.c_str() ? "non-numeric value <"
                           : errno == ERANGE     ? "value out of range <"
                                                 : "non-finite value <";
        std::cerr << " -> " << what << torrex::quoted(token) << "> in series file <" << fileName << "> on line "
                  << number << std::endl;
        throw BaseException();
      }
      values.push_back(v);
      if (lines) lines->push_back(number);
      begin = end == std::string::npos ? end : line.find_first_not_of(SEPARATORS, end);
    }
  }
  // A directory opens but reads nothing; a file of comments only gives no pair either. The
  // setup never writes an empty series, which the simulation could not interpolate.
  if (values.empty()) {
    std::cerr << " -> series file <" << fileName << "> holds no key/value pair" << std::endl;
    throw BaseException();
  }
  return values;
}

}  // namespace setup
