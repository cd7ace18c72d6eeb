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
//
// --bin: the directory of the simulation programs (default: this build's);
// --reference: the directory of another build's simulation programs, run once per mesh
// and precision on one thread and compared bitwise with the runs of --bin (the check of a
// change that must not alter results); --work: a folder that keeps the meshes, scenario
// files and results (by default a temporary one, removed at the end); --busy: N processes
// that spin on the CPU during every simulation run, as other users' programs do on a
// shared machine; --env: a variable set for the simulation runs (e.g. OMP_WAIT_POLICY=active
// to compare threads that spin until the next loop with the programs' default). Each table
// names how the program's waiting threads waited, as the program reports it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "common/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSide = 1000.0;        // basin side [m]
constexpr double kDam = 500.0;          // dam position along x [m]
constexpr double kUpstreamDepth = 10.0;
constexpr double kDownstreamDepth = 1.0;

struct Options {
  long cells = 250000;
  double end = 20.0;
  std::vector<int> threads = {1, 2, 4, 8};
  std::vector<std::string> meshes = {"structured", "gmsh"};
  std::vector<std::string> precisions = {"double", "single"};
  std::string bin = TORREX_SIMULATION_DIR;
  std::string setup = TORREX_SETUP_PROGRAM;
  std::string reference;
  std::string work;
  int busy = 0;
  std::vector<std::string> env;
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  for (std::string p; std::getline(s, p, ',');)
    if (!p.empty()) parts.push_back(p);
  return parts;
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "bench_dambreak: %s\n", why);
  std::exit(1);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) usage(("missing value of " + a).c_str());
    const std::string v = argv[++i];
    if (a == "--cells") {
      o.cells = std::atol(v.c_str());
    } else if (a == "--end") {
      o.end = std::atof(v.c_str());
    } else if (a == "--threads") {
      o.threads.clear();
      for (const auto& t : split(v)) o.threads.push_back(std::max(1, std::atoi(t.c_str())));
    } else if (a == "--meshes") {
      o.meshes = split(v);
    } else if (a == "--precisions") {
      o.precisions = split(v);
    } else if (a == "--bin") {
      o.bin = v;
    } else if (a == "--setup") {
      o.setup = v;
    } else if (a == "--reference") {
      o.reference = v;
    } else if (a == "--work") {
      o.work = v;
    } else if (a == "--busy") {
      o.busy = std::max(0, std::atoi(v.c_str()));
    } else if (a == "--env") {
      if (v.find('=') == std::string::npos) usage("--env takes VAR=VALUE");
      o.env.push_back(v);
    } else {
      usage(("unknown option " + a).c_str());
    }
  }
  if (o.cells < 8) usage("too few cells");
  return o;
}

// Processes that keep one core each busy while they live, as other programs on a shared
// machine do; stopped when the object goes.
class BusyCores {
 public:
  explicit BusyCores(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (volatile unsigned long spin = 0;; spin = spin + 1) {
        }
      }
      if (pid > 0) m_children.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : m_children) kill(pid, SIGKILL);
    for (const pid_t pid : m_children) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> m_children;
};

double loadAverage() {
  double load[3] = {-1.0, -1.0, -1.0};
  return getloadavg(load, 3) < 1 ? -1.0 : load[0];
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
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
  const double lc =
      std::sqrt(kDelaunayExcess * kSide * kSide / (std::sqrt(3.0) / 4.0 * static_cast<double>(cells)));
  std::ostringstream geo;
  geo << "lc = " << lc << ";\n"
      << "Point(1) = {0, 0, 0, lc}; Point(2) = {" << kDam << ", 0, 0, lc}; Point(3) = {" << kSide
      << ", 0, 0, lc};\n"
      << "Point(4) = {" << kSide << ", " << kSide << ", 0, lc}; Point(5) = {" << kDam << ", " << kSide
      << ", 0, lc}; Point(6) = {0, " << kSide << ", 0, lc};\n"
      << "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 5}; Line(5) = {5, 6};\n"
      << "Line(6) = {6, 1}; Line(7) = {2, 5};\n"
      << "Curve Loop(1) = {1, 7, 5, 6}; Plane Surface(1) = {1};\n"
      << "Curve Loop(2) = {2, 3, 4, -7}; Plane Surface(2) = {2};\n"
      << "Physical Surface(1) = {1}; Physical Surface(2) = {2};\n"
      << "Mesh.Algorithm = 5;\n";
  writeText(dir / "basin.geo", geo.str());
  const auto r = testutil::runProcess({"gmsh", "-2", "-format", "msh2", "-o", (dir / "basin.msh").string(),
                                       (dir / "basin.geo").string()});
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

// The number after `key` on the first line that holds it, or -1.
double numberAfter(const std::string& text, const std::string& key) {
  const auto at = text.find(key);
  return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + key.size());
}

// Calls of the loop named `loop` in the program's timing table: the first column of its row.
long loopCalls(const std::string& text, const std::string& loop) {
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() == 6 && f[0] == "->" && f[5] == loop) return std::atol(f[1].c_str());
  }
  return -1;
}

struct Run {
  bool ok = false;
  long steps = 0;
  double seconds = 0.0;  // the time loop's wall time to the end time
  double load = 0.0;
  std::string results;
  std::string waiting;  // the program's line on how its waiting threads wait
};

