/*
 * Exports a results file as an XDMF document that a viewer can open. The process method first
 * checks the mesh, selects the outputs and output times and checks the stored shapes; only then
 * does it write. Values stored as they are needed, or computable by an expression in the document,
 * are referenced in the results file, while other transformed values are computed here and stored
 * in an auxiliary HDF5 file. The path of a column at an output position comes from toPath, both
 * for the checks and for the writing, so the two must agree on the position. The document is
 * staged and takes its final name at the very end.
 */
#include "results/XdmfFormat.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "api/IModel.h"
#include "api/IResultReader.h"
#include "dataio/Factory.h"
#include "dataio/ResultReader.h"
#include "dataio/StagedFile.h"
#include "frame/Check.h"
#include "frame/SortVector.h"

namespace results {

// The two datasets that make up the mesh: rows of node indices, one per cell, and rows of
// coordinates, one per node.
const model::DataID Topology = model::DataID::CellsAll_Topology;
const model::DataID Coordinates = model::DataID::NodesAll_Coordnts;

namespace {

// Entry k names the scalar taken from column k of a tracked output, so this order must follow that
// of getDataColumns.
const char* const FloodSuffixes[] = {"_t", "_h", "_v", "_q"};

}  // namespace

const std::string XdmfFormat::XDMF_EXTENSION = ".xdmf";
const std::string XdmfFormat::AUX_SUFFIX = "_aux.h5";

// Gives the name of a file as seen from a folder, where an empty folder means the current
// directory. With folder "out" and file "data/run.h5" the result is "../data/run.h5".
std::string XdmfFormat::referenceFrom(const std::string& folder, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path from = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
  const fs::path to = fs::absolute(file, error);
  // The comparison works on the names alone: neither path has to exist, and symbolic links are not
  // resolved.
  const fs::path relative = to.lexically_normal().lexically_relative(from.lexically_normal());
  // Without a relative way (another root), the absolute name still opens from anywhere.
  return error || relative.empty() ? to.lexically_normal().string() : relative.string();
}

XdmfFormat::XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model, const std::string& baseName)
    : BaseFormat(reader, model, baseName) {
  // The document names its HDF5 files relative to its own folder, so that it opens from
  // wherever the viewer starts and after the folder has moved.
  const std::string folder = std::filesystem::path(m_baseName).parent_path().string();
  m_resultsReference = referenceFrom(folder, m_reader->getFilename());
  m_writer.reset(dataio::Factory::createXdmfWriter(m_resultsReference, folder));
  TORREX_CHECK(m_writer != nullptr, "the factory failed to generate a valid Xdmf writer");
  // The auxiliary file is created only when the export starts writing, under a temporary
  // name, so that an export that fails leaves the files of an earlier export intact.
}

// Takes ready-made writers instead of creating them. As the HDF5 writer is already set,
// openAuxiliaryFile returns at once and m_auxFile stays null, so the auxiliary data are not staged
// here. The document then names the auxiliary file exactly as the writer reports it, not relative
// to its folder.
XdmfFormat::XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model,
                       std::unique_ptr<api::IXdmfWriter> writer, std::unique_ptr<api::IH5Writer> hdfWriter,
                       const std::string& baseName)
    : BaseFormat(reader, model, baseName), m_writer(std::move(writer)), m_hdfWriter(std::move(hdfWriter)) {
  TORREX_CHECK(m_writer != nullptr, "a valid Xdmf writer is required");
  TORREX_CHECK(m_hdfWriter != nullptr, "a valid HDF5 writer is required");
  m_auxReference = m_hdfWriter->getFilename();
  m_resultsReference = referenceFrom(std::filesystem::path(m_baseName).parent_path().string(), m_reader->getFilename());
}

// The body runs before any member is destroyed, so the HDF5 writer is released while the staged
// file it writes to still exists, whatever the order of the members.
XdmfFormat::~XdmfFormat() {
  m_hdfWriter.reset();
  m_writer.reset();
}

