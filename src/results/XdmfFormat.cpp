#include "results/XdmfFormat.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "api/IModel.h"
#include "api/IResultReader.h"
#include "dataio/Factory.h"
#include "dataio/ResultReader.h"
#include "frame/Check.h"
#include "frame/SortVector.h"

namespace results {

const model::DataID Topology = model::DataID::CellsAll_Topology;
const model::DataID Coordinates = model::DataID::NodesAll_Coordnts;

namespace {

const char* const FloodSuffixes[] = {"_t", "_h", "_v", "_q"};

}  // namespace

XdmfFormat::XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model, const std::string& baseName)
    : BaseFormat(reader, model, baseName) {
  m_writer.reset(dataio::Factory::createXdmfWriter(m_reader->getFilename()));
  TORREX_CHECK(m_writer != nullptr, "the factory failed to generate a valid Xdmf writer");
  // The auxiliary file is created only when the export starts writing, so that an export
  // that fails early leaves the files of an earlier export intact.
}

XdmfFormat::XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model,
                       std::unique_ptr<api::IXdmfWriter> writer, std::unique_ptr<api::IH5Writer> hdfWriter,
                       const std::string& baseName)
    : BaseFormat(reader, model, baseName), m_writer(std::move(writer)), m_hdfWriter(std::move(hdfWriter)) {
  TORREX_CHECK(m_writer != nullptr, "a valid Xdmf writer is required");
  TORREX_CHECK(m_hdfWriter != nullptr, "a valid HDF5 writer is required");
}

XdmfFormat::~XdmfFormat() {
  m_hdfWriter.reset();
  m_writer.reset();
}

void XdmfFormat::openAuxiliaryFile() {
  if (m_hdfWriter) return;
  m_hdfWriter.reset(dataio::Factory::createH5Writer(m_baseName + "_aux.h5"));
  TORREX_CHECK(m_hdfWriter != nullptr, "the factory failed to generate a valid HDF5 writer");
}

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
      std::cout << " -> output " << out->getName()
                << " holds no value per cell and is left out of the XDMF cell grid" << std::endl;
    }
  }
  return cells;
}

void XdmfFormat::process(const int& /*logLevel*/) {
  api::IData* topology = m_model->getData(Topology);
  const int topologySize = m_reader->readAttributeInt(topology->getH5Path(), "size");
  const int nCells = topologySize / topology->getSize();
  api::IData* coordinates = m_model->getData(Coordinates);
  const int coordinatesSize = m_reader->readAttributeInt(coordinates->getH5Path(), "size");
  m_writer->addMesh(nCells, topology->getH5Path(), topologySize, coordinates->getH5Path(), coordinatesSize);

  const std::vector<model::OutputID> outs = cellOutputs();
  std::vector<std::string> paths;
  for (const auto id : outs) {
    for (const auto dataId : m_model->getOutput(id)->getData()) paths.push_back(m_model->getData(dataId)->getH5Path());
  }
  sortVector(&paths);

  // A run that ended before its first output has no result group at all.
  std::map<double, int> times;
  if (m_reader->getNumberObjs(dataio::ResultReader::RESULTPATH) > 0) {
    times = m_reader->getTimesWithPosition(paths, false);
  }
  // Results that a continued run invalidated (negative time) are no output times.
  for (auto it = times.begin(); it != times.end();) it = it->first < 0.0 ? times.erase(it) : std::next(it);
  TORREX_CHECK(!times.empty(), "no time varying data, therefore no output written");

  openAuxiliaryFile();
  for (const auto& [t, position] : times) {
    m_writer->addTimeStep(t);
    for (const auto id : outs) {
      api::IOutput* out = m_model->getOutput(id);
      if (out->getNrDataFunctions() == 0) {
        writeUntransformedData(out, nCells, position);
      } else if (id == model::OutputID::water_depth || id == model::OutputID::delta_z) {
        writeLinkedTransformedData(out, nCells, position);
      } else {
        writeCopiedTransformedData(out, position);
      }
    }
  }
  m_writer->write(m_baseName + ".xdmf");
  // Closed here, not with the format: a later export of the same run may reopen the file.
  m_hdfWriter.reset();
}

double XdmfFormat::readMinimumWaterDepth() const {
  const std::string path = "Parameters/MinWaterDepth";
  if (!m_reader->existDataset(path)) return 0.0;
  return m_reader->readDoubleScalar(path);
}

