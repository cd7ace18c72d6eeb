// Result series, time index, look-up and invalidation.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "dataio/DataioTestUtil.h"
#include "dataio/Factory.h"
#include "dataio/H5Writer.h"
#include "dataio/ResultReader.h"

using dataio::ResultReader;
using namespace dataiotest;

namespace {

const std::string HYD = "CellsAll/HydState";
const std::string BED = "CellsAll/BottomEl";
const std::string VEL = "CellsAll/Velocity";

// Each test gets its own temporary folder and results file, so no test sees the results of
// another.
class ResultReaderTest : public testing::Test {
 protected:
  void SetUp() override { file = dir + "/results.h5"; }

  // One series per output; a NaN time leaves the dataset without "t".
  void makeResults(const std::map<std::string, std::vector<double>>& series) {
    { dataio::H5Writer create(file); }
    std::vector<std::string> groups;
    for (const auto& s : series) groups.push_back("RESULTS/" + s.first);
    // The groups are created for empty series too, so an output without results is a group with no
    // members, which differs from a group that does not exist.
    createGroups(file, groups);
    dataio::H5Writer w(file, "rw");
    for (const auto& s : series) {
      for (size_t i = 0; i < s.second.size(); ++i) {
        const std::string path = ResultReader::getOutputPath(s.first, static_cast<int>(i));
        w.writeDoubleVecVec(path, {{1.0, 2.0}, {3.0, 4.0}});
        // NaN is the one value unequal to itself, so the comparison holds for every real time and
        // fails just for the marker.
        if (s.second[i] == s.second[i]) w.attachAttributeDouble(path, "t", s.second[i]);
      }
    }
  }

  std::unique_ptr<api::IResultReader> open() {
    // The factory hands out a raw pointer that the caller owns. Each call makes a new reader, so a
    // test can reopen the file after changing it.
    return std::unique_ptr<api::IResultReader>(dataio::Factory::createResultReader(file));
  }

