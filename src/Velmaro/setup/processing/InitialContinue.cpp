// Initial state read back from the results file of an earlier run ("continue").
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Velmaro/setup/processing/CellChecks.h"
#include "Velmaro/setup/processing/InitialStates.h"
#include "api/IBase.h"
#include "dataio/Factory.h"
#include "dataio/H5FileNameDefinitions.h"
#include "dataio/ResultReader.h"
#include "frame/BaseException.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

// Restores a content's initial values from one output time of an earlier results file. The block's
// file and time are read and checked, the time is turned into an output position, and the dataset
// at that position is copied cell by cell. The steps depend on each other: the position has to be
// known to be valid before a dataset path is built from it, and the dataset's dimensions are
// checked before the parallel copy indexes into it.
std::string restartFileName(const std::string& file) {
  const std::string& ext = dataio::H5FileNameDefinitions::H5EXTENSION;
  // The length test comes first because the subtraction would wrap around for a name shorter than
  // the extension. The comparison is case-sensitive: "run.h5" stays as it is, "run" becomes
  // "run.h5" and "run.H5" becomes "run.H5.h5".
  const bool hasExtension = file.size() >= ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0;
  return hasExtension ? file : file + ext;
}

void initialFromResults(api::IContent* const& content, api::ICommandFileReader* const& reader, const std::string& block,
                        bool&, bool const& write) {
  if (!write) return;
  std::cout << " -> "
            << "command file asks for ICs from an external file... " << std::endl;
  bool validator = true;
  const std::string file = reader->getString(block + "/file", validator);
  TORREX_CELL_CHECK(validator, "you ask for <continue> initial conditions, but no <restart_file> is actually declared");
  // Set back to true so that the next check judges the time alone.
  validator = true;
  const double t = reader->getDouble(block + "/time", validator);
  TORREX_CELL_CHECK(validator,
                    "you ask for <continue> initial conditions, but no <restart_solution_time> is actually declared");
  std::cout << " -> opening <" << file << "> to fetch the initial conditions" << std::endl;

  // Read-only: the earlier run's results must come out of the setup unchanged.
  std::unique_ptr<api::IResultReader> results(dataio::Factory::createResultReader(restartFileName(file), "r"));
  // The same path serves the time search, the dataset name and the messages, so all of them speak
  // of one output.
  const std::string path =
      content->getModelComponent() ? content->getModelComponent()->getH5Path() : content->getName();
  const int position = results->findTime({path}, t, 100);
  // A negative position means that no output matches t; the available times are printed before the
  // run is given up, so that the user can pick one.
  if (position < 0) {
    std::cout << " -> Restart time " << t << " [s] is not available. Please choose among available times:" << std::endl;
    results->printValidTimes({path});
    std::cerr << " -> impossible to setup proper Initial Conditions: the results file <" << restartFileName(file)
              << "> holds no output of <" << path << "> at t = " << t << " [s] (" << block << "/time)" << std::endl;
    throw BaseException();
  }
  const std::string dataset = dataio::ResultReader::getOutputPath(path, position);
  const std::vector<std::vector<double>> Qtmp = results->readDoubleVecVec(dataset);
  const std::size_t nCells = content->getLength();
  // Rows are matched to cells by index alone, so the earlier run must have numbered its cells in
  // the same way.
  TORREX_CELL_CHECK(Qtmp.size() == nCells,
                    "something went wrong... there is a mismatch of the cell number in the restart file");
  const unsigned int width = content->getSize();
  // Wider rows are accepted and their extra values ignored: with width 3, a row of 4 values loses
  // its last. The empty test keeps front() from being called on a dataset without rows.
  TORREX_CELL_CHECK(Qtmp.empty() || Qtmp.front().size() >= width, "the restart dataset <", dataset, "> holds ",
                    Qtmp.empty() ? 0 : Qtmp.front().size(), " values per cell, but <", path, "> needs ", width);
  parallelFor(nCells, [&](std::size_t c) {
    for (unsigned int j = 0; j < width; ++j) content->setDoubleInArray(static_cast<unsigned int>(c), j, Qtmp[c][j]);
  });
  std::cout << " -> Initial conditions properly set at " << t << " [s]" << std::endl;
}

}  // namespace setup
