/*
 * Turns one JSON command text into a complete setup file: the text is made into a model, and the
 * model's own sets, data, maps, parameters and kernels decide which datasets are written and in
 * what shape. A test changes the public maps, keyed by set name, data path or kernel id, and then
 * calls write, which looks up each item there and falls back to a default. Set sizes go into the
 * model before the data are asked for their dimensions, so that order must stay. The writing does
 * not change the object, so one instance can be adjusted and written again.
 */
#pragma once
// Writes small setup files with the paths and shapes that the setup program writes:
// "<Set>/set" scalars for non-empty sets, data and maps as {elements, values} rows
// ({1} for one value), parameters under "Parameters/", the kernel plan and the archived
// setup command text. Every value is zero unless the test sets it, apart from the geometry
// the run file must hold to be loaded at all: signs, areas, lengths and sizes of 1.
#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "api/IModel.h"
#include "common/RunProcess.h"
#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "model/Factory.h"

namespace simtest {

// A closed-basin hydraulic setup with flood tracking.
inline const char* const HYDRAULIC_MODEL =
    R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"PARAMETER":{"CFL":0.5},"FLOOD":{"track":true}}}}}})";

struct SetupFile {
  // Serves twice: the model is built from it, and the same text is archived in the file.
  std::string modelText = HYDRAULIC_MODEL;
  // Keyed by the bare set name, without "/set". The defaults are the counts of two triangles
  // sharing one side: 4 nodes, and 4 outer + 1 inner = 5 edges. A model with further sets needs
  // entries here, or those sets stay empty.
  std::map<std::string, int> setSizes = {
      {"NodesAll", 4}, {"CellsAll", 2}, {"EdgesAll", 5}, {"EdgHydWL", 4}, {"EdgesSWE", 1}};
  // Values by data path: one row per element, or one value for every element.
  std::map<std::string, std::vector<std::vector<double>>> realRows;
  // Serves both integer data and maps, since both go through writeRows.
  std::map<std::string, std::vector<std::vector<int>>> intRows;
  // Single values; an entry for the same path in realParameterRows wins over one here.
  std::map<std::string, double> realParameters = {{"Parameters/MinWaterDepth", 1e-4},
                                                  {"Parameters/Gravity", 9.81},
                                                  {"Parameters/CFLnumber", 0.5},
                                                  {"Parameters/DTmax", 10.0},
                                                  {"Parameters/FluidDensity", 1000.0}};
  std::map<std::string, int> intParameters = {{"Parameters/FrictionType", 1}};
  // Rows given here are written as they stand, without a check against the parameter's size, so a
  // test can also store a shape that the reader has to reject.
  std::map<std::string, std::vector<std::vector<int>>> intParameterRows;
  std::map<std::string, std::vector<std::vector<double>>> realParameterRows;
  // kernel id -> [start offset, increment, end offset]; missing kernels run every step.
  std::map<int, std::vector<double>> plans;
  // Exact paths to leave out. "kernels/ID" drops both plan datasets; set sizes and the archived
  // command text cannot be skipped.
  std::vector<std::string> skipPaths;

  // An unlisted set counts as empty rather than as an error, so a test names just the sets it
  // fills.
  int size(const std::string& set) const {
    const auto found = setSizes.find(set);
    return found == setSizes.end() ? 0 : found->second;
  }

  bool skipped(const std::string& path) const {
    for (const auto& p : skipPaths)
      if (p == path) return true;
    return false;
  }

