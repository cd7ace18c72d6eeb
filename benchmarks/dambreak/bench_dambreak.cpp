// Time to solution of the simulation programs on a wet dam break: a 1000 m x 1000 m basin
// with walls all round, 10 m of water behind a dam at x = 500 m and 1 m in front of it, no
// friction, CFL number 0.9, run to t = 20 s. Two meshes of about 250,000 triangles: a
// structured one (squares cut in two, numbered row by row) and a Delaunay triangulation by
// gmsh, kept in gmsh's own element order. Each mesh goes once through the setup program,
// then through the OpenMP simulation program of each precision on 1, 2, 4 and 8 threads.
// Prints per run the steps, the loop's wall time to t = 20 s, the cell-steps per second and
// the load average of the machine when the run started, and whether all runs of one mesh
// and precision wrote bitwise the same results.
//
//   bench_dambreak [--cells N] [--end T] [--threads 1,2,4,8] [--meshes structured,gmsh]
//                  [--precisions double,single] [--bin DIR] [--setup PROGRAM]
//                  [--reference DIR] [--work DIR] [--busy N] [--env VAR=VALUE]...
//                  [--loops yes|no]
//
// The options after --meshes are those of every time-to-solution benchmark
// (benchmarks/runs/SimulationRuns.h); --loops yes adds the loops' figures to every run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "runs/SimulationRuns.h"

namespace fs = std::filesystem;
using benchruns::writeText;

namespace {

constexpr double kSide = 1000.0;  // basin side [m]
constexpr double kDam = 500.0;    // dam position along x [m]
constexpr double kUpstreamDepth = 10.0;
constexpr double kDownstreamDepth = 1.0;

struct Options {
  long cells = 250000;
  std::vector<std::string> meshes = {"structured", "gmsh"};
  benchruns::RunOptions runs;
};

Options parse(int argc, char** argv) {
  Options o;
  o.runs.bin = TORREX_SIMULATION_DIR;
  o.runs.setup = TORREX_SETUP_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) benchruns::usage("bench_dambreak", "missing value of " + a);
    const std::string v = argv[++i];
    if (a == "--cells") {
      o.cells = std::atol(v.c_str());
    } else if (a == "--meshes") {
      o.meshes = benchruns::split(v);
    } else if (!benchruns::parseRunOption(o.runs, "bench_dambreak", a, v)) {
      benchruns::usage("bench_dambreak", "unknown option " + a);
    }
  }
  if (o.cells < 8) benchruns::usage("bench_dambreak", "too few cells");
  return o;
}

// Squares of side kSide / n cut along a diagonal, numbered row by row; material 1 upstream
// of the dam, 2 downstream.
void writeStructured(const fs::path& path, long cells) {
  const int n = static_cast<int>(std::lround(std::sqrt(cells / 2.0)));
  const double h = kSide / n;
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n");
  const auto node = [n](int i, int j) { return j * (n + 1) + i + 1; };
  long element = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int material = (i + 0.5) * h < kDam ? 1 : 2;
      std::fprintf(f, "E3T %ld %d %d %d %d 0\n", ++element, node(i, j), node(i + 1, j), node(i + 1, j + 1), material);
      std::fprintf(f, "E3T %ld %d %d %d %d 0\n", ++element, node(i, j), node(i + 1, j + 1), node(i, j + 1), material);
    }
  }
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) std::fprintf(f, "ND %d %.10g %.10g 0\n", node(i, j), i * h, j * h);
  std::fclose(f);
}

