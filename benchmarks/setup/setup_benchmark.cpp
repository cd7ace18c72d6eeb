// Benchmark of the setup program on a triangulated channel with regions, friction, two hydraulic
// boundaries and a moving bed: prints, per mesh size and thread count, the wall time, the peak
// memory and the load average, and checks that every thread count writes the same setup file
// (and, with --reference, the same file as the reference program).
//
//   setup_benchmark [--cells N,N,...] [--threads T,T,...] [--work DIR] [--reference PROGRAM]
//
// Defaults: 250,000 and 4,000,000 cells on 1, 2, 4 and 8 threads, meshes in a temporary folder
// that goes at the end. Pin and lock the run on a shared machine, e.g.
//   flock /work/bench.lock taskset -c 0-7 setup_benchmark
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "common/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
  std::vector<long> cells = {250000, 4000000};
  std::vector<int> threads = {1, 2, 4, 8};
  std::string work;
  std::string reference;
};

std::vector<long> numbers(const std::string& text) {
  std::vector<long> values;
  std::stringstream s(text);
  std::string item;
  while (std::getline(s, item, ',')) values.push_back(std::atol(item.c_str()));
  return values;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--cells") {
      o.cells = numbers(value);
    } else if (key == "--threads") {
      o.threads.clear();
      for (long t : numbers(value)) o.threads.push_back(static_cast<int>(t));
    } else if (key == "--work") {
      o.work = value;
    } else if (key == "--reference") {
      o.reference = value;
    } else {
      std::fprintf(stderr,
                   "usage: setup_benchmark [--cells N,...] [--threads T,...] [--work DIR] "
                   "[--reference PROGRAM]\n");
      std::exit(2);
    }
  }
  return o;
}

// The channel [0, nx] x [0, ny] in unit squares, each cut into two counterclockwise triangles;
// material 1 in the upper half of the channel, 2 in the lower. Elements carry a sloping bed,
// a few leave it to the vertices. Inflow and outflow nodestrings span the middle 40 edges of
// the two ends (a nodestring has at most 40 edges).
void writeMesh(const fs::path& path, int nx, int ny) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "MESH2D\nNUM_MATERIALS_PER_ELEM 2\n");
  auto node = [&](int i, int j) { return static_cast<long>(j) * (nx + 1) + i + 1; };
  long element = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int material = 2 * i < nx ? 1 : 2;
      const double z = 1.0 - 0.001 * (i + 0.5);
      for (int half = 0; half < 2; ++half) {
        const long a = node(i, j);
        const long b = half == 0 ? node(i + 1, j) : node(i + 1, j + 1);
        const long c = half == 0 ? node(i + 1, j + 1) : node(i, j + 1);
        if ((element + 1) % 97 == 0)  // no elevation column value: interpolated from the vertices
          std::fprintf(f, "E3T %ld %ld %ld %ld %d 2.2250738585072014e-308\n", ++element, a, b, c, material);
        else
          std::fprintf(f, "E3T %ld %ld %ld %ld %d %.6f\n", ++element, a, b, c, material, z);
      }
    }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) std::fprintf(f, "ND %ld %d %d %.6f\n", node(i, j), i, j, 1.0 - 0.001 * i);
  const int first = ny > 40 ? (ny - 40) / 2 : 0;
  const int last = ny > 40 ? first + 40 : ny;
  std::fprintf(f, "NS");
  for (int j = first; j <= last; ++j) std::fprintf(f, " %ld", j == last ? -node(0, j) : node(0, j));
  std::fprintf(f, " inflow\nNS");
  for (int j = first; j <= last; ++j) std::fprintf(f, " %ld", j == last ? -node(nx, j) : node(nx, j));
  std::fprintf(f, " outflow\n");
  std::fclose(f);
}

