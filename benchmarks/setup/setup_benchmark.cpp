// Benchmark of the setup program on a triangulated rectangle of about one million cells:
// prints wall time and peak memory of a run with one thread and one with all threads.
//
//   setup_benchmark [cells] [workdir]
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
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The rectangle [0, nx] x [0, ny] in unit squares, each cut into two counterclockwise triangles.
void writeMesh(const std::string& path, int nx, int ny) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fprintf(f, "MESH2D\n");
  auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  long element = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double z = 1.0 - 0.001 * (i + 0.5);
      std::fprintf(f, "E3T %ld %d %d %d 1 %.6f\n", ++element, node(i, j), node(i + 1, j), node(i + 1, j + 1), z);
      std::fprintf(f, "E3T %ld %d %d %d 1 %.6f\n", ++element, node(i, j), node(i + 1, j + 1), node(i, j + 1), z);
    }
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) std::fprintf(f, "ND %d %d %d %.6f\n", node(i, j), i, j, 1.0 - 0.001 * i);
  std::fprintf(f, "NS");
  for (int j = 0; j <= ny; ++j) std::fprintf(f, " %d", j == ny ? -node(0, j) : node(0, j));
  std::fprintf(f, " inflow\n");
  std::fclose(f);
}

struct Run {
  int status;
  double seconds;
  double peakMiB;
};

Run runSetup(const std::string& program, const std::string& dir, int threads) {
  const std::vector<std::string> argv = {program, "-f", "model.json", "-n", std::to_string(threads), "-o",
                                         "setup_" + std::to_string(threads) + ".h5"};
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string cwd = std::filesystem::current_path().string();
  if (chdir(dir.c_str()) != 0) return {-1, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  int status = 0;
  rusage usage{};
  if (spawned == 0) wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (chdir(cwd.c_str()) != 0) return {-1, 0, 0};
  posix_spawn_file_actions_destroy(&actions);
  return {spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::chrono::duration<double>(end - start).count(), usage.ru_maxrss / 1024.0};
}

}  // namespace

int main(int argc, char** argv) {
  const long cells = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp/torrex_setup_benchmark";
  const int ny = static_cast<int>(std::sqrt(cells / 2.0));
  const int nx = static_cast<int>((cells + 2L * ny - 1) / (2L * ny));
  std::filesystem::create_directories(dir);
  std::cout << " -> writing a mesh of " << 2L * nx * ny << " cells (" << nx << " x " << ny << " squares)" << std::endl;
  writeMesh(dir + "/mesh.2dm", nx, ny);
  std::ofstream(dir + "/model.json")
      << R"({"SETUP": {"simulation_name": "benchmark", "DOMAIN": {"PHYSICAL_PROPERTIES": {"gravity": 9.81},
  "VELMARO_2D": {"GEOMETRY": {"mesh_file": "mesh.2dm", "STRINGDEF": [{"name": "inflow", "upstream_direction": "left"}]},
  "HYDRAULICS": {"PARAMETER": {"CFL": 0.9, "minimum_water_depth": 0.01, "fluid_density": 1000.0,
  "max_time_step": 10.0}, "INITIAL": {"type": "dry"}}}}}})";
  const int all = static_cast<int>(std::thread::hardware_concurrency());
  for (int threads : {1, all}) {
    const Run r = runSetup(TORREX_SETUP_PROGRAM, dir, threads);
    std::printf(" -> setup with %d thread(s): status %d, wall time %.2f s, peak memory %.0f MiB\n", threads,
                r.status, r.seconds, r.peakMiB);
  }
  return 0;
}