// Does nothing when a writer is already there. Otherwise the data go to the staged path, while the
// reference in the document is built from the final name, because the file will have moved there
// by the time a viewer looks for it. For the base name "out/run" the target is "out/run_aux.h5"
// and the reference "run_aux.h5".
void XdmfFormat::openAuxiliaryFile() {
  if (m_hdfWriter) return;
  const std::string target = m_baseName + AUX_SUFFIX;
  m_auxFile = std::make_unique<dataio::StagedFile>(target);
  m_hdfWriter.reset(dataio::Factory::createH5Writer(m_auxFile->path(), "w", target));
  TORREX_CHECK(m_hdfWriter != nullptr, "the factory failed to generate a valid HDF5 writer");
  m_auxReference = referenceFrom(std::filesystem::path(m_baseName).parent_path().string(), target);
}

// Keeps the outputs whose data all lie on the set of all cells, in the order of the model. One
// data item on another set is enough to leave an output out, since its rows could not be matched
// to the cells of the grid.
std::vector<model::OutputID> XdmfFormat::cellOutputs() const {
  std::vector<model::OutputID> cells;
  for (const auto id : m_model->getOuts()) {
    api::IOutput* out = m_model->getOutput(id);
    bool onCells = true;
    for (const auto dataId : out->getData()) {
      onCells = onCells && m_model->getData(dataId)->getSet()->getID() == model::SetID::CellsAll;
    }
    if (onCells) {
      cells.push_back(id);
    } else {
      std::cout << " -> output " << out->getName() << " holds no value per cell and is left out of the XDMF cell grid"
                << std::endl;
    }
  }
  return cells;
}

// Returns the row counts of the two mesh datasets, which process uses as the sizes of everything
// it writes. The nodes are counted first because the node indices of the cells are checked against
// that count.
void XdmfFormat::checkMesh(int& nCells, int& nNodes) const {
  const std::string file = m_reader->getFilename();
  api::IData* topology = m_model->getData(Topology);
  api::IData* coordinates = m_model->getData(Coordinates);
  const std::vector<int> nodes = m_reader->readExtents(coordinates->getH5Path());
  TORREX_CHECK(nodes.size() == 2 && nodes[1] == coordinates->getSize(), "dataset <", coordinates->getH5Path(),
               "> in file <", file, "> does not hold rows of ", coordinates->getSize(), " coordinates");
  nNodes = nodes[0];
  const std::vector<std::vector<int>> cells = m_reader->readIntVecVec(topology->getH5Path());
  TORREX_CHECK(cells.front().size() == static_cast<std::size_t>(topology->getSize()), "dataset <",
               topology->getH5Path(), "> in file <", file, "> does not hold rows of ", topology->getSize(),
               " node indices");
  nCells = static_cast<int>(cells.size());
  // Indices count from zero: with 4 nodes, 0 to 3 pass and 4 stops the export, as it would point
  // past the last coordinate row.
  for (std::size_t c = 0; c < cells.size(); ++c)
    for (const int node : cells[c])
      TORREX_CHECK(node >= 0 && node < nNodes, "cell ", c, " of <", topology->getH5Path(), "> in file <", file,
                   "> refers to node ", node, ", but the file holds ", nNodes, " nodes");
  // The file may also store the number of elements of each set. Where it does, that number must
  // equal the rows found; where it does not, the rows alone decide.
  for (const auto& [data, count] : {std::make_pair(topology, nCells), std::make_pair(coordinates, nNodes)}) {
    const std::string setPath = data->getSet()->getH5Path();
    if (!m_reader->existDataset(setPath)) continue;
    const int stored = m_reader->readIntScalar(setPath);
    TORREX_CHECK(stored == count, "dataset <", setPath, "> in file <", file, "> counts ", stored, " elements, but <",
                 data->getH5Path(), "> holds ", count, " rows");
  }
}

// Requires one row per cell and the width the model expects, because the document states these
// sizes to the viewer without looking at the dataset again.
void XdmfFormat::checkStoredShape(const std::string& path, int rows, int columns) const {
  const std::vector<int> extents = m_reader->readExtents(path);
  // One value of one element may be stored as a dataset of extent {1}.
  const int stored = extents.empty() ? 0 : extents[0];
  // A dataset with one extent counts as a single column: {500} passes as 500 rows of 1 value, and
  // {500, 3} as 500 rows of 3. A third extent is refused even if it is 1.
  const int width = extents.size() > 1 ? extents[1] : 1;
  TORREX_CHECK(stored == rows && width == columns && extents.size() <= 2, "dataset <", path, "> in file <",
               m_reader->getFilename(), "> does not hold ", rows, " rows of ", columns, " values, one per cell");
}

