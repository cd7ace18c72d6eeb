#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "api/IXdmfWriter.h"

namespace dataio {

// Writes the XDMF 2.0 description of a results file: the mesh once, then one uniform grid
// per output time inside a temporal collection.
class XdmfWriter : public api::IXdmfWriter {
 public:
  explicit XdmfWriter(const std::string& h5File);
  // File names in the document are relative to `folder`, where the document will lie.
  XdmfWriter(const std::string& h5File, const std::string& folder);
  ~XdmfWriter() override = default;

  void write(const std::string& file) override;
  void addMesh(int cells, const std::string& topologyDataset, int topologySize, const std::string& coordinatesDataset,
               int coordinatesSize) override;
  void addTimeStep(double time) override;
  void addScalar(const std::string& name, int rows, const std::string& file, const std::string& dataset, int columns,
                 int column) override;
  void addVector(const std::string& name, int rows, const std::string& file, const std::string& dataset, int columns,
                 const std::vector<int>& columnPair) override;
  void addFunctionScalar(const std::string& name, int rows, const std::string& function,
                         const std::vector<std::string>& filenames, const std::vector<std::string>& datasets,
                         const std::vector<int>& sizes, const std::vector<int>& indices) override;

  // The small element writer the document is built with: one element per line, four blanks
  // per depth, attribute and text values XML-escaped.
  class Document {
   public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    void begin(const std::string& element, const Attributes& attributes);
    void end();
    void item(const std::string& text);
    // A line written as it stands (the XML declaration and document type).
    void raw(const std::string& line) { m_text << line << "\n"; }
    int depth() const { return static_cast<int>(m_open.size()); }
    std::string text() const { return m_text.str(); }

   private:
    void indent(int depth);
    std::ostringstream m_text;
    std::vector<std::string> m_open;
  };

 private:
  void beginAttribute(const std::string& name, int rows, bool isVector, const std::string& function);
  void endAttribute(bool isFunction);
  void dataItem(int rows, const std::string& file, const std::string& dataset, int columns, int column);
  std::string xmlDataDescription(int rows, int rank, int column);
  // A "Uniform" HDF data item whose number type is taken from the stored dataset.
  void hdfItem(const std::string& dimensions, const std::string& file, const std::string& dataset, bool defaultInt);

  std::string h5File;
  std::string m_folder;
  Document document;
  bool meshAdded = false;
  bool collectionOpen = false;
  bool timeOpen = false;
};

}  // namespace dataio