// gmsh's Delaunay triangulation of the two halves of the basin (physical surfaces 1 and 2),
// converted to 2dm in gmsh's own element order.
bool writeGmsh(const fs::path& dir, const fs::path& path, long cells) {
  // Equilateral triangles of side lc cover kSide^2 with kSide^2 / (sqrt(3)/4 lc^2) cells;
  // gmsh's Delaunay triangles of size lc are smaller on average (measured: 1.149 times as many).
  constexpr double kDelaunayExcess = 1.149;
  const double lc = std::sqrt(kDelaunayExcess * kSide * kSide / (std::sqrt(3.0) / 4.0 * static_cast<double>(cells)));
  std::ostringstream geo;
  geo << "lc = " << lc << ";\n"
      << "Point(1) = {0, 0, 0, lc}; Point(2) = {" << kDam << ", 0, 0, lc}; Point(3) = {" << kSide << ", 0, 0, lc};\n"
      << "Point(4) = {" << kSide << ", " << kSide << ", 0, lc}; Point(5) = {" << kDam << ", " << kSide
      << ", 0, lc}; Point(6) = {0, " << kSide << ", 0, lc};\n"
      << "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5}; Line(5) = {5, 6};\n"
      << "Line(6) = {6, 1}; Line(7) = {2, 5};\n"
      << "Curve Loop(1) = {1, 7, 5, 6}; Plane Surface(1) = {1};\n"
      << "Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};\n"
      << "Physical Surface(1) = {1}; Physical Surface(2) = {2};\n"
      << "Mesh.Algorithm = 5;\n";
  writeText(dir / "basin.geo", geo.str());
  const auto r = testutil::runProcess(
      {"gmsh", "-2", "-format", "msh2", "-o", (dir / "basin.msh").string(), (dir / "basin.geo").string()});
  if (r.status != 0) {
    std::fprintf(stderr, " -> gmsh failed (status %d): %s\n", r.status, r.err.c_str());
    return false;
  }
  std::ifstream in(dir / "basin.msh");
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n");
  std::vector<std::string> nodes;
  long element = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "$Nodes") {
      std::getline(in, line);
      const long n = std::atol(line.c_str());
      for (long k = 0; k < n && std::getline(in, line); ++k) nodes.push_back(line);
    } else if (line == "$Elements") {
      std::getline(in, line);
      const long n = std::atol(line.c_str());
      for (long k = 0; k < n && std::getline(in, line); ++k) {
        std::istringstream s(line);
        long id = 0, type = 0, tags = 0, physical = 0, v[3] = {0, 0, 0};
        s >> id >> type >> tags;
        if (type != 2) continue;
        s >> physical;
        for (long t = 1; t < tags; ++t) s >> id;
        s >> v[0] >> v[1] >> v[2];
        std::fprintf(f, "E3T %ld %ld %ld %ld %ld 0\n", ++element, v[0], v[1], v[2], physical);
      }
    }
  }
  for (const auto& node : nodes) {
    std::istringstream s(node);
    long id = 0;
    double x = 0, y = 0;
    s >> id >> x >> y;
    std::fprintf(f, "ND %ld %.10g %.10g 0\n", id, x, y);
  }
  std::fclose(f);
  return element > 0;
}

std::string modelJson(const std::string& mesh) {
  std::ostringstream s;
  s << R"({"SETUP": {"simulation_name": "dambreak", "DOMAIN": {"PHYSICAL_PROPERTIES": {"gravity": 9.81},
  "VELMARO_2D": {"GEOMETRY": {"mesh_file": ")"
    << mesh << R"(", "REGIONDEF": [{"name": "reservoir", "index": [1]}, {"name": "valley", "index": [2]}]},
  "HYDRAULICS": {"PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000.0,
  "max_time_step": 10.0},
  "INITIAL": {"type": "region_defined", "regions": [
    {"region_name": "reservoir", "u": 0.0, "v": 0.0, "h": )"
    << kUpstreamDepth << R"(},
    {"region_name": "valley", "u": 0.0, "v": 0.0, "h": )"
    << kDownstreamDepth << R"(}]}}}}}})";
  return s.str();
}

std::string simulationJson(double end) {
  std::ostringstream s;
  s << R"({"SIMULATION": {"TIME": {"start": 0.0, "end": )" << end << R"(, "out": )" << end
    << R"(}, "OUTPUT": ["water_surface", "spec_discharge"]}})";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  // Without --work the meshes live in a temporary folder that goes at the end.
  std::unique_ptr<testutil::TempDir> temporary;
  if (o.runs.work.empty()) temporary = std::make_unique<testutil::TempDir>("torrex_dambreak");
  const fs::path work = temporary ? fs::path(temporary->path()) : fs::path(o.runs.work);
  fs::create_directories(work);
  std::printf("wet dam break, %g m x %g m, %g m | %g m of water, to t = %g s; ", kSide, kSide, kUpstreamDepth,
              kDownstreamDepth, o.runs.end);
  benchruns::printHeader(o.runs);
  bool allSame = true;
  for (const std::string& mesh : o.meshes) {
    const fs::path dir = work / mesh;
    fs::create_directories(dir);
    const bool made = mesh == "gmsh" ? writeGmsh(dir, dir / "basin.2dm", o.cells)
                                     : (writeStructured(dir / "basin.2dm", o.cells), true);
    if (!made) return 1;
    writeText(dir / "model.json", modelJson("basin.2dm"));
    writeText(dir / "simulation.json", simulationJson(o.runs.end));
    const double cells = benchruns::runSetup(o.runs, dir);
    if (cells < 0.0) return 1;
    std::printf("\nmesh %s: %.0f cells\n", mesh.c_str(), cells);
    const benchruns::Outcome outcome = benchruns::runTable(o.runs, dir, cells);
    if (outcome == benchruns::Outcome::Failed) return 1;
    allSame = allSame && outcome == benchruns::Outcome::Same;
  }
  std::printf("\nbitwise: %s\n", allSame ? "every run of a mesh and precision wrote the same results"
                                         : "some runs wrote DIFFERENT results");
  return allSame ? 0 : 1;
}
