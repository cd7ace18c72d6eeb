#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/IFormat.h"
#include "api/IH5Writer.h"
#include "api/IXdmfWriter.h"
#include "api/ModelIDs.h"
#include "dataio/StagedFile.h"
#include "results/BaseFormat.h"

namespace api {
class IOutput;
}

namespace results {

// The cell topology and the node coordinates that every exported grid stands on.
extern const model::DataID Topology;
extern const model::DataID Coordinates;

// XDMF export: the triangle mesh and, per stored output time, one grid with a cell-centred
// attribute per output. Stored columns are referenced in the results file, differences of
// stored columns become XDMF functions, and values that need the minimum water depth or a
// reciprocal are computed here and written to "<base>_aux.h5".
class XdmfFormat : public BaseFormat, public api::IFormat {
 public:
  XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model, const std::string& baseName);
  XdmfFormat(api::IResultReader* const& reader, api::IModel* const& model, std::unique_ptr<api::IXdmfWriter> writer,
             std::unique_ptr<api::IH5Writer> hdfWriter, const std::string& baseName);
  ~XdmfFormat() override;

  void process(const int& logLevel) override;

  static const std::string XDMF_EXTENSION;  // ".xdmf"
  static const std::string AUX_SUFFIX;      // "_aux.h5"
  // How a document in `folder` names `file`: relative to the folder (the name alone beside it).
  static std::string referenceFrom(const std::string& folder, const std::string& file);

 private:
  using DataColumns = std::vector<std::pair<model::DataID, int>>;

  double readMinimumWaterDepth() const;
  std::string toPath(api::IOutput* out, const DataColumns& dataCols, std::size_t selected, int position) const;
  void writeUntransformedData(api::IOutput* out, int nCells, int position);
  void writeLinkedTransformedData(api::IOutput* out, int nCells, int position);
  void writeCopiedTransformedData(api::IOutput* out, int position);

  // Outputs with one value per cell; the others cannot stand on the cell grid.
  std::vector<model::OutputID> cellOutputs() const;
  void openAuxiliaryFile();
  // The cell and node counts of the stored mesh; fails for a mesh the viewer cannot draw.
  void checkMesh(int& nCells, int& nNodes) const;
  // Fails unless the dataset holds `rows` rows of `columns` values.
  void checkStoredShape(const std::string& path, int rows, int columns) const;

  std::unique_ptr<api::IXdmfWriter> m_writer;
  std::unique_ptr<api::IH5Writer> m_hdfWriter;
  // The auxiliary file under its temporary name, and how the document names it.
  std::unique_ptr<dataio::StagedFile> m_auxFile;
  std::string m_auxReference;
  std::string m_resultsReference;
};

}  // namespace results
