// The files a setup command file names for the setup to read.
#include <string>
#include <utility>
#include <vector>

#include "Velmaro/setup/processing/InitialStates.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Lists the input files as pairs of kind and name, in the order mesh, series, restart. Keys are
// read as optional, and an empty mesh or restart name adds no pair.
std::vector<std::pair<std::string, std::string>> commandFileInputs(api::ICommandFileReader* const& reader) {
  const std::string v2d = "SETUP/DOMAIN/VELMARO_2D/";
  std::vector<std::pair<std::string, std::string>> inputs;
  const std::string mesh = reader->getOptionalString(v2d + "GEOMETRY/mesh_file", "");
  if (!mesh.empty()) inputs.emplace_back("mesh file", mesh);
  for (const std::string& series : seriesFileNames(reader)) inputs.emplace_back("series file", series);
  for (const char* block : {"HYDRAULICS/INITIAL", "MORPHOLOGY/INITIAL"}) {
    if (reader->getOptionalString(v2d + block + "/type", "") != "continue") continue;
    const std::string file = reader->getOptionalString(v2d + block + "/file", "");
    // Uses the same name rule as initialFromResults, so the list shows the file that the restart
    // opens, with its extension.
    if (!file.empty()) inputs.emplace_back("restart file", restartFileName(file));
  }
  return inputs;
}

}  // namespace setup
