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
      const std::string output = getOutputPath(path, i);
      // A result gets its time when its values are complete: one without is the remains of a
      // write that failed. A time that is there but cannot be read is damage, not an
      // unfinished write, and the reader says so.
      double t = NONVALIDRESULTTIME;
      if (existAttribute(output, "t")) t = readAttributeDouble(output, "t");
      // Invalidated results stay in the file until overwritten; no index may offer them.
      if (!(t >= 0.0) || !std::isfinite(t)) continue;
      index[t].push_back(i);
    }
  }
  return index;
}

namespace {

// The one position of a time in every path that holds it; outputs that disagree on it make
// the file unusable.
int positionOf(const std::vector<int>& positions) {
  std::vector<int> sorted = positions;
  sortVector(&sorted);
  if (sorted.size() > 1) {
    std::cerr << " -> corrupt result file!" << std::endl;
    throw BaseException();
  }
  return sorted.front();
}

void checkComplete(const std::pair<const double, std::vector<int>>& entry, std::size_t paths) {
  TORREX_CHECK(entry.second.size() == paths, "not all needed results are found for t=", entry.first, "s");
}

}  // namespace

std::map<double, int> ResultReader::getTimesWithPosition(const std::vector<std::string>& paths, const bool& check) {
  const std::map<double, std::vector<int>> all = getAllTimesWithPosition(paths);
  std::map<double, int> index;
  for (const auto& entry : all) {
    if (check) checkComplete(entry, paths.size());
    index[entry.first] = positionOf(entry.second);
  }
  return index;
}

std::map<double, int> ResultReader::getCompleteTimes(const std::vector<std::string>& paths) {
  std::map<double, int> index;
  for (const auto& entry : getAllTimesWithPosition(paths))
    if (entry.second.size() == paths.size()) index[entry.first] = positionOf(entry.second);
  return index;
}

int ResultReader::findTime(const std::vector<std::string>& paths, const double& time, const int& precision) {
  // Times are compared on a grid of 10^-p seconds. Precisions beyond 9 decimals (callers
  // pass 100) compare on the nanosecond grid, the finest that still lets a time that has
  // passed through a decimal command-file value meet the stored one; negative precisions
  // count as 0. The factor is a double, so no precision overflows an integer.
  const int p = precision < 0 ? 0 : (precision > 9 ? 9 : precision);
  double factor = 1.0;
  for (int i = 0; i < p; ++i) factor *= 10.0;
  const double requested = std::round(time * factor);
  // A run continues from the outputs up to its start; those after it, which it replaces, may
  // be incomplete (a write that failed).
  for (const auto& entry : getAllTimesWithPosition(paths)) {
    const double stored = std::round(entry.first * factor);
    if (stored > requested) break;
    checkComplete(entry, paths.size());
    const int position = positionOf(entry.second);
    if (stored == requested) return position;
  }
  return -1;
}

void ResultReader::printValidTimes(const std::vector<std::string>& paths) {
  for (const auto& entry : getCompleteTimes(paths))
    std::cout << " -> "
              << "t[s]: " << entry.first << std::endl;
}

void ResultReader::deleteResults(const std::string& path, const int& from) { invalidateResults(this, path, from); }

void ResultReader::invalidateResults(api::IH5Base* file, const std::string& path, int from) {
  if (from < 0 || !file->existDataset(getOutputGroup(path))) return;
  const int n = file->getNumberObjs(getOutputGroup(path));
  for (int i = from; i < n; ++i) file->attachAttributeDouble(getOutputPath(path, i), "t", NONVALIDRESULTTIME);
}

}  // namespace dataio
