#pragma once
// The progress line that the simulation program prints on standard output with
// --progress, and its reading: the front end follows a run by it.
//   " -> Progress: <k>/<count>, dt = <dt> [s], RTS = <ratio>"
// k of count parts of the simulated interval are done; dt is the last time step, RTS the
// ratio of simulated to elapsed time. Numbers take the stream's default format.
#include <optional>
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

// The values of a progress line (a line end may follow it); nothing for any other text.
inline std::optional<ProgressLine> parseProgressLine(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const std::string prefix = PROGRESS_PREFIX;
  if (line.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::istringstream s(line.substr(prefix.size()));
  const auto literal = [&s](const std::string& text) {
    for (const char c : text)
      if (s.get() != c) return false;
    return true;
  };
  ProgressLine p;
  if (!(s >> p.step) || !literal("/") || !(s >> p.count) || !literal(", dt = ") || !(s >> p.dt) ||
      !literal(" [s], RTS = ") || !(s >> p.ratio) || s.peek() != std::char_traits<char>::eof())
    return std::nullopt;
  return p;
}

}  // namespace api
