#pragma once
// Morphological scenarios through the shipped programs: a 2dm mesh and a setup command
// file written by the test, the setup program, then the simulation program or the domain
// of the simulation in this process with observers after chosen kernels.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"

namespace morphtest {

// A scenario folder that goes with everything in it.
struct TempDir {
  testutil::TempDir folder{"torrex_morph"};
  const std::string& path = folder.path();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A triangle mesh as a 2dm file holds it: nodes with elevations, counter-clockwise
// triangles (node indices from 0) with a material and the bed of the element, and
// nodestrings as node lists.
struct Mesh2dm {
  std::vector<double> x, y, z;
  std::vector<std::array<int, 3>> triangles;
  std::vector<int> material;
  std::vector<double> bed;
  std::vector<std::pair<std::string, std::vector<int>>> strings;

  int cells() const { return static_cast<int>(triangles.size()); }
  double centroidX(int c) const { return (x[triangles[c][0]] + x[triangles[c][1]] + x[triangles[c][2]]) / 3.0; }
  double centroidY(int c) const { return (y[triangles[c][0]] + y[triangles[c][1]] + y[triangles[c][2]]) / 3.0; }
  double area(int c) const {
    const auto& t = triangles[c];
    return 0.5 * ((x[t[1]] - x[t[0]]) * (y[t[2]] - y[t[0]]) - (x[t[2]] - x[t[0]]) * (y[t[1]] - y[t[0]]));
  }

  void write(const std::string& file) const {
    std::string text = "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n";
    char line[256];
    for (int c = 0; c < cells(); ++c) {
      const auto& t = triangles[c];
      std::snprintf(line, sizeof line, "E3T %d %d %d %d %d %.17g\n", c + 1, t[0] + 1, t[1] + 1, t[2] + 1, material[c],
                    bed[c]);
      text += line;
    }
    for (std::size_t n = 0; n < x.size(); ++n) {
      std::snprintf(line, sizeof line, "ND %zu %.17g %.17g %.17g\n", n + 1, x[n], y[n], z[n]);
      text += line;
    }
    for (const auto& s : strings) {
      text += "NS";
      for (std::size_t k = 0; k < s.second.size(); ++k)
        text += " " + std::to_string((k + 1 == s.second.size() ? -1 : 1) * (s.second[k] + 1));
      text += " " + s.first + "\n";
    }
    testutil::writeFile(file, text);
  }
};

using Field = std::function<double(double, double)>;

// The rectangle [0, nx dx] x [0, ny dy] of nx x ny rectangles, each split into two
// triangles, with the bed `bed` at nodes and centroids and the material `material` of the
// centroid; nodestrings "inflow" along x = 0 and "outflow" along x = nx dx, from y = 0 up.
inline Mesh2dm channel(
    int nx, int ny, double dx, double dy, const Field& bed,
    const std::function<int(double, double)>& material = [](double, double) { return 1; }) {
  Mesh2dm m;
  const auto node = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      m.x.push_back(i * dx);
      m.y.push_back(j * dy);
      m.z.push_back(bed(i * dx, j * dy));
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
        m.triangles.push_back(t);
        const int k = m.cells() - 1;
        m.bed.push_back(bed(m.centroidX(k), m.centroidY(k)));
        m.material.push_back(material(m.centroidX(k), m.centroidY(k)));
      }
    }
  std::vector<int> in, out;
  for (int j = 0; j <= ny; ++j) {
    in.push_back(node(0, j));
    out.push_back(node(nx, j));
  }
  m.strings = {{"inflow", in}, {"outflow", out}};
  return m;
}

// A program of the build.
inline std::string binary(const std::string& name) { return std::string(TORREX_BIN_DIR) + "/" + name; }

// Runs the setup program on <dir>/model.json.
inline testutil::ProcessResult runSetup(const std::string& dir) {
  return testutil::runProcess({binary("QZv3_Velmaro_setup"), "-f", "model.json", "-o", "setup.h5"}, dir);
}

// The setup program must succeed.
inline void setupProgram(const std::string& dir) {
  const testutil::ProcessResult r = runSetup(dir);
  ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0) << r.err;
}

// Runs a simulation build on <dir>/simulation.json and <dir>/setup.h5.
inline testutil::ProcessResult runSimulation(const std::string& dir, const std::string& build = "QZv3_Velmaro_seq",
                                             const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {binary(build), "-f", "simulation.json", "-r", "setup.h5", "-o", "results.h5"};
  args.insert(args.end(), extra.begin(), extra.end());
  return testutil::runProcess(args, dir);
}

inline std::string outputPath(const std::string& data, int index) {
  char position[16];
  std::snprintf(position, sizeof position, "%07i", index);
  return "RESULTS/" + data + "/" + position;
}

inline std::unique_ptr<api::IH5Reader> open(const std::string& file) {
  return std::unique_ptr<api::IH5Reader>(dataio::Factory::createH5Reader(file));
}

// Column `column` of a stored output of the results file in `dir`.
inline std::vector<double> output(const std::string& dir, const std::string& data, int index, int column = 0) {
  return open(dir + "/results.h5")->readDoubleVecFrom2dDataset(outputPath(data, index), column);
}

// Column `column` of a data array of the setup file in `dir`.
inline std::vector<double> setupColumn(const std::string& dir, const std::string& path, int column = 0) {
  return open(dir + "/setup.h5")->readDoubleVecFrom2dDataset(path, column);
}

// Replaces a data array of the setup file in `dir` (same shape).
inline void patchSetup(const std::string& dir, const std::string& path, const std::vector<std::vector<double>>& rows) {
  std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(dir + "/setup.h5", "rw"));
  w->writeDoubleVecVec(path, rows);
}

}  // namespace morphtest
