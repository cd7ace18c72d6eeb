#pragma once
// Writes small results files in the layout the simulation produces: mesh and copied data
// through the project's HDF5 writer, outputs as the loop library stores them (rows x values
// per element, attributes "size", "dim", "type" and the output time "t").
#include <hdf5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/IH5Writer.h"
#include "dataio/Archive.h"
#include "dataio/Factory.h"

namespace resultsfile {

using Rows = std::vector<std::vector<double>>;

// Mesh of four triangles over five nodes.
inline std::vector<std::vector<int>> topology() { return {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {2, 4, 3}}; }
inline Rows coordinates() {
  return {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}, {2.0, 0.5, 0.0}};
}
constexpr int nCells = 4;

inline void writeAttribute(hid_t object, const char* name, hid_t type, const void* value) {
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attribute = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
  H5Awrite(attribute, type, value);
  H5Aclose(attribute);
  H5Sclose(space);
}

// One output "/RESULTS/<dataPath>/<position as %07i>" at time t.
inline void writeOutput(const std::string& file, const std::string& dataPath, int position, double t,
                        const Rows& rows) {
  char name[128];
  std::snprintf(name, sizeof(name), "/RESULTS/%s/%07i", dataPath.c_str(), position);
  const hid_t fileId = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hsize_t dims[2] = {rows.size(), rows.front().size()};
  std::vector<double> flat;
  for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.end());
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t linkProps = H5Pcreate(H5P_LINK_CREATE);
  H5Pset_create_intermediate_group(linkProps, 1);
  const hid_t dataset = H5Dcreate2(fileId, name, H5T_NATIVE_DOUBLE, space, linkProps, H5P_DEFAULT, H5P_DEFAULT);
  H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, flat.data());
  const int size = static_cast<int>(flat.size());
  const int dim = static_cast<int>(dims[1]);
  writeAttribute(dataset, "size", H5T_NATIVE_INT, &size);
  writeAttribute(dataset, "dim", H5T_NATIVE_INT, &dim);
  writeAttribute(dataset, "t", H5T_NATIVE_DOUBLE, &t);
  H5Dclose(dataset);
  H5Pclose(linkProps);
  H5Sclose(space);
  H5Fclose(fileId);
}

// Sets "t" of a stored output, as a continued run does when it invalidates results.
inline void setTime(const std::string& file, const std::string& dataPath, int position, double t) {
  char name[128];
  std::snprintf(name, sizeof(name), "/RESULTS/%s/%07i", dataPath.c_str(), position);
  const hid_t fileId = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t dataset = H5Dopen2(fileId, name, H5P_DEFAULT);
  const hid_t attribute = H5Aopen(dataset, "t", H5P_DEFAULT);
  H5Awrite(attribute, H5T_NATIVE_DOUBLE, &t);
  H5Aclose(attribute);
  H5Dclose(dataset);
  H5Fclose(fileId);
}

// Creates the file with mesh, archive, minimum water depth and the given time-invariant data.
inline void create(const std::string& file, const std::string& modelText, const std::string& simulationText,
                   double minWaterDepth, const std::vector<std::pair<std::string, Rows>>& copied = {}) {
  std::unique_ptr<api::IH5Writer> writer(dataio::Factory::createH5Writer(file));
  writer->writeIntScalar("CellsAll/set", nCells);
  writer->writeIntVecVec("CellsAll/Topology", topology());
  writer->writeIntScalar("NodesAll/set", static_cast<int>(coordinates().size()));
  writer->writeDoubleVecVec("NodesAll/Coordnts", coordinates());
  for (const auto& [path, rows] : copied) writer->writeDoubleVecVec(path, rows);
  if (minWaterDepth >= 0.0) writer->writeDoubleScalar("Parameters/MinWaterDepth", minWaterDepth);
  dataio::Archive::addModel(writer.get(), modelText);
  dataio::Archive::addSimulation(writer.get(), simulationText);
}

// Setup command texts: a hydraulic run with friction and flood tracking, and a
// morphological run with flow curvature.
inline std::string hydraulicModel() {
  return R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_water_depth":0.25},)"
         R"("FRICTION":{"type":"chezy"},"FLOOD":{"threshold":0.01}}}}}})";
}
inline std::string morphologicalModel() {
  return R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"minimum_water_depth":0.25}},)"
         R"("MORPHOLOGY":{"BEDLOAD":{"DIRECTION":{"CURVATURE":{"factor":7.0}}}}}}}})";
}

inline std::string simulation(const std::vector<std::string>& outputs) {
  std::string list;
  for (const auto& o : outputs) list += (list.empty() ? "\"" : ",\"") + o + "\"";
  return R"({"SIMULATION":{"OUTPUT":[)" + list + R"(],"TIME":{"end":2.0,"out":1.0}}})";
}

}  // namespace resultsfile
