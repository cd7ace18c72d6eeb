#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IH5Reader.h"

namespace api {

// Output times and positions of the result series "/RESULTS/<output path>/<position>".
// Results invalidated by deleteResults (time -1.0), and results without a time (an output
// whose write did not complete), never appear in the indexes.
class IResultReader : public virtual IH5Reader {
 public:
  ~IResultReader() override = default;

  // Position of the stored time equal to `time` at `precision` decimals, -1 when none. The
  // outputs up to that time must be complete (stored for every path); later ones need not.
  virtual int findTime(const std::vector<std::string>& paths, const double& time, const int& precision) = 0;
  // Marks the results of `path` from position `from` on as invalid.
  virtual void deleteResults(const std::string& path, const int& from) = 0;
  virtual void printValidTimes(const std::vector<std::string>& paths) = 0;
  virtual std::map<double, int> getTimesWithPosition(const std::vector<std::string>& paths, const bool& check) = 0;
  virtual std::map<double, std::vector<int>> getAllTimesWithPosition(const std::vector<std::string>& paths) = 0;
  // The times stored for every path, each with its position; a time that some path lacks
  // (an output whose write failed part way) is left out.
  virtual std::map<double, int> getCompleteTimes(const std::vector<std::string>& paths) = 0;
};

}  // namespace api
