// Time to solution of the simulation programs on a river: a straight channel 12.5 km long
// and 200 m wide on a slope of 0.002, Manning's n = 0.03, a uniform inflow of 400 m3/s and
// a uniform outflow, starting from the uniform flow of about 1.19 m depth; CFL number 0.9,
// run to t = 20 s. The mesh: squares cut in two, numbered row by row along the channel,
// about 200,000 triangles. Two cases on the same channel:
//   hydraulics  water alone;
//   morphology  with a moving bed of 2 mm sand (MPM) from the first step on, fed by
//               0.3 m3/s of sediment at the inflow and spilled at the outflow.
// Each case goes once through the setup program, then through the OpenMP simulation program
// of each precision on 1, 2, 4 and 8 threads. Prints per run the steps, the loop's wall time,
// the cell-steps per second and the load average of the machine when the run started, then
// every loop's calls, time per call, time per cell and step, cell-steps per second and share
// of the run; and whether all runs of one case and precision wrote bitwise the same results.
// With a moving bed the water's and the sediment's internal fluxes run in one pass, timed
// as HydInternalFluxes.
//
//   bench_river [--cells N] [--cases hydraulics,morphology] [--end T] [--threads 1,2,4,8]
//               [--precisions double,single] [--bin DIR] [--setup PROGRAM]
//               [--reference DIR] [--work DIR] [--busy N] [--env VAR=VALUE]...
//               [--loops yes|no]
//
// The options after --cases are those of every time-to-solution benchmark
// (benchmarks/runs/SimulationRuns.h); --loops no leaves out the loops' figures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "runs/SimulationRuns.h"

namespace fs = std::filesystem;
using benchruns::writeText;

namespace {

constexpr double kLength = 12500.0;    // channel length along x [m]
constexpr double kWidth = 200.0;       // channel width along y [m]
constexpr double kSlope = 0.002;       // bed slope along x
constexpr double kOutflowBed = 100.0;  // bed elevation at the outflow [m]
constexpr double kDischarge = 400.0;   // inflow [m3/s]
constexpr double kDepth = 1.19;        // uniform depth of that discharge [m]
constexpr double kManning = 0.03;
constexpr double kSedimentFeed = 0.3;  // sediment inflow [m3/s], grains without pores

struct Options {
  long cells = 200000;
  std::vector<std::string> cases = {"hydraulics", "morphology"};
  benchruns::RunOptions runs;
};

Options parse(int argc, char** argv) {
  Options o;
  o.runs.bin = TORREX_SIMULATION_DIR;
  o.runs.setup = TORREX_SETUP_PROGRAM;
  o.runs.loops = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) benchruns::usage("bench_river", "missing value of " + a);
    const std::string v = argv[++i];
    if (a == "--cells") {
      o.cells = std::atol(v.c_str());
    } else if (a == "--cases") {
      o.cases = benchruns::split(v);
      for (const auto& c : o.cases)
        if (c != "hydraulics" && c != "morphology") benchruns::usage("bench_river", "unknown case " + c);
    } else if (!benchruns::parseRunOption(o.runs, "bench_river", a, v)) {
      benchruns::usage("bench_river", "unknown option " + a);
    }
  }
  if (o.cells < 8) benchruns::usage("bench_river", "too few cells");
  return o;
}

// nx x ny rectangles with nx / ny the channel's aspect ratio, each cut into two
// counter-clockwise triangles, numbered row by row along x; every element and node carries
// the bed of the plane slope. The nodestrings "inflow" and "outflow" run across the channel
// at x = 0 and x = kLength.
void writeChannel(const fs::path& path, long cells) {
  const int ny = std::max(1, static_cast<int>(std::lround(std::sqrt(cells / 2.0 * kWidth / kLength))));
  const int nx = std::max(1, static_cast<int>(std::lround(cells / 2.0 / ny)));
  const auto bed = [](double x) { return kOutflowBed + kSlope * (kLength - x); };
  const auto node = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  const auto x = [nx](int i) { return kLength * i / nx; };
  const auto y = [ny](int j) { return kWidth * j / ny; };
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n");
  long element = 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      // The beds at the two triangles' centroids.
      const double right = (x(i) + 2.0 * x(i + 1)) / 3.0;
      const double left = (2.0 * x(i) + x(i + 1)) / 3.0;
      std::fprintf(f, "E3T %ld %d %d %d 1 %.12g\n", ++element, node(i, j), node(i + 1, j), node(i + 1, j + 1),
                   bed(right));
      std::fprintf(f, "E3T %ld %d %d %d 1 %.12g\n", ++element, node(i, j), node(i + 1, j + 1), node(i, j + 1),
                   bed(left));
    }
  }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) std::fprintf(f, "ND %d %.12g %.12g %.12g\n", node(i, j), x(i), y(j), bed(x(i)));
  for (const auto& [name, i] : {std::make_pair("inflow", 0), std::make_pair("outflow", nx)}) {
    std::fprintf(f, "NS");
    for (int j = 0; j <= ny; ++j) std::fprintf(f, " %d", j == ny ? -node(i, j) : node(i, j));
    std::fprintf(f, " %s\n", name);
  }
  std::fclose(f);
}

