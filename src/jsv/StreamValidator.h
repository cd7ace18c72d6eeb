#pragma once
// Command-line front end of the validator: reads a document and a schema from
// streams, writes the errors and warnings as one report and returns the outcome.
#include <istream>
#include <ostream>
#include <string>

namespace jsv {

struct ValidationOutcome {
  enum : int { Valid = 0, WarningsOnly = 1, Invalid = 2 };
};

class StreamValidator {
 public:
  explicit StreamValidator(std::ostream* out) : m_out(out) {}

  int validate(std::istream& document, std::istream& schema) const;
  void outputMessage(const std::string& text) const;

 private:
  std::ostream* m_out;  // not owned; null keeps the front end silent
};

}  // namespace jsv
