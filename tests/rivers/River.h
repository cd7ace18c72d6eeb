#pragma once
// River scenarios end to end: a channel mesh generated here, a setup command built as
// JSON, the setup program, a simulation program of any build, and the results read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace rivers {

constexpr double G = 9.81;

// The straight channel [0, length] x [0, width] of nx x ny rectangles, each cut into two
// counter-clockwise triangles along alternating diagonals, so that the mesh has no
// preferred direction; elements (and so cells) in order of creation, row by row. The bed
// and the material id of an element are those at its centroid. Nodestrings run across
// the channel from y = 0 to y = width along a column of nodes.
struct Channel {
  int nx = 10;
  int ny = 1;
  double length = 100.0;
  double width = 10.0;
  std::function<double(double)> bed = [](double) { return 0.0; };
  std::function<int(double)> material = [](double) { return 1; };
  std::vector<std::pair<std::string, int>> lines = {{"inflow", 0}, {"outflow", -1}};  // name, column (-1: last)

  std::vector<double> centX, centY, area;  // per cell
  std::vector<std::vector<int>> columns;   // per cell, the node columns of its corners

  std::string mesh() {
    const auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    const auto x = [&](int i) { return length * i / nx; };
    const auto y = [&](int j) { return width * j / ny; };
    std::string text = "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n";
    centX.clear();
    centY.clear();
    area.clear();
    columns.clear();
    int element = 0;
    char line[256];
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const int quad[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        const int even[2][3] = {{0, 1, 2}, {0, 2, 3}};
        const int odd[2][3] = {{0, 1, 3}, {1, 2, 3}};
        for (const auto& t : (i + j) % 2 == 0 ? even : odd) {
          double xc = 0.0, yc = 0.0;
          for (int k : t) {
            xc += x(quad[k][0]) / 3.0;
            yc += y(quad[k][1]) / 3.0;
          }
          centX.push_back(xc);
          centY.push_back(yc);
          area.push_back(0.5 * (length / nx) * (width / ny));
          columns.push_back({quad[t[0]][0], quad[t[1]][0], quad[t[2]][0]});
          std::snprintf(line, sizeof line, "E3T %d %d %d %d %d %.15g\n", ++element, node(quad[t[0]][0], quad[t[0]][1]),
                        node(quad[t[1]][0], quad[t[1]][1]), node(quad[t[2]][0], quad[t[2]][1]), material(xc), bed(xc));
          text += line;
        }
      }
    }
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        std::snprintf(line, sizeof line, "ND %d %.15g %.15g %.15g\n", node(i, j), x(i), y(j), bed(x(i)));
        text += line;
      }
    for (const auto& l : lines) {
      const int i = l.second < 0 ? nx : l.second;
      text += "NS";
      for (int j = 0; j <= ny; ++j) text += " " + std::to_string(j == ny ? -node(i, j) : node(i, j));
      text += " " + l.first + "\n";
    }
    return text;
  }
  // Cells with an edge on node column i.
  std::vector<int> cellsOnLine(int i) const {
    std::vector<int> cells;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      if (std::count(columns[c].begin(), columns[c].end(), i) == 2) cells.push_back(c);
    return cells;
  }
  int cells() const { return static_cast<int>(centX.size()); }
};

inline nlohmann::json& velmaro(nlohmann::json& m) { return m["SETUP"]["DOMAIN"]["VELMARO_2D"]; }
inline nlohmann::json& hydraulics(nlohmann::json& m) { return velmaro(m)["HYDRAULICS"]; }
// A channel of nx x ny rectangles over `length` x `width` with a bed of x.
inline Channel channel(
    int nx, int ny, double length, double width, std::function<double(double)> bed = [](double) { return 0.0; }) {
  Channel c;
  c.nx = nx;
  c.ny = ny;
  c.length = length;
  c.width = width;
  c.bed = std::move(bed);
  return c;
}