std::string modelJson(const std::string& mesh, bool morphology) {
  std::ostringstream s;
  s << R"({"SETUP": {"simulation_name": "river", "DOMAIN": {"PHYSICAL_PROPERTIES": {"gravity": 9.81},
  "VELMARO_2D": {"GEOMETRY": {"mesh_file": ")"
    << mesh << R"(", "REGIONDEF": [{"name": "channel", "index": [1]}],
    "STRINGDEF": [{"name": "inflow", "upstream_direction": "left"},
                  {"name": "outflow", "upstream_direction": "left"}]},
  "HYDRAULICS": {"PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000.0,
  "max_time_step": 10.0},
  "INITIAL": {"type": "region_defined", "regions": [
    {"region_name": "channel", "u": )"
    << kDischarge / kWidth / kDepth << R"(, "v": 0.0, "h": )" << kDepth << R"(}]},
  "FRICTION": {"type": "manning", "default_friction": )"
    << kManning << R"(},
  "BOUNDARY": {"STANDARD": [
    {"name": "discharge", "string_name": "inflow", "type": "uniform_in", "discharge": )"
    << kDischarge << R"(, "slope": )" << kSlope << R"(},
    {"name": "normal_depth", "string_name": "outflow", "type": "uniform_out", "slope": )"
    << kSlope << R"(}]}})";
  if (morphology)
    s << R"(,
  "MORPHOLOGY": {"PARAMETER": {"morphodynamic_start": 0.0, "sediment_porosity": 0.4, "sediment_density": 2650.0},
  "INITIAL": {"type": "mesh"},
  "BEDMATERIAL": {"GRAIN_CLASS": {"diameters": [0.002]}},
  "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1.0},
  "BOUNDARY": {"STANDARD": [
    {"name": "feed", "string_name": "inflow", "type": "sedimentograph", "sediment_discharge_file": "sediment.txt"},
    {"name": "spill", "string_name": "outflow", "type": "equilibrium_out", "reference_bed_elevation": )"
      << kOutflowBed << R"(}]}}})";
  s << "}}}}";
  return s.str();
}

std::string simulationJson(double end) {
  std::ostringstream s;
  s << R"({"SIMULATION": {"TIME": {"start": 0.0, "end": )" << end << R"(, "out": )" << end
    << R"(}, "OUTPUT": ["water_surface", "spec_discharge", "bottom_elevation"]}})";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  // Without --work the meshes live in a temporary folder that goes at the end.
  std::unique_ptr<testutil::TempDir> temporary;
  if (o.runs.work.empty()) temporary = std::make_unique<testutil::TempDir>("torrex_river");
  const fs::path work = temporary ? fs::path(temporary->path()) : fs::path(o.runs.work);
  fs::create_directories(work);
  std::printf("river, %g m x %g m channel, slope %g, Manning n = %g, %g m3/s, to t = %g s; ", kLength, kWidth, kSlope,
              kManning, kDischarge, o.runs.end);
  benchruns::printHeader(o.runs);
  bool allSame = true;
  for (const std::string& scenario : o.cases) {
    const bool morphology = scenario == "morphology";
    const fs::path dir = work / scenario;
    fs::create_directories(dir);
    writeChannel(dir / "channel.2dm", o.cells);
    writeText(dir / "model.json", modelJson("channel.2dm", morphology));
    writeText(dir / "simulation.json", simulationJson(o.runs.end));
    std::ostringstream feed;
    feed << "# time [s]  sediment discharge [m3/s]\n0 " << kSedimentFeed << "\n1e9 " << kSedimentFeed << "\n";
    writeText(dir / "sediment.txt", feed.str());
    const double cells = benchruns::runSetup(o.runs, dir);
    if (cells < 0.0) return 1;
    std::printf("\ncase %s: %.0f cells\n", scenario.c_str(), cells);
    const benchruns::Outcome outcome = benchruns::runTable(o.runs, dir, cells);
    if (outcome == benchruns::Outcome::Failed) return 1;
    allSame = allSame && outcome == benchruns::Outcome::Same;
  }
  std::printf("\nbitwise: %s\n", allSame ? "every run of a case and precision wrote the same results"
                                         : "some runs wrote DIFFERENT results");
  return allSame ? 0 : 1;
}
