#pragma once
#include <string>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"

namespace dataio {

// The command-file texts of a run, kept as one-string datasets under ".config".
class Archive {
 public:
  static const std::string ROOT;        // ".config"
  static const std::string MODEL;       // "model"
  static const std::string SIMULATION;  // "simulation"

  static std::string getHash(api::IH5Reader* const& reader, const std::string& path);
  static std::string getModel(api::IH5Reader* const& reader);
  static std::string getSimulation(api::IH5Reader* const& reader);
  static void addHash(api::IH5Writer* const& writer, const std::string& text, const std::string& path);
  static void addModel(api::IH5Writer* const& writer, const std::string& text);
  static void addSimulation(api::IH5Writer* const& writer, const std::string& text);
  // Writes the archived model text into `file`, unchanged and without a newline; a file
  // that cannot be opened ends the run.
  static void restore(api::IH5Reader* const& reader, const std::string& file);
};

}  // namespace dataio