// Setup command of a channel: hydraulics with the given parameters; boundaries, sources,
// friction and initial conditions are added by the tests.
inline nlohmann::json channelModel(double minDepth = 1e-3, double cfl = 0.5) {
  nlohmann::json m = nlohmann::json::parse(R"({"SETUP": {"simulation_name": "river", "DOMAIN": {
    "PHYSICAL_PROPERTIES": {"gravity": 9.81},
    "VELMARO_2D": {
      "GEOMETRY": {"mesh_file": "river.2dm",
                   "STRINGDEF": [{"name": "inflow", "upstream_direction": "left"},
                                 {"name": "outflow", "upstream_direction": "left"}]},
      "HYDRAULICS": {"PARAMETER": {"CFL": 0.5, "minimum_water_depth": 0.001, "fluid_density": 1000.0,
                                   "max_time_step": 10.0, "safe_mode": "off"}}}}}})");
  hydraulics(m)["PARAMETER"]["minimum_water_depth"] = minDepth;
  hydraulics(m)["PARAMETER"]["CFL"] = cfl;
  return m;
}
// Still water at surface wse in every region of material id 1 named "all".
inline void stillWater(nlohmann::json& m, double wse) {
  velmaro(m)["GEOMETRY"]["REGIONDEF"] = nlohmann::json::parse(R"([{"name": "all", "index": [1]}])");
  hydraulics(m)["INITIAL"] = {{"type", "region_defined"},
                              {"regions", {{{"region_name", "all"}, {"u", 0.0}, {"v", 0.0}, {"wse", wse}}}}};
}
inline void standardBoundaries(nlohmann::json& m, const std::string& json) {
  hydraulics(m)["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(json);
}

// Two basins, 40 m x 10 m of 8 x 2 rectangles over the bed `bed`: A (x < 20 m, material 1,
// region "left") and B (material 2, region "right"), parted by the line "mid" at x = 20 m
// with an internal wall on it; the lines "spill" at x = 0 and "return" at x = 40 m face
// the basins, for a link that takes water out of A and back into B.
inline Channel twoBasins(std::function<double(double)> bed = [](double) { return 0.0; }) {
  Channel c = channel(8, 2, 40.0, 10.0, std::move(bed));
  c.material = [](double x) { return x < 20.0 ? 1 : 2; };
  c.lines = {{"mid", 4}, {"spill", 0}, {"return", -1}};
  return c;
}
// Their setup command: A with the surface leftWse flowing at leftU along x, B still at
// rightWse.
inline nlohmann::json twoBasinsModel(double leftU, double leftWse, double rightWse) {
  nlohmann::json m = channelModel(1e-3, 0.45);
  velmaro(m)["GEOMETRY"]["STRINGDEF"] = nlohmann::json::parse(R"([{"name": "mid", "upstream_direction": "left"},
    {"name": "spill", "upstream_direction": "right"}, {"name": "return", "upstream_direction": "right"}])");
  velmaro(m)["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "left", "index": [1]}, {"name": "right", "index": [2]}])");
  hydraulics(m)["INITIAL"] = {{"type", "region_defined"},
                              {"regions",
                               {{{"region_name", "left"}, {"u", leftU}, {"v", 0.0}, {"wse", leftWse}},
                                {{"region_name", "right"}, {"u", 0.0}, {"v", 0.0}, {"wse", rightWse}}}}};
  hydraulics(m)["BOUNDARY"]["INTERNAL"] =
      nlohmann::json::parse(R"([{"name": "w", "string_name": "mid", "type": "wall_internal"}])");
  return m;
}

// One scenario directory; removed with the object.
class River {
 public:
  explicit River(Channel c, nlohmann::json model, std::vector<std::pair<std::string, std::string>> files = {})
      : channel(std::move(c)), m_dir("torrex_river") {
    testutil::writeFile(m_dir + "/river.2dm", channel.mesh());
    testutil::writeFile(m_dir + "/model.json", model.dump(2));
    for (const auto& f : files) testutil::writeFile(m_dir + "/" + f.first, f.second);
    const auto r = testutil::runProcess({TORREX_SETUP_PROGRAM, "-f", "model.json"}, m_dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
  River(const River&) = delete;
  River& operator=(const River&) = delete;

  // Runs build `exe` (QZv3_Velmaro_seq, ..._omp_single) from 0 to `end` with outputs every
  // `out` seconds into results file `name`; the run's status and messages.
  testutil::ProcessResult simulate(const std::string& exe, double end, double out,
                                   const std::vector<std::string>& outputs = {"water_depth"},
                                   const std::string& name = "results.h5", const std::vector<std::string>& extra = {},
                                   double start = 0.0) const {
    const nlohmann::json time = {{"start", start}, {"end", end}, {"out", out}};
    const nlohmann::json command = {{"SIMULATION", {{"TIME", time}, {"OUTPUT", outputs}}}};
    testutil::writeFile(m_dir + "/simulation.json", command.dump());
    std::vector<std::string> args = {
        std::string(TORREX_BIN_DIR) + "/" + exe, "-f", "simulation.json", "-r", "setup.h5", "-o", name};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::runProcess(args, m_dir);
  }

  // Rows of a stored output (HydState: absolute surface, qx, qy per cell).
  std::vector<std::vector<double>> output(const std::string& data, int index,
                                          const std::string& name = "results.h5") const {
    std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(m_dir + "/" + name));
    char position[16];
    std::snprintf(position, sizeof position, "%07d", index);
    return r->readDoubleVecVec("RESULTS/" + data + "/" + position);
  }
  double outputTime(const std::string& data, int index, const std::string& name = "results.h5") const {
    std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(m_dir + "/" + name));
    char position[16];
    std::snprintf(position, sizeof position, "%07d", index);
    return r->readAttributeDouble("RESULTS/" + data + "/" + position, "t");
  }
  std::vector<std::vector<double>> setupData(const std::string& path) const {
    std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(m_dir + "/setup.h5"));
    return r->readDoubleVecVec(path);
  }
  std::string file(const std::string& name) const { return testutil::readFile(m_dir + "/" + name); }
  const std::string& dir() const { return m_dir; }

  Channel channel;

 private:
  testutil::TempDir m_dir;
};

// Water depth per cell of a HydState output, from the setup's cell beds.
inline std::vector<double> depths(const River& r, const std::vector<std::vector<double>>& state) {
  const auto bed = r.setupData("CellsAll/BottomEl");
  std::vector<double> h;
  for (std::size_t c = 0; c < state.size(); ++c) h.push_back(state[c][0] - bed[c][0]);
  return h;
}

}  // namespace rivers
