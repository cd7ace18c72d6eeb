#include "dataio/ResultReader.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "frame/BaseException.h"
#include "frame/Check.h"
#include "frame/SortVector.h"

namespace dataio {

const std::string ResultReader::RESULTPATH = "/RESULTS/";
const double ResultReader::NONVALIDRESULTTIME = -1.0;

ResultReader::ResultReader(const std::string& file) : H5Reader(file, "rw") {}
ResultReader::ResultReader(const std::string& file, const std::string& mode) : H5Reader(file, mode) {}

std::string ResultReader::getOutputGroup(const std::string& path) { return RESULTPATH + path; }

std::string ResultReader::getOutputPath(const std::string& path, int position) {
  char number[16];
  std::snprintf(number, sizeof(number), "%07i", position);
  return getOutputGroup(path) + "/" + number;
}

std::map<double, std::vector<int>> ResultReader::getAllTimesWithPosition(const std::vector<std::string>& paths) {
  std::map<double, std::vector<int>> index;
  for (const auto& path : paths) {
    const int n = getNumberObjs(getOutputGroup(path));
    for (int i = 0; i < n; ++i) {
      const double t = readAttributeDouble(getOutputPath(path, i), "t");
      // Invalidated results stay in the file until overwritten; no index may offer them.
      if (t == NONVALIDRESULTTIME) continue;
      index[t].push_back(i);
    }
  }
  return index;
}

std::map<double, int> ResultReader::getTimesWithPosition(const std::vector<std::string>& paths, const bool& check) {
  const std::map<double, std::vector<int>> all = getAllTimesWithPosition(paths);
  std::map<double, int> index;
  for (const auto& entry : all) {
    if (check) {
      TORREX_CHECK(entry.second.size() == paths.size(), "not all needed results are found for t=", entry.first, "s");
    }
    std::vector<int> positions = entry.second;
    sortVector(&positions);
    if (positions.size() > 1) {
      std::cerr << " -> corrupt result file!" << std::endl;
      throw BaseException();
    }
    index[entry.first] = positions.front();
  }
  return index;
}

int ResultReader::findTime(const std::vector<std::string>& paths, const double& time, const int& precision) {
  const std::map<double, int> index = getTimesWithPosition(paths, true);
  if (index.empty()) return -1;
  // Times are compared on a grid of 10^-p seconds. Precisions beyond 9 decimals (callers
  // pass 100) compare on the nanosecond grid, the finest that still lets a time that has
  // passed through a decimal command-file value meet the stored one; negative precisions
  // count as 0. The factor is a double, so no precision overflows an integer.
  const int p = precision < 0 ? 0 : (precision > 9 ? 9 : precision);
  double factor = 1.0;
  for (int i = 0; i < p; ++i) factor *= 10.0;
  const double requested = std::round(time * factor);
  for (const auto& entry : index) {
    if (std::round(entry.first * factor) == requested) return entry.second;
  }
  return -1;
}

void ResultReader::printValidTimes(const std::vector<std::string>& paths) {
  const std::map<double, int> index = getTimesWithPosition(paths, true);
  for (const auto& entry : index) {
    if (entry.first >= 0.0) std::cout << " -> " << "t[s]: " << entry.first << std::endl;
  }
}

void ResultReader::deleteResults(const std::string& path, const int& from) { invalidateResults(this, path, from); }

void ResultReader::invalidateResults(api::IH5Base* file, const std::string& path, int from) {
  if (from < 0 || !file->existDataset(getOutputGroup(path))) return;
  const int n = file->getNumberObjs(getOutputGroup(path));
  for (int i = from; i < n; ++i) file->attachAttributeDouble(getOutputPath(path, i), "t", NONVALIDRESULTTIME);
}

}  // namespace dataio
