#pragma once
// The progress line that the simulation program prints on standard output with
// --progress; the front end follows a run by it.
//   " -> Progress: <k>/<count>, dt = <dt> [s], RTS = <ratio>"
// k of count parts of the simulated interval are done; dt is the last time step, RTS the
// ratio of simulated to elapsed time. Numbers take the stream's default format.
#include <sstream>
#include <string>

namespace api {

struct ProgressLine {
  int step = 0;
  int count = 0;
  double dt = 0.0;
  double ratio = 0.0;
};

inline constexpr const char* PROGRESS_PREFIX = " -> Progress: ";

// The line without its end.
inline std::string formatProgressLine(const ProgressLine& p) {
  std::ostringstream s;
  s << PROGRESS_PREFIX << p.step << "/" << p.count << ", dt = " << p.dt << " [s], RTS = " << p.ratio;
  return s.str();
}

}  // namespace api