  testutil::TempDir dir{"dataio_results"};
  std::string file;
};

TEST(ResultPaths, OutputGroupAndPath) {
  EXPECT_EQ(ResultReader::getOutputGroup(HYD), "/RESULTS/CellsAll/HydState");
  // Positions are padded with zeros to seven digits; a longer one, such as 12345678 below, is kept
  // whole.
  EXPECT_EQ(ResultReader::getOutputPath(HYD, 12), "/RESULTS/CellsAll/HydState/0000012");
  EXPECT_EQ(ResultReader::getOutputPath("x", 0), "/RESULTS/x/0000000");
  EXPECT_EQ(ResultReader::getOutputPath("x", 12345678), "/RESULTS/x/12345678");
}

TEST_F(ResultReaderTest, EmptyOutputsGiveAnEmptyIndex) {
  makeResults({{HYD, {}}, {BED, {}}});
  auto r = open();
  EXPECT_TRUE(r->getTimesWithPosition({HYD, BED}, true).empty());
  EXPECT_EQ(r->findTime({HYD, BED}, 0.0, 2), -1);
  testing::internal::CaptureStdout();
  r->printValidTimes({HYD, BED});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(r->getTimesWithPosition({"CellsAll/none"}, true).empty());  // group missing: -1 members
}

TEST_F(ResultReaderTest, IndexAndFindOverSeveralOutputs) {
  const std::vector<double> times = {0.0, 10.0, 20.5, 30.0, 40.0};
  makeResults({{HYD, times}, {BED, times}, {VEL, times}});
  auto r = open();
  const auto index = r->getTimesWithPosition({HYD, BED, VEL}, true);
  ASSERT_EQ(index.size(), 5u);
  int position = 0;
  for (const auto& entry : index) {
    EXPECT_EQ(entry.first, times[position]);
    // The map runs in ascending time, so the positions must count up with it. The increment
    // belongs in this last use, after times[position] was read.
    EXPECT_EQ(entry.second, position++);
  }
  const auto all = r->getAllTimesWithPosition({HYD, BED, VEL});
  // The list holds one position per output, here three times 3.
  EXPECT_EQ(all.at(30.0), (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(r->findTime({HYD, BED, VEL}, 30.0, 100), 3);
  EXPECT_EQ(r->findTime({HYD, BED, VEL}, 20.5, 0), 2);  // 20.5 and 20.5 round alike
  // 25.0 lies between the stored 20.5 and 30.0; the search neither interpolates nor takes the
  // nearest time.
  EXPECT_EQ(r->findTime({HYD, BED, VEL}, 25.0, 100), -1);
  testing::internal::CaptureStdout();
  r->printValidTimes({HYD, BED, VEL});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " -> t[s]: 0\n -> t[s]: 10\n -> t[s]: 20.5\n -> t[s]: 30\n -> t[s]: 40\n");
}

TEST_F(ResultReaderTest, PrecisionRules) {
  // 0.1 + 0.2 differs from 0.3 in its last bits, so the request for 0.3 below succeeds only if
  // both are rounded before they are compared.
  makeResults({{HYD, {0.0, 36.004, 0.1 + 0.2, 7200.0000000001}}});
  auto r = open();
  struct Case {
    double request;
    int precision;
    int expected;
  };
  // Request and stored time are rounded to the same number of decimals. With two, 36.004 becomes
  // 36.00 and matches 36.0, while 36.006 becomes 36.01 and matches nothing. With a precision of
  // -3, 0.4 rounds to 0 and finds the first time, but 0.6 rounds to 1, which no stored time does.
  const Case cases[] = {
      {36.0, 2, 1},    {36.006, 2, -1},        // two decimals
      {36.0, 1, 1},    {36.004, 9, 1},         // ties go to stored values within the grid
      {0.3, 100, 2},   {0.3 + 1e-8, 100, -1},  // beyond nine decimals: the nanosecond grid
      {36.004, 12, 1}, {7200.0, 100, 3},       // 1e-10 s apart rounds together on that grid
      {0.4, -3, 0},    {0.6, -3, -1},          // negative precisions count as 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r->findTime({HYD}, c.request, c.precision), c.expected) << c.request << " p=" << c.precision;
  }
}

TEST_F(ResultReaderTest, MissingTimeInOneOutput) {
  makeResults({{HYD, {0.0, 10.0, 20.0}}, {BED, {0.0, 10.0}}});
  auto r = open();
  const std::string err = stderrOfFailure([&] { r->getTimesWithPosition({HYD, BED}, true); });
  // rfind from position 0 can match at the start alone, so this is a prefix test that leaves out
  // the source line number ending the message.
  EXPECT_EQ(err.rfind(" -> not all needed results are found for t=20s, in file: src/dataio/ResultReader on line ", 0),
            0u)
      << err;
  const auto index = r->getTimesWithPosition({HYD, BED}, false);
  // Without the check the time stays in the index although HYD alone has it.
  EXPECT_EQ(index.at(20.0), 2);
  // An incomplete output (a write that failed) is no output time; a continuation needs the
  // outputs up to its start only.
  EXPECT_EQ(r->getCompleteTimes({HYD, BED}), (std::map<double, int>{{0.0, 0}, {10.0, 1}}));
  EXPECT_EQ(r->findTime({HYD, BED}, 0.0, 2), 0);
  EXPECT_EQ(r->findTime({HYD, BED}, 10.0, 100), 1);
  EXPECT_NE(stderrOfFailure([&] { r->findTime({HYD, BED}, 20.0, 100); }).find("t=20s"), std::string::npos);
  // 30.0 is stored nowhere, yet the search fails on 20.0, the incomplete time before it. The
  // requests for 0.0 and 10.0 succeed because the gap comes after them.
  EXPECT_NE(stderrOfFailure([&] { r->findTime({HYD, BED}, 30.0, 100); }).find("t=20s"), std::string::npos);
  testing::internal::CaptureStdout();
  r->printValidTimes({HYD, BED});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " -> t[s]: 0\n -> t[s]: 10\n");
}

TEST_F(ResultReaderTest, DisagreeingPositionsAreCorrupt) {
  // Time 5.0 is at position 2 in HYD but at 3 in BED. One position per time cannot describe that,
  // so the reader fails even when missing times are tolerated.
  makeResults({{HYD, {0.0, 1.0, 5.0, 6.0}}, {BED, {0.0, 1.0, 6.0, 5.0}}});
  auto r = open();
  for (bool check : {true, false}) {
    EXPECT_EQ(stderrOfFailure([&] { r->getTimesWithPosition({HYD, BED}, check); }), " -> corrupt result file!\n");
  }
}

TEST_F(ResultReaderTest, InvalidatedResultsLeaveTheIndex) {
  const std::vector<double> times = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
  makeResults({{HYD, times}, {BED, times}});
  auto r = open();
  // The six results have positions 0 to 5, so 6 is one past the last.
  r->deleteResults(HYD, 6);   // at the member count: nothing
  r->deleteResults(HYD, -1);  // negative: nothing
  EXPECT_EQ(r->getTimesWithPosition({HYD, BED}, true).size(), 6u);

  r->deleteResults(HYD, 3);
  for (int i = 0; i < 6; ++i) {
    // Positions 0 to 2 keep their times; 3 to 5 read -1 from now on, which marks them as invalid.
    EXPECT_EQ(r->readAttributeDouble(ResultReader::getOutputPath(HYD, i), "t"), i < 3 ? times[i] : -1.0);
  }
  // HYD lacks 3, 4 and 5 now; BED still has them: no output time either.
  EXPECT_NE(stderrOfFailure([&] { r->getTimesWithPosition({HYD, BED}, true); }).find("t=3s"), std::string::npos);
  EXPECT_EQ(r->getCompleteTimes({HYD, BED}).size(), 3u);
  r->deleteResults(BED, 3);
  const auto index = r->getTimesWithPosition({HYD, BED}, true);
  EXPECT_EQ(index, (std::map<double, int>{{0.0, 0}, {1.0, 1}, {2.0, 2}}));
  // The marker must not turn up as a time of its own.
  EXPECT_EQ(r->getAllTimesWithPosition({HYD, BED}).count(-1.0), 0u);
  EXPECT_EQ(r->findTime({HYD, BED}, 4.0, 100), -1);
  EXPECT_EQ(r->findTime({HYD, BED}, 2.0, 100), 2);
  testing::internal::CaptureStdout();
  r->printValidTimes({HYD, BED});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " -> t[s]: 0\n -> t[s]: 1\n -> t[s]: 2\n");