// The checks stand before openAuxiliaryFile, so input that fails them stops the export before any
// output file is opened.
void XdmfFormat::process(const int& /*logLevel*/) {
  // The results file is input: everything the viewer will index is checked first.
  int nCells = 0;
  int nNodes = 0;
  checkMesh(nCells, nNodes);
  api::IData* topology = m_model->getData(Topology);
  api::IData* coordinates = m_model->getData(Coordinates);
  // The writer takes the total number of values beside each path, not the number of rows: 1000
  // cells with 3 node indices each give 3000.
  m_writer->addMesh(nCells, topology->getH5Path(), nCells * topology->getSize(), coordinates->getH5Path(),
                    nNodes * coordinates->getSize());

  std::vector<model::OutputID> outs = cellOutputs();
  // Tracked values are stored when a run ends: a run that did not finish has none.
  for (auto id = outs.begin(); id != outs.end();) {
    api::IOutput* out = m_model->getOutput(*id);
    if (out->isTracking() && !m_reader->existDataset(toPath(out, out->getDataColumns(), 0, 0))) {
      std::cout << " -> output " << out->getName() << " is not stored in <" << m_reader->getFilename()
                << "> (the run did not finish) and is left out" << std::endl;
      // Erasing returns the iterator to the next output, so only the other branch may advance it.
      id = outs.erase(id);
    } else {
      ++id;
    }
  }
  // The output times are those at which every series of the outputs is stored; tracked
  // values, stored once, count only where there is nothing else, and data that do not vary
  // in time have no series.
  std::vector<std::string> paths;
  std::vector<std::string> trackedPaths;
  for (const auto id : outs) {
    api::IOutput* out = m_model->getOutput(id);
    for (const auto dataId : out->getData()) {
      api::IData* data = m_model->getData(dataId);
      if (data->isVariableInTime()) (out->isTracking() ? trackedPaths : paths).push_back(data->getH5Path());
    }
  }
  // Tracked series define the times only if no other output varies in time; mixed in, their single
  // stored position would restrict the times common to all series.
  if (paths.empty()) paths = trackedPaths;
  sortVector(&paths);

  // A run that ended before its first output has no result group at all. Outputs that a
  // continued run invalidated, and those whose write failed part way, are no output times.
  std::map<double, int> times;
  // The key is the output time and the value the position under which its data are stored. The map
  // sorts by time, so the steps are written in ascending order.
  if (m_reader->getNumberObjs(dataio::ResultReader::RESULTPATH) > 0) times = m_reader->getCompleteTimes(paths);
  TORREX_CHECK(!times.empty(), "no time varying data, therefore no output written");
  // Each column of each output is checked at each time, so a bad dataset late in the run is found
  // before the first step is written.
  for (const auto id : outs) {
    api::IOutput* out = m_model->getOutput(id);
    const DataColumns dataCols = out->getDataColumns();
    for (const auto& time : times) {
      for (std::size_t c = 0; c < dataCols.size(); ++c)
        checkStoredShape(toPath(out, dataCols, c, out->isTracking() ? 0 : time.second), nCells,
                         m_model->getData(dataCols[c].first)->getSize());
    }
  }

  openAuxiliaryFile();
  // The calls that add values carry no time themselves, so addTimeStep has to come before the
  // outputs of its step.
  for (const auto& [t, position] : times) {
    m_writer->addTimeStep(t);
    for (const auto id : outs) {
      api::IOutput* out = m_model->getOutput(id);
      // Outputs without functions are referenced directly. The two named here have a function that
      // the document can carry as an expression, which saves a copy of the data; the rest are
      // evaluated here.
      if (out->getNrDataFunctions() == 0) {
        writeUntransformedData(out, nCells, position);
      } else if (id == model::OutputID::water_depth || id == model::OutputID::delta_z) {
        writeLinkedTransformedData(out, nCells, position);
      } else {
        writeCopiedTransformedData(out, position);
      }
    }
  }
  dataio::StagedFile xdmf(m_baseName + XDMF_EXTENSION);
  m_writer->write(xdmf.path());
  // Closed here, not with the format: a later export of the same run may reopen the file. A
  // close that fails (the last data not on the disk) ends the run before either file moves.
  m_hdfWriter->close();
  m_hdfWriter.reset();
  // Both on the disk before either takes its place; then the pair moves, the auxiliary file
  // first, which the document names.
  if (m_auxFile) m_auxFile->sync();
  xdmf.sync();
  // Null when the HDF5 writer was passed in ready-made; then only the document is moved.
  if (m_auxFile) m_auxFile->commit();
  m_auxFile.reset();
  xdmf.commit();
}