const char* kModel = R"({"SETUP": {"simulation_name": "benchmark", "DOMAIN": {
 "PHYSICAL_PROPERTIES": {"gravity": 9.81},
 "VELMARO_2D": {
  "GEOMETRY": {"mesh_file": "mesh.2dm",
   "INTERPOLATION": {"method": "weighted"},
   "REGIONDEF": [{"name": "upper", "index": [1]}, {"name": "lower", "index": [2]}],
   "STRINGDEF": [{"name": "inflow", "upstream_direction": "left"},
                 {"name": "outflow", "upstream_direction": "left"}]},
  "HYDRAULICS": {
   "PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000.0, "max_time_step": 10.0},
   "INITIAL": {"type": "region_defined", "regions": [{"region_name": "upper", "u": 1.0, "v": 0.0, "h": 1.2},
                                                    {"region_name": "lower", "u": 1.0, "v": 0.0, "h": 1.0}]},
   "FRICTION": {"type": "manning", "default_friction": 0.03,
                "regions": [{"region_name": "lower", "friction": 0.025}]},
   "BOUNDARY": {"STANDARD": [
     {"name": "discharge", "string_name": "inflow", "type": "uniform_in", "discharge": 40.0, "slope": 0.001},
     {"name": "normal_depth", "string_name": "outflow", "type": "uniform_out", "slope": 0.001}]}},
  "MORPHOLOGY": {
   "PARAMETER": {"morphodynamic_start": 60.0, "sediment_porosity": 0.4, "sediment_density": 2650.0},
   "INITIAL": {"type": "mesh"},
   "BEDMATERIAL": {"GRAIN_CLASS": {"diameters": [0.002]}},
   "BEDLOAD": {"FORMULA": {"type": "MPM", "factor": 1.0}}}}}}})";

struct Run {
  int status;
  double seconds;
  double peakMiB;
};

// The setup program's output goes to /dev/null: the time is the program's, not the terminal's.
Run runSetup(const std::string& program, const fs::path& dir, int threads, const std::string& output) {
  const std::vector<std::string> argv = {program, "-f", "model.json", "-n", std::to_string(threads), "-o", output};
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  int status = 0;
  rusage usage{};
  if (spawned == 0) wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  fs::current_path(cwd);
  posix_spawn_file_actions_destroy(&actions);
  return {spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::chrono::duration<double>(end - start).count(), usage.ru_maxrss / 1024.0};
}

double loadAverage() {
  double load[3] = {-1.0, -1.0, -1.0};
  return getloadavg(load, 3) < 1 ? -1.0 : load[0];
}

// Every dataset and attribute the same, bit for bit: h5diff without tolerance reports nothing.
bool identical(const fs::path& a, const fs::path& b) {
  return testutil::runProcess({"h5diff", "-q", a.string(), b.string()}).status == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::unique_ptr<testutil::TempDir> temporary;
  if (o.work.empty()) temporary = std::make_unique<testutil::TempDir>("torrex_setup_benchmark");
  const fs::path work = temporary ? fs::path(temporary->path()) : fs::path(o.work);
  std::printf("setup program: %s; %d cores\n", TORREX_SETUP_PROGRAM, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
  if (!o.reference.empty()) std::printf("reference:     %s\n", o.reference.c_str());
  bool allSame = true;
  for (long cells : o.cells) {
    const int ny = std::max(1, static_cast<int>(std::sqrt(cells / 8.0)));
    const int nx = static_cast<int>((cells + 2L * ny - 1) / (2L * ny));
    const fs::path dir = work / ("cells_" + std::to_string(cells));
    fs::create_directories(dir);
    writeMesh(dir / "mesh.2dm", nx, ny);
    std::ofstream(dir / "model.json") << kModel;
    std::printf("\nchannel of %ld cells (%d x %d squares)\n", 2L * nx * ny, nx, ny);
    std::printf("%12s %8s %10s %10s %12s %8s %10s\n", "program", "threads", "time [s]", "speed-up", "peak [MiB]",
                "load", "bitwise");
    struct Program {
      std::string name, path;
    };
    std::vector<Program> programs = {{"setup", TORREX_SETUP_PROGRAM}};
    if (!o.reference.empty()) programs.push_back({"reference", o.reference});
    fs::path first;
    for (const Program& p : programs) {
      double oneThread = 0.0;
      for (int threads : o.threads) {
        const std::string output = p.name + "_" + std::to_string(threads) + ".h5";
        const double load = loadAverage();
        const Run r = runSetup(p.path, dir, threads, output);
        if (r.status != 0) {
          std::fprintf(stderr, " -> %s on %d threads failed with status %d\n", p.path.c_str(), threads, r.status);
          return 1;
        }
        if (oneThread == 0.0) oneThread = r.seconds;
        if (first.empty()) first = dir / output;
        const bool same = identical(first, dir / output);
        allSame = allSame && same;
        std::printf("%12s %8d %10.2f %10.2f %12.0f %8.2f %10s\n", p.name.c_str(), threads, r.seconds,
                    oneThread / r.seconds, r.peakMiB, load, same ? "same" : "DIFFERENT");
        std::fflush(stdout);
        if (dir / output != first) fs::remove(dir / output);
      }
    }
    if (o.work.empty()) fs::remove_all(dir);
  }
  std::printf("\nbitwise: %s\n",
              allSame ? "every run wrote the same setup file" : "some runs wrote DIFFERENT setup files");
  return allSame ? 0 : 1;
}
