#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frame/BaseException.h"
#include "frame/Check.h"
#include "frame/TorrexMain.h"
#include "jsv/StreamValidator.h"

// The validation step of the run sequence: the report goes to standard output, the
// frame's own lines to standard error; only errors end the run.
void TorrexMain::validateJSONfile(const std::string& path, const char* schema) {
  const std::string notAFile = torrex::notAFile(path);
  if (!notAFile.empty()) {
    std::cerr << " -> configuration file <" << path << "> cannot be read: " << notAFile << std::endl;
    throw BaseException();
  }
  std::ifstream document(path);
  if (!document.good()) {
    std::cerr << " -> configuration file not found: " << path << std::endl;
    throw BaseException();
  }
  std::istringstream schemaStream(std::string(schema != nullptr ? schema : ""));
  const jsv::StreamValidator validator(&std::cout);
  if (validator.validate(document, schemaStream) == jsv::ValidationOutcome::Invalid) {
    std::cerr << " -> Terminating TORREX due to JSON validation errors." << std::endl;
    throw BaseException();
  }
}