std::string XdmfFormat::toPath(api::IOutput* out, const DataColumns& dataCols, std::size_t selected,
                               int position) const {
  TORREX_CHECK(out != nullptr, "a valid output pointer is required");
  TORREX_CHECK(selected < dataCols.size(), "a valid iterator is required");
  api::IData* data = m_model->getData(dataCols[selected].first);
  const std::string path = data->getH5Path();
  if (!data->isVariableInTime()) return path;
  // The earlier of two identical columns is the state of the first stored output.
  const auto init = out->getInitData();
  const bool initial = std::find(init.begin(), init.end(), static_cast<int>(selected)) != init.end();
  return dataio::ResultReader::getOutputPath(path, initial ? 0 : position);
}

void XdmfFormat::writeUntransformedData(api::IOutput* out, int nCells, int position) {
  TORREX_CHECK(out->getNrDataFunctions() == 0, "functions are not supported here");
  const DataColumns dataCols = out->getDataColumns();
  TORREX_CHECK(out->getSize() == static_cast<int>(dataCols.size()), "the output sizes are inconsistent");
  const std::string file = m_reader->getFilename();
  const std::string name = out->getName();

  if (out->isTracking()) {
    // Tracked values are stored once, at position 0, and shown in every time step.
    const std::string path = toPath(out, dataCols, 0, 0);
    api::IData* data = m_model->getData(dataCols[0].first);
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
    TORREX_CHECK(path == toPath(out, dataCols, 1, position), "only data at a single location is supported");
    api::IData* data = m_model->getData(dataCols[0].first);
    m_writer->addVector(name, nCells, file, path, data->getSize(), {dataCols[0].second, dataCols[1].second});
    return;
  }
  TORREX_FAIL("only data of dimension 1 or 2 is supported");
}

void XdmfFormat::writeLinkedTransformedData(api::IOutput* out, int nCells, int position) {
  TORREX_CHECK(out->getNrDataFunctions() == 1, "functions with multi-dimensional output are not supported");
  TORREX_CHECK(out->getSize() == 1, "the output dimensions are inconsistent");
  const DataColumns dataCols = out->getDataColumns();
  std::vector<int> columns;
  std::vector<std::string> datasets;
  std::vector<std::string> files;
  std::vector<int> sizes;
  for (std::size_t c = 0; c < dataCols.size(); ++c) {
    columns.push_back(dataCols[c].second);
    datasets.push_back(toPath(out, dataCols, c, position));
    files.push_back(m_reader->getFilename());
    sizes.push_back(m_model->getData(dataCols[c].first)->getSize());
  }
  m_writer->addFunctionScalar(out->getName(), nCells, out->getDataFunction(0).expression, files, datasets, sizes,
                              columns);
}

void XdmfFormat::writeCopiedTransformedData(api::IOutput* out, int position) {
  TORREX_CHECK(out != nullptr, "a valid output is required");
  TORREX_CHECK(out->getNrDataFunctions() >= 1, "at least one function needs to be applied");
  const DataColumns dataCols = out->getDataColumns();
  std::vector<std::vector<double>> baseData;
  for (std::size_t c = 0; c < dataCols.size(); ++c) {
    baseData.push_back(m_reader->readDoubleVecFrom2dDataset(toPath(out, dataCols, c, position), dataCols[c].second));
    TORREX_CHECK(baseData.front().size() == baseData.back().size(),
                 "failed to transform the data because the input data sizes are inconsistent");
  }
  TORREX_CHECK(!baseData.empty(), "failed to transform the data because there is no input");

  const int n = out->getNrDataFunctions();
  const double minDepth = readMinimumWaterDepth();
  const std::size_t rows = baseData.front().size();
  std::vector<std::vector<double>> result(rows, std::vector<double>(n, 0.0));
  std::vector<double> values(baseData.size());
  for (int i = 0; i < n; ++i) {
    const auto function = out->getDataFunction(i);
    TORREX_CHECK(static_cast<bool>(function.function),
                 "failed to transform the data because the transformation is invalid");
    for (std::size_t r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < baseData.size(); ++c) values[c] = baseData[c][r];
      result[r][i] = function.function(minDepth, values);
    }
  }

  const std::string dataset = out->getName() + "/" + std::to_string(position);
  m_hdfWriter->writeDoubleVecVec(dataset, result);
  const std::string auxFile = m_hdfWriter->getFilename();
  const int nRows = static_cast<int>(rows);
  if (n == 1) {
    m_writer->addScalar(out->getName(), nRows, auxFile, dataset, 1, 0);
  } else if (n == 2) {
    m_writer->addVector(out->getName(), nRows, auxFile, dataset, 2, {0, 1});
  } else {
    TORREX_FAIL("only transformed data of dimension 1 or 2 is supported");
  }
}

}  // namespace results
