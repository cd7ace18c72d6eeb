/*
 * Builds an XDMF document in memory as nested elements and puts it on disk in one go at the end.
 * The constructor opens the root and its domain, addMesh places the mesh there, addTimeStep opens
 * a grid that refers back to it, and the add calls fill the grid that is open. Elements close in
 * reverse order of opening, so the calls must come as mesh, time step, data, write. The numbers
 * themselves stay in HDF5 files: the document holds only references to them, with number types
 * looked up there.
 */
#include "dataio/XdmfWriter.h"

#include <fcntl.h>
#include <hdf5.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dataio/StagedFile.h"
#include "frame/Check.h"

namespace dataio {

namespace {

// XDMF names a dataset inside an HDF5 file this way: "a.h5" and "/data" give "a.h5:/data".
std::string createPath(const std::string& file, const std::string& dataset) { return file + ":" + dataset; }

// One pass over the input, so the ampersand of an inserted entity is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". The apostrophe can stay, since attribute values are put in double
// quotes.
std::string escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string formatTime(double time) {
  // The first call only measures. For 0.5 it returns 8, the length of "0.500000"; the buffer then
  // gets 9 bytes because snprintf also writes a closing null, which the resize cuts off again.
  const int n = std::snprintf(nullptr, 0, "%f", time);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%f", time);
  text.resize(static_cast<size_t>(n));
  return text;
}

// XDMF number type and precision of a stored dataset. Without them a viewer reads every
// value as a 32-bit float. The file is looked at read-only and quietly; a dataset that
// cannot be looked at yet keeps the type its role implies (int connectivity, double data).
std::pair<std::string, int> numberType(const std::string& file, const std::string& dataset, bool defaultInt) {
  std::pair<std::string, int> result =
      defaultInt ? std::make_pair(std::string("Int"), 4) : std::make_pair(std::string("Float"), 8);
  H5E_auto2_t func = nullptr;
  void* data = nullptr;
  // The caller's error handler is saved, since switching off HDF5's error printing would otherwise
  // outlast this call.
  H5Eget_auto2(H5E_DEFAULT, &func, &data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (f >= 0) {
    const hid_t d = H5Dopen2(f, dataset.c_str(), H5P_DEFAULT);
    if (d >= 0) {
      const hid_t t = H5Dget_type(d);
      if (t >= 0) {
        const int size = static_cast<int>(H5Tget_size(t));
        const H5T_class_t cls = H5Tget_class(t);
        if (cls == H5T_FLOAT) result = {"Float", size};
        // Signedness matters only for integers. A class other than float or integer keeps the
        // default type together with its default width.
        if (cls == H5T_INTEGER) result = {H5Tget_sign(t) == H5T_SGN_NONE ? "UInt" : "Int", size};
        H5Tclose(t);
      }
      H5Dclose(d);
    }
    H5Fclose(f);
  }
  // Failed opens leave entries on HDF5's error stack; they are cleared before the caller's handler
  // is back in place.
  H5Eclear2(H5E_DEFAULT);
  H5Eset_auto2(H5E_DEFAULT, func, data);
  return result;
}

}  // namespace

void XdmfWriter::Document::indent(int depth) {
  for (int i = 0; i < depth; ++i) m_text << "    ";
}

void XdmfWriter::Document::begin(const std::string& element, const Attributes& attributes) {
  indent(depth());
  m_text << "<" << element;
  for (const auto& a : attributes) {
    // An empty Name is left out altogether; other attributes are written even when empty.
    if (a.first == "Name" && a.second.empty()) continue;
    m_text << " " << a.first << "=\"" << escape(a.second) << "\"";
  }
  m_text << ">\n";
  // Pushed after the tag is written, so that the tag stands at its parent's depth and what follows
  // stands one deeper.
  m_open.push_back(element);
}

void XdmfWriter::Document::end() {
  if (m_open.empty()) return;
  const std::string element = m_open.back();
  // Popped before indenting, so that the closing tag lines up with its opening tag. With nothing
  // open the call has no effect.
  m_open.pop_back();
  indent(depth());
  m_text << "</" << element << ">\n";
}

void XdmfWriter::Document::item(const std::string& text) {
  indent(depth());
  m_text << escape(text) << "\n";
}

// With an empty folder, relative HDF5 names are looked up from the working directory.
XdmfWriter::XdmfWriter(const std::string& file) : XdmfWriter(file, "") {}

XdmfWriter::XdmfWriter(const std::string& file, const std::string& folder) : h5File(file), m_folder(folder) {
  document.raw("<?xml version=\"1.0\" ?>");
  document.raw("<!DOCTYPE Xdmf SYSTEM \"Xdmf.dtd\" []>");
  // Both elements stay open for the whole life of the document; write closes them.
  document.begin("Xdmf", {{"Version", "2.0"}});
  document.begin("Domain", {});
}

void XdmfWriter::hdfItem(const std::string& dimensions, const std::string& file, const std::string& dataset,
                         bool defaultInt) {
  // The lookup and the document need different names. With folder "out" and file "a.h5" the type
  // is read from "out/a.h5", while the document still says "a.h5", relative to where it will lie.
  // Absolute names serve both.
  const bool relative = !file.empty() && file[0] != '/' && !m_folder.empty();
  const auto type = numberType(relative ? m_folder + "/" + file : file, dataset, defaultInt);
  Document::Attributes attributes = {
      {"ItemType", "Uniform"}, {"Dimensions", dimensions}, {"Format", "HDF"}, {"NumberType", type.first}};
  // 4-byte integers are XDMF's default; every other type states its width.
  if (type.first == "Float" || type.second != 4) attributes.push_back({"Precision", std::to_string(type.second)});
  document.begin("DataItem", attributes);
  document.item(createPath(file, dataset));
  document.end();
}

void XdmfWriter::addMesh(int cells, const std::string& topologyDataset, int topologySize,
                         const std::string& coordinatesDataset, int coordinatesSize) {
  // Topology and geometry go directly under the domain, where the time steps' references look for
  // them; this holds only while no time step is open.
  document.begin("Topology",
                 {{"TopologyType", "Triangle"}, {"Name", "Topology"}, {"NumberOfElements", std::to_string(cells)}});
  hdfItem(std::to_string(topologySize), h5File, topologyDataset, true);
  document.end();
  document.begin("Geometry", {{"GeometryType", "XYZ"}, {"Name", "Coordinates"}});
  hdfItem(std::to_string(coordinatesSize), h5File, coordinatesDataset, false);
  document.end();
  meshAdded = true;
}

void XdmfWriter::addTimeStep(double time) {
  TORREX_CHECK(meshAdded, "you must define a mesh before adding a time step!");
  // The first step opens the collection that holds the later ones too.
  if (!collectionOpen) {
    document.begin("Grid", {{"GridType", "Collection"}, {"Name", h5File}, {"CollectionType", "Temporal"}});
    collectionOpen = true;
  }
  // Closes the previous step's grid. This works because each add call closes every element it
  // opens, which leaves that grid innermost.
  if (timeOpen) document.end();
  document.begin("Grid", {{"GridType", "Uniform"}, {"Name", "Timestep"}});
  const std::string text = formatTime(time);
  document.begin("Time", {{"TimeType", "Single"}, {"Name", "time = " + text}, {"Value", text}});
  document.end();
  // The path picks the domain's first topology, so the steps share one mesh instead of repeating
  // it.
  document.begin("Topology", {{"TopologyType", "Triangle"}, {"Reference", "/Xdmf/Domain/Topology[1]"}});
  document.end();
  document.begin("Geometry", {{"GeometryType", "XY"}, {"Reference", "/Xdmf/Domain/Geometry[1]"}});
  document.end();
  timeOpen = true;
}

// Opens one element, or two when there is a function; endAttribute must be told which, or the
// nesting breaks.
void XdmfWriter::beginAttribute(const std::string& name, int rows, bool isVector, const std::string& function) {
  document.begin("Attribute", {{"AttributeType", isVector ? "Vector" : "Scalar"}, {"Name", name}, {"Center", "Cell"}});
  if (!function.empty()) {
    // A JOIN of three components must say so, or a viewer takes a third of its tuples.
    const std::string dimensions = std::to_string(rows) + (isVector ? " 3" : "");
    document.begin("DataItem", {{"ItemType", "Function"}, {"Dimensions", dimensions}, {"Function", function}});
  }
}

void XdmfWriter::endAttribute(bool isFunction) {
  if (isFunction) document.end();
  document.end();
}

// Builds the hyperslab selection as start, stride and count, each with one number per dimension.
// For 100 rows, rank 2 and column 3 the result is "0 3 1 1 100 1": start at row 0 and column 3,
// step by 1, take 100 rows of 1 column.
std::string XdmfWriter::xmlDataDescription(int rows, int rank, int column) {
  std::string start;
  std::string stride;
  std::string count = std::to_string(rows);
  for (int i = 0; i < rank - 1; ++i) {
    start += "0 ";
    stride += "1 ";
    count += " 1";
  }
  return start + std::to_string(column) + " " + stride + "1 " + count;
}

// Picks one column out of a stored table. The outer item takes two children in fixed order: first
// the selection, whose "3 2" means three triples of two numbers, then the whole table of rows by
// columns.
void XdmfWriter::dataItem(int rows, const std::string& file, const std::string& dataset, int columns, int column) {
  document.begin("DataItem", {{"ItemType", "HyperSlab"}, {"Dimensions", std::to_string(rows)}});
  document.begin("DataItem",
                 {{"ItemType", "Uniform"}, {"Dimensions", "3 2"}, {"Format", "XML"}, {"NumberType", "Int"}});
  document.item(xmlDataDescription(rows, 2, column));
  document.end();
  hdfItem(std::to_string(rows) + " " + std::to_string(columns), file, dataset, false);
  document.end();
}

void XdmfWriter::addScalar(const std::string& name, int rows, const std::string& file, const std::string& dataset,
                           int columns, int column) {
  TORREX_CHECK(timeOpen, "you must add a time step before adding data!");
  beginAttribute(name, rows, false, "");
  dataItem(rows, file, dataset, columns, column);
  endAttribute(false);
}

void XdmfWriter::addVector(const std::string& name, int rows, const std::string& file, const std::string& dataset,
                           int columns, const std::vector<int>& columnPair) {
  TORREX_CHECK(timeOpen, "you must add a time step before adding data!");
  // at() throws when fewer than two columns are given, before any element is opened.
  const int first = columnPair.at(0);
  const int second = columnPair.at(1);
  // $0 and $1 stand for the two data items below, in that order. The third component, 0*$1, is
  // zero for finite data, which makes a plane vector three-dimensional.
  beginAttribute(name, rows, true, "JOIN($0, $1, 0*$1)");
  dataItem(rows, file, dataset, columns, first);
  dataItem(rows, file, dataset, columns, second);
  endAttribute(true);
}

void XdmfWriter::addFunctionScalar(const std::string& name, int rows, const std::string& function,
                                   const std::vector<std::string>& filenames, const std::vector<std::string>& datasets,
                                   const std::vector<int>& sizes, const std::vector<int>& indices) {
  TORREX_CHECK(timeOpen, "you must add a time step before adding data!");
  // The lists run in parallel: entry i of each describes the operand $i. Equal lengths are checked
  // before anything is written, since the loop indexes all of them by the first one's size.
  TORREX_CHECK(datasets.size() == filenames.size(), "invalid dataset path descriptions provided");
  TORREX_CHECK(sizes.size() == filenames.size(), "invalid dataset size descriptions provided");
  TORREX_CHECK(indices.size() == filenames.size(), "invalid dataset column descriptions provided");
  beginAttribute(name, rows, false, function);
  for (size_t i = 0; i < filenames.size(); ++i) dataItem(rows, filenames[i], datasets[i], sizes[i], indices[i]);
  // An empty function opened no function item, so there is none to close.
  endAttribute(!function.empty());
}

void XdmfWriter::write(const std::string& file) {
  // Closes the step and the collection if they were opened, then the domain and the root. Nothing
  // may be added afterwards; a second write finds nothing open and puts out the same text.
  if (timeOpen) document.end();
  if (collectionOpen) document.end();
  document.end();
  document.end();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // A results export that produced no file has failed and must say so.
  TORREX_CHECK(fd >= 0, "cannot create the XDMF file <", file, ">");
  // writeAndClose takes over the descriptor, so it is not closed here, even on failure.
  const int error = writeAndClose(fd, document.text());
  TORREX_CHECK(error == 0, "cannot write the XDMF file <", file, ">: ", std::strerror(error));
}

}  // namespace dataio