// Reads the depth handed to every transformation as its first argument; a file without this
// parameter gives 0.
double XdmfFormat::readMinimumWaterDepth() const {
  const std::string path = "Parameters/MinWaterDepth";
  if (!m_reader->existDataset(path)) return 0.0;
  return m_reader->readDoubleScalar(path);
}

// Finds the dataset that holds one column of an output at a position. Data that do not vary in
// time have a single dataset, so the position is ignored for them.
std::string XdmfFormat::toPath(api::IOutput* out, const DataColumns& dataCols, std::size_t selected,
                               int position) const {
  TORREX_CHECK(out != nullptr, "a valid output pointer is required");
  TORREX_CHECK(selected < dataCols.size(), "a valid iterator is required");
  api::IData* data = m_model->getData(dataCols[selected].first);
  const std::string path = data->getH5Path();
  if (!data->isVariableInTime()) return path;
  // The earlier of two identical columns is the state of the first stored output.
  const auto init = out->getInitData();
  // The initial data are listed by column index, not by data identifier, so the same data can
  // appear twice with different positions. If the list holds 0 and the position is 7, column 0 is
  // read at position 0 and column 1 at position 7.
  const bool initial = std::find(init.begin(), init.end(), static_cast<int>(selected)) != init.end();
  return dataio::ResultReader::getOutputPath(path, initial ? 0 : position);
}

// Adds references into the results file and copies no values. A tracked output becomes four
// scalars, an output of size 1 a scalar and one of size 2 a vector.
void XdmfFormat::writeUntransformedData(api::IOutput* out, int nCells, int position) {
  TORREX_CHECK(out->getNrDataFunctions() == 0, "functions are not supported here");
  const DataColumns dataCols = out->getDataColumns();
  TORREX_CHECK(out->getSize() == static_cast<int>(dataCols.size()), "the output sizes are inconsistent");
  const std::string& file = m_resultsReference;
  const std::string name = out->getName();

  if (out->isTracking()) {
    // Tracked values are stored once, at position 0, and shown in every time step.
    const std::string path = toPath(out, dataCols, 0, 0);
    api::IData* data = m_model->getData(dataCols[0].first);
    // The four scalars share the path of column 0 and differ only in the column they select, so
    // the columns must all belong to that one dataset. Fewer than four columns make at() throw.
    for (std::size_t k = 0; k < 4; ++k) {
      m_writer->addScalar(name + FloodSuffixes[k], nCells, file, path, data->getSize(), dataCols.at(k).second);
    }
    return;
  }
  if (out->getSize() == 1) {
    api::IData* data = m_model->getData(dataCols[0].first);
    m_writer->addScalar(name, nCells, file, toPath(out, dataCols, 0, position), data->getSize(), dataCols[0].second);
    return;
  }
  if (out->getSize() == 2) {
    TORREX_CHECK(dataCols[0].first == dataCols[1].first, "only a single type of data is supported");
    const std::string path = toPath(out, dataCols, 0, position);
    // A vector is described by one dataset and two column indices. Equal data are not enough: if
    // one column is the initial state, the paths differ at later positions and one reference
    // cannot serve both.
    TORREX_CHECK(path == toPath(out, dataCols, 1, position), "only data at a single location is supported");
    api::IData* data = m_model->getData(dataCols[0].first);
    m_writer->addVector(name, nCells, file, path, data->getSize(), {dataCols[0].second, dataCols[1].second});
    return;
  }
  TORREX_FAIL("only data of dimension 1 or 2 is supported");
}

