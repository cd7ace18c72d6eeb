#pragma once
// Small helpers for the validator tests: run the stream front end on texts.
#include <sstream>
#include <string>

#include "jsv/StreamValidator.h"

namespace jsvtest {

struct Report {
  std::string out;
  int outcome;
};

inline Report validateTexts(const std::string& document, const std::string& schema) {
  std::istringstream doc(document);
  std::istringstream sch(schema);
  std::ostringstream out;
  const int outcome = jsv::StreamValidator(&out).validate(doc, sch);
  return {out.str(), outcome};
}

inline std::string schemaFault(const std::string& text) {
  return "An error occurred while validating the JSON file using the provided schema:\n" + text + "\n";
}

// The same report as a table entry, without the final end of line.
inline std::string faultReport(const std::string& text) {
  const std::string report = schemaFault(text);
  return report.substr(0, report.size() - 1);
}

}  // namespace jsvtest
