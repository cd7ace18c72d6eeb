#pragma once
// Scenario directories for the setup program: the example channel (optionally with more
// nodestrings and material ids), command files built as JSON, runs and reads of setup files.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace boundaries {

const std::string PROGRAM = TORREX_SETUP_PROGRAM;
const std::string EXAMPLE = std::string(TORREX_TEST_SOURCE_DIR) + "/examples/channel";
const double UNSET = 2.2250738585072014e-308;

// Channel of 3 x 1 squares of 10 m (nodes 1-4 along y = 0, 5-8 along y = 10), each cut into
// (b_i, b_i+1, t_i+1) and (b_i, t_i+1, t_i). Edges in order of creation (0-based nodes):
// e0 0-1, e1 1-5, e2 5-0, e3 5-4, e4 4-0, e5 1-2, e6 2-6, e7 6-1, e8 6-5, e9 2-3, e10 3-7,
// e11 7-2, e12 7-6. Nodestrings: inflow 1 -> 5 (e4), outflow 4 -> 8 (e10), and with `mid`
// the internal line 2 -> 6 (e1, between cells 0 and 3). Cells 2 and 3 get material id 2
// with `twoMaterials`.
inline std::string channelMesh(bool mid = false, bool twoMaterials = false) {
  std::string mesh = testutil::readFile(EXAMPLE + "/channel.2dm");
  if (twoMaterials)
    for (const char* element : {"E3T 3 2 3 7 1 ", "E3T 4 2 7 6 1 "}) {
      std::string to = element;
      to[to.size() - 2] = '2';
      mesh.replace(mesh.find(element), to.size(), to);
    }
  if (mid) mesh += "NS 2 -6 mid\n";
  return mesh;
}

inline nlohmann::json exampleModel() { return nlohmann::json::parse(testutil::readFile(EXAMPLE + "/model.json")); }
inline nlohmann::json& velmaro(nlohmann::json& m) { return m["SETUP"]["DOMAIN"]["VELMARO_2D"]; }

// Adds friction and a bedload block with a fixed bed under the region "rock".
inline void addMorphology(nlohmann::json& v) {
  v["HYDRAULICS"]["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  v["MORPHOLOGY"] = nlohmann::json::parse(R"({
    "PARAMETER": {"morphodynamic_start": 0.0, "sediment_porosity": 0.4, "sediment_density": 2650.0},
    "INITIAL": {"type": "mesh"},
    "BEDMATERIAL": {
      "GRAIN_CLASS": {"diameters": [0.03]},
      "FIXED_BED": {"type": "region_defined", "regions": [{"region_name": "rock", "z_rel": -0.5}],
                    "correction_accuracy": 0.001, "max_iteration": 10}},
    "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1.0}},
    "INCIPIENT_MOTION": {"type_bed": "van_rijn", "repose_angle": 35.0}})");
}

// A fresh directory with the mesh, the model and further files (name, text).
inline testutil::TempDir scenario(const nlohmann::json& model, const std::string& mesh = channelMesh(),
                                  const std::vector<std::pair<std::string, std::string>>& files = {}) {
  testutil::TempDir dir("torrex_boundaries");
  testutil::writeFile(dir + "/channel.2dm", mesh);
  testutil::writeFile(dir + "/model.json", model.dump(2));
  for (const auto& f : files) testutil::writeFile(dir + "/" + f.first, f.second);
  return dir;
}

inline testutil::ProcessResult run(const std::string& dir, std::vector<std::string> args = {"-f", "model.json"}) {
  args.insert(args.begin(), PROGRAM);
  return testutil::runProcess(args, dir);
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every line appears in the text.
inline void expectLines(const std::string& text, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_TRUE(contains(text, line)) << line << text;
}

// A run that ends with status 1, an explanation on standard error and no success footer.
inline void expectRefused(const nlohmann::json& model, const std::string& mesh, const std::string& message,
                          const std::string& what) {
  const testutil::TempDir folder = scenario(model, mesh);
  const auto r = run(folder);
  EXPECT_EQ(r.status, 1) << what;
  EXPECT_TRUE(contains(r.err, message)) << what << "\n" << r.err;
  EXPECT_FALSE(contains(r.out, "successfully processed")) << what;
}

using IntRows = std::vector<std::vector<int>>;
using DoubleRows = std::vector<std::vector<double>>;

// Reads of one setup file.
struct SetupFile {
  explicit SetupFile(const std::string& file) : h5(dataio::Factory::createH5Reader(file)) {}
  IntRows ints(const std::string& path) const { return h5->readIntVecVec(path); }
  DoubleRows doubles(const std::string& path) const { return h5->readDoubleVecVec(path); }
  int scalar(const std::string& path) const { return h5->readIntScalar(path); }
  bool has(const std::string& path) const { return h5->existDataset(path); }
  // The first n columns of every row.
  IntRows leading(const std::string& path, std::size_t n) const {
    IntRows rows = ints(path);
    for (auto& r : rows) r.resize(n);
    return rows;
  }
  std::unique_ptr<api::IH5Reader> h5;
};

}  // namespace boundaries
