// Series files end to end: collection order, shared and distinct names, the row limit and
// the refused files; and the same setup file whatever the thread count.
#include <gtest/gtest.h>

#include <sstream>

#include "setup_boundaries/Scenario.h"

using namespace boundaries;

namespace {

// uniform_in on inflow from q.txt; a two-way stage-discharge link from mid (upstream) to
// outflow; rain on rock from q.txt again and on bed from ./q.txt, a name of its own.
nlohmann::json seriesModel() {
  nlohmann::json m = exampleModel();
  nlohmann::json& v = velmaro(m);
  v["GEOMETRY"]["STRINGDEF"].push_back({{"name", "mid"}, {"upstream_direction", "left"}});
  v["GEOMETRY"]["REGIONDEF"] =
      nlohmann::json::parse(R"([{"name": "bed", "index": [1]}, {"name": "rock", "index": [2]}])");
  v["HYDRAULICS"]["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  v["HYDRAULICS"]["BOUNDARY"] = nlohmann::json::parse(R"({
    "LINKED": [{"name": "link", "string_name": "mid", "string_name_downstream": "outflow",
                "type": "2way_hqrelation_linked", "hqrelation_file": "h1.txt", "hqrelation2_file": "h2.txt",
                "wse_up": 1.2, "time_lag": 60.0, "wse_down": 1.0}],
    "STANDARD": [{"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge_file": "q.txt",
                  "slope": 0.001}]})");
  v["HYDRAULICS"]["SOURCE"] = nlohmann::json::parse(R"([
    {"name": "r1", "type": "distributed", "data_file": "q.txt", "region_name": "rock"},
    {"name": "r2", "type": "distributed", "data_file": "./q.txt", "region_name": "bed"}])");
  return m;
}

const std::vector<std::pair<std::string, std::string>> SERIES_FILES = {
    {"q.txt", "0 1\n10 2\n"}, {"h1.txt", "0.5 0\n1.5 3\n2.5 9\n"}, {"h2.txt", "0.5 0\n2 4\n"}};

std::string numbers(int count) {
  std::ostringstream s;
  for (int k = 0; k < count; ++k) s << k << (k % 2 ? "\n" : " ");
  return s.str();
}

// A model whose only series is the outflow's stage-discharge file.
nlohmann::json hqModel() {
  nlohmann::json m = exampleModel();
  velmaro(m)["HYDRAULICS"]["BOUNDARY"]["STANDARD"] = nlohmann::json::parse(
      R"([{"name": "h", "string_name": "outflow", "type": "hqrelation_out", "hqrelation_file": "hq.txt"}])");
  return m;
}

}  // namespace

