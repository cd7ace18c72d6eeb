#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/ContentID.h"
#include "api/ICommandFileReader.h"
#include "api/IContent.h"

namespace setup {

// Signature of every content function: with write false it reads and checks the command
// file only; with write true it also sizes and fills its content. Problems that let the run
// go on are printed and clear valid; a function never sets valid to true.
using ProcessFunction =
    std::function<void(api::IContent* const&, api::ICommandFileReader* const&, bool& valid, bool const& write)>;

#define TORREX_CONTENT_DECLARE(id, NAME)                                                                 \
  void process##NAME(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid, \
                     bool const& write);
TORREX_CONTENT_LIST(TORREX_CONTENT_DECLARE)
#undef TORREX_CONTENT_DECLARE

// The found flag of one required read, so that a key the reader finds never sets a cleared
// validity flag back: a missing key clears `valid` when the read's expression ends.
//   name = reader->getString(path, FoundFlag(valid));
class FoundFlag {
 public:
  explicit FoundFlag(bool& valid) : m_valid(valid) {}
  FoundFlag(const FoundFlag&) = delete;
  FoundFlag& operator=(const FoundFlag&) = delete;
  ~FoundFlag() {
    if (!m_found) m_valid = false;
  }
  operator bool&() { return m_found; }

 private:
  bool& m_valid;
  bool m_found = true;
};

// One row per content id, binding it to its process function.
extern const std::map<ContentID, ProcessFunction> processFunctionMap;

// The files the command file names for the setup to read (mesh, series, restart results),
// each with its role in messages: the setup file must never be written over one of them.
std::vector<std::pair<std::string, std::string>> commandFileInputs(api::ICommandFileReader* const& reader);

// The series file names of the boundary and source items, each once, in command-file order.
std::vector<std::string> seriesFileNames(api::ICommandFileReader* const& reader);

// Ends the run for a content whose computation this build does not provide yet.
[[noreturn]] void contentNotAvailable(api::IContent* const& content, const char* name);

}  // namespace setup
