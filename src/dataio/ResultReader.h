#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IResultReader.h"
#include "dataio/H5Reader.h"

namespace dataio {

// Reads and invalidates the result series of a results file, opened read-write.
class ResultReader : public H5Reader, public virtual api::IResultReader {
 public:
  static const std::string RESULTPATH;     // "/RESULTS/"
  static const double NONVALIDRESULTTIME;  // -1.0

  explicit ResultReader(const std::string& file);
  // Opened with `mode` ("r" for a reader that must never change the file).
  ResultReader(const std::string& file, const std::string& mode);
  ~ResultReader() override = default;

  int findTime(const std::vector<std::string>& paths, const double& time, const int& precision) override;
  void deleteResults(const std::string& path, const int& from) override;
  // Marks every stored output of the data path from position `from` on as invalid (time
  // -1.0), in any open file of the results layout; a path without outputs is left alone.
  static void invalidateResults(api::IH5Base* file, const std::string& path, int from);
  void printValidTimes(const std::vector<std::string>& paths) override;
  std::map<double, int> getTimesWithPosition(const std::vector<std::string>& paths, const bool& check) override;
  std::map<double, std::vector<int>> getAllTimesWithPosition(const std::vector<std::string>& paths) override;
  std::map<double, int> getCompleteTimes(const std::vector<std::string>& paths) override;

  // "/RESULTS/<path>" and "/RESULTS/<path>/<position as %07i>".
  static std::string getOutputGroup(const std::string& path);
  static std::string getOutputPath(const std::string& path, int position);
};

}  // namespace dataio