// Series: 0 q.txt, 1 h1.txt, 2 h2.txt (boundaries, STANDARD before LINKED), 3 ./q.txt
// (sources). Boundary 0 is the STANDARD inflow, 1 the link (mid e1 odd 329, outflow e10 328).
TEST(SetupSeries, CollectionOrderAndIndices) {
  const testutil::TempDir dir = scenario(seriesModel(), channelMesh(true, true), SERIES_FILES);
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, " -> Number of Series files: 4\n")) << r.out;
  const SetupFile f(dir + "/setup.h5");
  EXPECT_EQ(f.ints("InSeries/ListSize"), (IntRows{{4}, {6}, {4}, {4}}));
  EXPECT_EQ(f.doubles("InSeries/NumValue")[1][5], 9.0);
  // Requests: (key, write position), series, nodestring (upstream), boundary row.
  EXPECT_EQ(f.ints("EdInterp/KeyPostn"), (IntRows{{0, 0}, {2, 0}, {2, 1}}));
  EXPECT_EQ(f.ints("EdInterp/InSeries"), (IntRows{{0}, {1}, {2}}));
  EXPECT_EQ(f.ints("EdInterp/NodeStrg"), (IntRows{{0}, {2}, {2}}));
  EXPECT_EQ(f.ints("EdInterp/EdgeData"), (IntRows{{0}, {1}, {1}}));
  EXPECT_EQ(f.ints("ClInterp/InSeries"), (IntRows{{0}, {3}}));
  EXPECT_EQ(f.ints("ClInterp/CellData"), (IntRows{{0}, {1}}));
  EXPECT_EQ(f.ints("EdgHydBC/EdgesAll"), (IntRows{{1}, {4}, {10}}));
  EXPECT_EQ(f.ints("EdgHydBC/HydBType"), (IntRows{{329, 1}, {100, -1}, {328, 1}}));
  EXPECT_EQ(f.ints("EdModDat/ModfInfo"),
            (IntRows{{1, 2, 0, 0, 0, 0, 0}, {8, 5, 0, 1, 2, 3, 4}, {9, 6, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(f.ints("EdModDat/NodeStrg"), (IntRows{{0, 0}, {2, 1}, {2, 1}}));
  const double U = UNSET;
  EXPECT_EQ(f.doubles("EdgeData/NumValue")[1], (std::vector<double>{U, U, 1.2, 60.0, 1.0, U, U}));
}

TEST(SetupSeries, SameFileForAnyThreadCount) {
  const testutil::TempDir dir = scenario(seriesModel(), channelMesh(true, true), SERIES_FILES);
  ASSERT_EQ(run(dir, {"-f", "model.json", "-n", "1", "-o", "one.h5"}).status, 0);
  const auto four = run(dir, {"-f", "model.json", "-n", "4", "-o", "four.h5"});
  ASSERT_EQ(four.status, 0) << four.err;
  // Every dataset and attribute, compared value by value.
  const std::string compare = R"(
import sys, h5py, numpy
a, b = h5py.File(sys.argv[1], 'r'), h5py.File(sys.argv[2], 'r')
names = lambda f: sorted(n for n in (lambda l: (f.visit(l.append), l)[1])([]) if isinstance(f[n], h5py.Dataset))
assert names(a) == names(b), 'different datasets'
for n in names(a):
    assert numpy.array_equal(a[n][()], b[n][()]), n
    assert dict(a[n].attrs) == dict(b[n].attrs), n
print(len(names(a)))
)";
  const auto r = testutil::runProcess({"/usr/bin/python3", "-c", compare, "one.h5", "four.h5"}, dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_GT(std::stoi(r.out.empty() ? "0" : r.out), 50) << r.out;
}

TEST(SetupSeries, MaximumLengthIsAccepted) {
  const testutil::TempDir dir = scenario(hqModel(), channelMesh(), {{"hq.txt", numbers(12000)}});
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const SetupFile f(dir + "/setup.h5");
  EXPECT_EQ(f.scalar("InSeries/ListSize"), 12000);
  EXPECT_EQ(f.doubles("InSeries/NumValue")[0].back(), 11999.0);
}

// A value that reads as the setup file's unset marker is stored as 0, so that the series keeps
// its length: the simulation takes the pairs up to the first marker.
TEST(SetupSeries, AValueAsSmallAsTheUnsetMarkerIsStoredAsZero) {
  const testutil::TempDir dir =
      scenario(hqModel(), channelMesh(), {{"hq.txt", "0 2.2250738585072014e-308\n1 1e-320\n2 4\n"}});
  const auto r = run(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const SetupFile f(dir + "/setup.h5");
  EXPECT_EQ(f.scalar("InSeries/ListSize"), 6);
  const std::vector<double> row = f.doubles("InSeries/NumValue")[0];
  EXPECT_EQ(std::vector<double>(row.begin(), row.begin() + 7), (std::vector<double>{0, 0, 1, 0, 2, 4, UNSET}));
}

TEST(SetupSeries, RefusedFilesNameFileAndLine) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {numbers(12002), "too many series data points in <hq.txt> (more than 12000 values, from line 6001 on)"},
      {"0 1\n1 2\n2\n", "odd number of values (5) in series file <hq.txt>, the last one on line 3"},
      {"0 1\n2 2\n2 3\n", "keys do not ascend in series file <hq.txt> on line 3"},
      {"0 1\n1 two\n", " -> non-numeric value <two> in series file <hq.txt> on line 2\n"},
      {"0 1\n1 nan\n", " -> non-finite value <nan> in series file <hq.txt> on line 2\n"},
      {"0 1\n1 -Infinity\n", " -> non-finite value <-Infinity> in series file <hq.txt> on line 2\n"},
      {"0 1\n1 1e999\n", " -> value out of range <1e999> in series file <hq.txt> on line 2\n"},
      {"0 1\n1_000 2\n",
       " -> non-decimal value <1_000> in series file <hq.txt> on line 2: values are decimal numbers "
       "such as 3600, -0.25 or 1.5e3\n"},
      {"0 1\n0x10 2\n", " -> non-decimal value <0x10> in series file <hq.txt> on line 2: "},
  };
  for (const Case& c : cases) {
    const testutil::TempDir folder = scenario(hqModel(), channelMesh(), {{"hq.txt", c.text}});
    const auto r = run(folder);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    EXPECT_FALSE(contains(r.err, "unhandled exception")) << r.err;
  }
}