Run simulate(const Options& o, const std::string& program, const fs::path& dir, int threads, const std::string& name) {
  Run r;
  r.load = loadAverage();
  r.results = (dir / (name + ".h5")).string();
  const BusyCores busy(o.busy);
  const auto p = testutil::runProcess({program, "-f", (dir / "simulation.json").string(), "-r",
                                       (dir / "setup.h5").string(), "-o", r.results, "-n", std::to_string(threads)},
                                      "", o.env);
  if (p.status != 0) {
    std::fprintf(stderr, " -> %s failed with status %d:\n%s%s\n", program.c_str(), p.status, p.out.c_str(),
                 p.err.c_str());
    return r;
  }
  r.seconds = numberAfter(p.out, "cpu-time = ");
  r.steps = loopCalls(p.out, "Update");
  const std::string waiting = " -> waiting threads: ";
  const auto at = p.out.find(waiting);
  if (at != std::string::npos)
    r.waiting = p.out.substr(at + waiting.size(), p.out.find('\n', at) - at - waiting.size());
  r.ok = r.seconds > 0.0 && r.steps > 0;
  return r;
}

// Bitwise equality of the results of two runs: h5diff without tolerance reports nothing.
bool identical(const std::string& a, const std::string& b) {
  return testutil::runProcess({"h5diff", "-q", a, b, "/RESULTS", "/RESULTS"}).status == 0;
}

std::string programName(const std::string& precision) {
  return precision == "single" ? "QZv3_Velmaro_omp_single" : "QZv3_Velmaro_omp";
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  // Without --work the meshes live in a temporary folder that goes at the end.
  std::unique_ptr<testutil::TempDir> temporary;
  if (o.work.empty()) temporary = std::make_unique<testutil::TempDir>("torrex_dambreak");
  const fs::path work = temporary ? fs::path(temporary->path()) : fs::path(o.work);
  fs::create_directories(work);
  std::printf("wet dam break, %g m x %g m, %g m | %g m of water, to t = %g s; %d cores; programs in %s\n", kSide,
              kSide, kUpstreamDepth, kDownstreamDepth, o.end, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)),
              o.bin.c_str());
  if (o.busy > 0) std::printf("%d processes keep a core each busy during every simulation run\n", o.busy);
  for (const auto& e : o.env) std::printf("simulation runs with %s\n", e.c_str());
  bool allSame = true;
  for (const std::string& mesh : o.meshes) {
    const fs::path dir = work / mesh;
    fs::create_directories(dir);
    const bool made = mesh == "gmsh" ? writeGmsh(dir, dir / "basin.2dm", o.cells)
                                     : (writeStructured(dir / "basin.2dm", o.cells), true);
    if (!made) return 1;
    writeText(dir / "model.json", modelJson("basin.2dm"));
    writeText(dir / "simulation.json", simulationJson(o.end));
    const auto s = testutil::runProcess({o.setup, "-f", "model.json", "-o", "setup.h5", "-n", "8"}, dir.string());
    if (s.status != 0) {
      std::fprintf(stderr, " -> setup failed (status %d):\n%s%s\n", s.status, s.out.c_str(), s.err.c_str());
      return 1;
    }
    const double cells = numberAfter(s.out, "Number of cells: ");
    std::printf("\nmesh %s: %.0f cells\n", mesh.c_str(), cells);
    std::printf("%10s %8s %8s %12s %16s %8s %10s\n", "precision", "threads", "steps", "time [s]", "M cell-steps/s",
                "load", "bitwise");
    for (const std::string& precision : o.precisions) {
      std::string first, waiting;
      for (int threads : o.threads) {
        const std::string name = precision + "_" + std::to_string(threads);
        const Run r = simulate(o, o.bin + "/" + programName(precision), dir, threads, name);
        if (!r.ok) return 1;
        if (r.waiting != waiting) std::printf("  waiting threads: %s\n", r.waiting.c_str());
        waiting = r.waiting;
        if (first.empty()) first = r.results;
        const bool same = identical(first, r.results);
        allSame = allSame && same;
        std::printf("%10s %8d %8ld %12.2f %16.2f %8.2f %10s\n", precision.c_str(), threads, r.steps, r.seconds,
                    cells * static_cast<double>(r.steps) / r.seconds / 1e6, r.load, same ? "same" : "DIFFERENT");
        std::fflush(stdout);
      }
      if (!o.reference.empty()) {
        const Run r = simulate(o, o.reference + "/" + programName(precision), dir, 1, precision + "_reference");
        if (!r.ok) return 1;
        const bool same = identical(first, r.results);
        allSame = allSame && same;
        std::printf("%10s %8s %8ld %12.2f %16.2f %8.2f %10s\n", precision.c_str(), "ref 1", r.steps, r.seconds,
                    cells * static_cast<double>(r.steps) / r.seconds / 1e6, r.load, same ? "same" : "DIFFERENT");
      }
    }
  }
  std::printf("\nbitwise: %s\n", allSame ? "every run of a mesh and precision wrote the same results"
                                         : "some runs wrote DIFFERENT results");
  return allSame ? 0 : 1;
}