// Leaves the evaluation to the reader of the document: it stores the expression and where its
// inputs lie.
void XdmfFormat::writeLinkedTransformedData(api::IOutput* out, int nCells, int position) {
  TORREX_CHECK(out->getNrDataFunctions() == 1, "functions with multi-dimensional output are not supported");
  TORREX_CHECK(out->getSize() == 1, "the output dimensions are inconsistent");
  const DataColumns dataCols = out->getDataColumns();
  std::vector<int> columns;
  std::vector<std::string> datasets;
  std::vector<std::string> files;
  std::vector<int> sizes;
  // The four lists run in parallel: entry c of each describes input c of the expression, so each
  // pass must append to all of them. The file is repeated because the writer expects one per
  // input.
  for (std::size_t c = 0; c < dataCols.size(); ++c) {
    columns.push_back(dataCols[c].second);
    datasets.push_back(toPath(out, dataCols, c, position));
    files.push_back(m_resultsReference);
    sizes.push_back(m_model->getData(dataCols[c].first)->getSize());
  }
  m_writer->addFunctionScalar(out->getName(), nCells, out->getDataFunction(0).expression, files, datasets, sizes,
                              columns);
}

// Evaluates the functions of an output for every row and stores the results in the auxiliary file,
// which must be open by then.
void XdmfFormat::writeCopiedTransformedData(api::IOutput* out, int position) {
  TORREX_CHECK(out != nullptr, "a valid output is required");
  TORREX_CHECK(out->getNrDataFunctions() >= 1, "at least one function needs to be applied");
  const DataColumns dataCols = out->getDataColumns();
  std::vector<std::vector<double>> baseData;
  for (std::size_t c = 0; c < dataCols.size(); ++c) {
    baseData.push_back(m_reader->readDoubleVecFrom2dDataset(toPath(out, dataCols, c, position), dataCols[c].second));
    // Comparing each new column with the first is enough to prove that all have the same length,
    // which the row loop below relies on.
    TORREX_CHECK(baseData.front().size() == baseData.back().size(),
                 "failed to transform the data because the input data sizes are inconsistent");
  }
  TORREX_CHECK(!baseData.empty(), "failed to transform the data because there is no input");

  const int n = out->getNrDataFunctions();
  const double minDepth = readMinimumWaterDepth();
  const std::size_t rows = baseData.front().size();
  // One row per cell and one column per function, the layout in which the dataset is written and
  // its columns are selected below.
  std::vector<std::vector<double>> result(rows, std::vector<double>(n, 0.0));
  std::vector<double> values(baseData.size());
  for (int i = 0; i < n; ++i) {
    const auto function = out->getDataFunction(i);
    TORREX_CHECK(static_cast<bool>(function.function),
                 "failed to transform the data because the transformation is invalid");
    for (std::size_t r = 0; r < rows; ++r) {
      // Gathers row r across the input columns in the order of getDataColumns, which is the order
      // in which the function receives its arguments.
      for (std::size_t c = 0; c < baseData.size(); ++c) values[c] = baseData[c][r];
      result[r][i] = function.function(minDepth, values);
    }
  }

  // The position keeps the time steps apart: an output "x" at position 7 is stored as "x/7".
  const std::string dataset = out->getName() + "/" + std::to_string(position);
  m_hdfWriter->writeDoubleVecVec(dataset, result);
  const std::string& auxFile = m_auxReference;
  const int nRows = static_cast<int>(rows);
  // The width passed on is that of the new dataset, not of the inputs: one function fills column
  // 0, two fill columns 0 and 1. More than two end the export here, before the document is
  // committed.
  if (n == 1) {
    m_writer->addScalar(out->getName(), nRows, auxFile, dataset, 1, 0);
  } else if (n == 2) {
    m_writer->addVector(out->getName(), nRows, auxFile, dataset, 2, {0, 1});
  } else {
    TORREX_FAIL("only transformed data of dimension 1 or 2 is supported");
  }
}

}  // namespace results