  // Writes the file; `dir` receives the setup command file the model is made from.
  void write(const std::string& file, const std::string& dir) const {
    // The factory takes a file name, so the text has to be on disk before the model can be made.
    const std::string modelFile = dir + "/model_for_setup.json";
    testutil::writeFile(modelFile, modelText);
    std::unique_ptr<api::IModel> model(model::Factory::createModel(modelFile));
    std::unique_ptr<api::IH5Writer> writer(dataio::Factory::createH5Writer(file));
    for (const model::SetID id : model->getSets()) {
      api::ISet* set = model->getSet(id);
      const int n = size(set->getName());
      set->setSize(n);
      // An empty set leaves no trace in the file, not even a size of 0.
      if (n > 0) writer->writeIntScalar(set->getH5Path(), n);
    }
    for (const model::DataID id : model->getDats()) {
      api::IData* data = model->getData(id);
      const std::string path = data->getH5Path();
      const std::vector<int> dim = data->getDimension();
      // Data that exist only during the simulation, or that have no elements, get no dataset.
      if (data->isSimulationOnly() || dim[0] == 0 || skipped(path)) continue;
      writeRows(writer.get(), path, data->getType(), dim[0], dim[1]);
    }
    for (const model::MapID id : model->getMaps()) {
      api::IMap* map = model->getMap(id);
      const std::string path = map->getH5Path();
      // The row count comes from the set the map starts on; its columns are the map's own size.
      const int n = size(map->getSet()->getName());
      if (n == 0 || skipped(path)) continue;
      writeRows(writer.get(), path, "int", n, map->getSize());
    }
    for (const model::ParameterID id : model->getPars()) {
      api::IParameter* parameter = model->getParameter(id);
      if (parameter->isSimulationOnly()) continue;
      const std::string path = parameter->getH5Path();
      if (skipped(path)) continue;
      // Order of choice for a parameter: rows from the test, then a scalar (the given value or 0),
      // then one row of zeros as long as the parameter.
      if (parameter->getType() == "int") {
        const auto rows = intParameterRows.find(path);
        if (rows != intParameterRows.end())
          writer->writeIntVecVec(path, rows->second);
        else if (parameter->getSize() == 1)
          writer->writeIntScalar(path, intParameters.count(path) ? intParameters.at(path) : 0);
        else
          writer->writeIntVecVec(path, {std::vector<int>(parameter->getSize(), 0)});
      } else {
        const auto rows = realParameterRows.find(path);
        const auto value = realParameters.find(path);
        if (rows != realParameterRows.end())
          writer->writeDoubleVecVec(path, rows->second);
        else if (parameter->getSize() == 1)
          writer->writeDoubleScalar(path, value == realParameters.end() ? 0.0 : value->second);
        else
          writer->writeDoubleVecVec(path, {std::vector<double>(parameter->getSize(), 0.0)});
      }
    }
    // Both lists grow in the same pass, so row i of the timing belongs to the kernel in row i of
    // the ids.
    std::vector<std::vector<int>> ids;
    std::vector<std::vector<double>> timing;
    for (const model::KernelID id : model->getKernels()) {
      const int k = static_cast<int>(id);
      ids.push_back({k});
      const auto plan = plans.find(k);
      timing.push_back(plan == plans.end() ? std::vector<double>{0.0, 0.0, DBL_MAX} : plan->second);
    }
    if (!skipped("kernels/ID")) {
      writer->writeIntVecVec("kernels/ID", ids);
      writer->writeDoubleVecVec("kernels/execution", timing);
    }
    dataio::Archive::addModel(writer.get(), modelText);
  }

 private:
  void writeRows(api::IH5Writer* writer, const std::string& path, const std::string& type, int rows,
                 int columns) const {
    // String data hold the same placeholder in each element; rows given by a test are not looked
    // up for them.
    if (type == "int")
      writeValues(writer, path, rows, columns, intRows);
    else if (type == "string")
      writer->writeStringVec(path, rows, std::vector<std::string>(rows, "string"));
    else
      writeValues(writer, path, rows, columns, realRows);
  }

  // Overloads that let the writeValues template reach the writer method fitting its value type and
  // shape.
  static void put(api::IH5Writer* w, const std::string& path, int value) { w->writeIntScalar(path, value); }
  static void put(api::IH5Writer* w, const std::string& path, double value) { w->writeDoubleScalar(path, value); }
  static void put(api::IH5Writer* w, const std::string& path, const std::vector<std::vector<int>>& rows) {
    w->writeIntVecVec(path, rows);
  }
  static void put(api::IH5Writer* w, const std::string& path, const std::vector<std::vector<double>>& rows) {
    w->writeDoubleVecVec(path, rows);
  }

  // Zeros, or the rows the test gave; a single value as a {1} dataset.
  template <typename T>
  static void writeValues(api::IH5Writer* writer, const std::string& path, int rows, int columns,
                          const std::map<std::string, std::vector<std::vector<T>>>& given) {
    // Paths whose default is 1 in every column instead of 0.
    static const std::vector<std::string> ones = {"CellsAll/EdgeSign", "CellsAll/GeomArea", "EdgesAll/GeomLeng",
                                                  "EdgesAll/CharSize"};
    const bool one = std::find(ones.begin(), ones.end(), path) != ones.end();
    std::vector<std::vector<T>> values(rows, std::vector<T>(columns, one ? T(1) : T(0)));
    const auto found = given.find(path);
    if (found != given.end()) fill(values, found->second);
    // One element with one column becomes a {1} dataset; one element with two columns is still
    // written as a 1 x 2 table.
    if (rows * columns == 1)
      put(writer, path, values[0][0]);
    else
      put(writer, path, values);
  }

  // A single given row is repeated for every element: {{2, 0, 0}} with two cells gives both cells
  // 2, 0, 0. With any other count, row r belongs to element r, and too few rows make at() throw.
  // Columns beyond the given row keep their default, and surplus rows or columns are ignored.
  template <typename T>
  static void fill(std::vector<std::vector<T>>& values, const std::vector<std::vector<T>>& given) {
    for (std::size_t r = 0; r < values.size(); ++r) {
      const auto& row = given.size() == 1 ? given[0] : given.at(r);
      for (std::size_t c = 0; c < values[r].size() && c < row.size(); ++c) values[r][c] = row[c];
    }
  }
};

}  // namespace simtest
