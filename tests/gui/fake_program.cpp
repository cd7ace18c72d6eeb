// Stands in for the setup, simulation and results programs in the front end's tests.
// It prints the name it was started under, its working directory and arguments, a
// progress line and a line on standard error, and creates the file named after
// --output. TORREX_FAKE_MODE picks how it ends: "ok" (status 0), "fail" (status 1),
// "nogpu" (status 1 after a GPU build's message on a machine without a GPU), "crash"
// (abort) or "wait" (runs until it is killed, at most a minute).
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* mode = std::getenv("TORREX_FAKE_MODE");
  const std::string how = mode ? mode : "ok";
  char cwd[4096] = {};
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    return 3;
  }
  const std::string name = argv[0];
  std::cout << "program=" << name.substr(name.find_last_of('/') + 1) << "\n";
  std::cout << "cwd=" << cwd << "\n"
            << "args=";
  for (int i = 1; i < argc; ++i) {
    std::cout << (i > 1 ? "|" : "") << argv[i];
  }
  std::cout << "\n -> Progress: 40/100, dt = 0.5 [s], RTS = 12" << std::endl;
  std::cerr << "fake diagnostics on standard error" << std::endl;
  if (how == "nogpu") {
    std::cerr << " -> error: no CUDA-capable GPU was found; choose a CPU build" << std::endl;
    return 1;
  }
  if (how == "fail") {
    return 1;
  }
  if (how == "crash") {
    std::abort();
  }
  if (how == "wait") {
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--output") == 0) {
      std::ofstream(argv[i + 1]) << "fake output\n";
    }
  }
  return 0;
}
