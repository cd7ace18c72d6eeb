#pragma once
// Scenario directories for the setup program: the example channel with two material
// regions, command files built as JSON, runs of the program and reads of its setup file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace material {

const std::string PROGRAM = TORREX_SETUP_PROGRAM;
const std::string EXAMPLE = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/channel";

// The example channel (cells 0-5, two per 10 m square along x) with cells 2 and 3, the
// middle square, moved to material id 2: region "bed" is matid 1, region "rock" matid 2.
inline std::string twoMaterialChannel() {
  std::string mesh = testutil::readFile(EXAMPLE + "/channel.2dm");
  for (const char* element : {"E3T 3 2 3 7 1 ", "E3T 4 2 7 6 1 "}) {
    const std::string from(element);
    std::string to = from;
    to[to.size() - 2] = '2';
    mesh.replace(mesh.find(from), from.size(), to);
  }
  return mesh;
}

// Example channel model with the two regions, FRICTION, FLOOD and a MORPHOLOGY block (MPM,
// two grain classes, fixed bed on "rock", Ikeda and curvature corrections).
inline nlohmann::json materialModel() {
  nlohmann::json m = nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json"));
  nlohmann::json& v = m["SETUP"]["DOMAIN"]["VELMARO_2D"];
  v["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "bed", "index": [1]},
                                                         {"name": "rock", "index": [2]}])");
  v["HYDRAULICS"]["FRICTION"] = nlohmann::json::parse(
      R"({"type": "manning", "default_friction": 0.03, "regions": [{"region_name": "rock", "friction": 0.05}]})");
  v["HYDRAULICS"]["FLOOD"] = nlohmann::json::parse(R"({"tracking_timestep": 5.0})");
  v["MORPHOLOGY"] = nlohmann::json::parse(R"({
    "PARAMETER": {"morphodynamic_start": 3600.0, "sediment_porosity": 0.4, "sediment_density": 2650.0},
    "INITIAL": {"type": "mesh"},
    "BEDMATERIAL": {
      "GRAIN_CLASS": {"diameters": [0.03, 0.01]},
      "FIXED_BED": {"type": "region_defined", "regions": [{"region_name": "rock", "z_rel": -0.5}],
                    "correction_accuracy": 0.002, "max_iteration": 7}},
    "BEDLOAD": {
      "FORMULA": {"type": "MPM", "factor": 1.0},
      "DIRECTION": {"IKEDA": {"factor": 1.2}, "CURVATURE": {"factor": 6.0, "update_time": 10.0}}},
    "INCIPIENT_MOTION": {"type_bed": "van_rijn", "repose_angle": 35.0}})");
  return m;
}

inline nlohmann::json& velmaro(nlohmann::json& m) { return m["SETUP"]["DOMAIN"]["VELMARO_2D"]; }

// A fresh directory with the mesh (the two-material channel unless given) and the model.
inline testutil::TempDir scenario(const nlohmann::json& model, const std::string& mesh = twoMaterialChannel()) {
  testutil::TempDir dir("torrex_material");
  testutil::writeFile(dir + "/channel.2dm", mesh);
  testutil::writeFile(dir + "/model.json", model.dump(2));
  return dir;
}

inline testutil::ProcessResult run(const std::string& dir, std::vector<std::string> args = {"-f", "model.json"}) {
  args.insert(args.begin(), PROGRAM);
  return testutil::runProcess(args, dir);
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Column 0 of a dataset, or its one value.
inline std::vector<double> column(const std::string& file, const std::string& path, int col = 0) {
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(file));
  return h5->readDoubleVecFrom2dDataset(path, col);
}

inline std::vector<std::vector<double>> rows(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(file));
  return h5->readDoubleVecVec(path);
}

inline std::vector<std::vector<int>> intRows(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(file));
  return h5->readIntVecVec(path);
}

inline double scalar(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(file));
  return h5->readDoubleScalar(path);
}

inline int intScalar(const std::string& file, const std::string& path) {
  std::unique_ptr<api::IH5Reader> h5(dataio::Factory::createH5Reader(file));
  return h5->readIntScalar(path);
}

}  // namespace material
