#pragma once
#include <string>
#include <vector>

namespace api {

// Builds an XDMF document describing a triangle mesh and cell-centred values per output
// time; the values stay in HDF5 files and are referenced as "<file>:<dataset>".
// Calling order: addMesh, then per time addTimeStep and its attributes, then write.
class IXdmfWriter {
 public:
  virtual ~IXdmfWriter() = default;

  virtual void write(const std::string& file) = 0;
  virtual void addMesh(int cells, const std::string& topologyDataset, int topologySize,
                       const std::string& coordinatesDataset, int coordinatesSize) = 0;
  virtual void addTimeStep(double time) = 0;
  // Column `column` of a rows x columns dataset as a scalar attribute.
  virtual void addScalar(const std::string& name, int rows, const std::string& file, const std::string& dataset,
                         int columns, int column) = 0;
  // Two columns of one dataset joined into a vector with a zero third component.
  virtual void addVector(const std::string& name, int rows, const std::string& file, const std::string& dataset,
                         int columns, const std::vector<int>& columnPair) = 0;
  // A scalar computed by `function` from column indices[i] of each datasets[i].
  virtual void addFunctionScalar(const std::string& name, int rows, const std::string& function,
                                 const std::vector<std::string>& filenames, const std::vector<std::string>& datasets,
                                 const std::vector<int>& sizes, const std::vector<int>& indices) = 0;
};

}  // namespace api