  // A continued run writes its outputs again from the invalidated position on.
  r.reset();
  {
    // The reader was released above, before the file is opened for writing, and this block closes
    // the writer before the file is read again.
    dataio::H5Writer w(file, "rw");
    for (const auto& path : {HYD, BED}) w.attachAttributeDouble(ResultReader::getOutputPath(path, 3), "t", 2.5);
  }
  // Position 3 is valid again under its new time 2.5, although it held 3.0 before.
  EXPECT_EQ(open()->getTimesWithPosition({HYD, BED}, true).at(2.5), 3);
}

TEST_F(ResultReaderTest, AResultWithoutTimeIsIncompleteAndLeftOut) {
  // The values of a result come before its time: one without a time, or with one that is no
  // time, is what a failed write left.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  makeResults({{HYD, {0.0, 5.0, nan}}, {BED, {0.0, 5.0, nan}}});
  {
    dataio::H5Writer w(file, "rw");
    // This replaces the valid time 5.0 of BED at position 1, while position 2 has no time in
    // either output.
    w.attachAttributeDouble(ResultReader::getOutputPath(BED, 1), "t", -7.0);
  }
  auto r = open();
  // The list for 5.0 holds a single position because BED dropped out; its length tells that an
  // output is missing, but not which one.
  EXPECT_EQ(r->getAllTimesWithPosition({HYD, BED}), (std::map<double, std::vector<int>>{{0.0, {0, 0}}, {5.0, {1}}}));
  EXPECT_EQ(r->getCompleteTimes({HYD, BED}), (std::map<double, int>{{0.0, 0}}));
  EXPECT_EQ(r->findTime({HYD, BED}, 0.0, 100), 0);
}

}  // namespace
