// Declarations from HDF5 files in the shapes the setup program writes, the status-2 stops
// of mismatching files, and output datasets read back with h5dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "op2/ExpectStatus2.h"
#include "op2/op2.h"

namespace {

// Sets as one-value datasets with and without "size", two-dimensional data and maps,
// one-value data of a one-element set, deliberately broken datasets, no empty set.
const char* kMakeSetup = R"PY(
import sys, h5py, numpy as np
f = h5py.File(sys.argv[1], "w")
def put(path, data, size=True):
    d = f.create_dataset(path, data=data)
    if size:
        d.attrs.create("size", np.int32(np.asarray(data).size), dtype="i4")
put("CellsAll/set", np.array([4], dtype="i4"), size=False)
put("EdgesAll/set", np.array([5], dtype="i4"))
put("Single/set", np.array([1], dtype="i4"), size=False)
put("CellsAll/HydState", np.arange(12, dtype="f8").reshape(4, 3) + 0.1)
put("CellsAll/IsWetted", np.array([[1], [0], [1], [1]], dtype="i4"))
put("CellsAll/EdgesAll", np.array([[0, 1, 2], [2, 3, 4], [1, 3, 4], [0, 2, 4]], dtype="i4"))
put("EdgesAll/CellsAll", np.array([[0, 1], [1, 2], [2, 3], [3, 0], [1, 1]], dtype="i4"))
put("Single/Value", np.array([2.5], dtype="f8"), size=False)
put("Single/CellsAll", np.array([3], dtype="i4"), size=False)
put("CellsAll/BadSize", np.zeros((4, 3)), size=False)
f["CellsAll/BadSize"].attrs.create("size", np.int32(11), dtype="i4")
put("CellsAll/BadMap", np.array([[0, 1, 2], [2, 3, 5], [1, 3, 4], [0, 2, 4]], dtype="i4"))
put("CellsAll/NegMap", np.array([[0, 1, 2], [2, 3, 4], [1, -1, 4], [0, 2, 4]], dtype="i4"))
f.close()
)PY";

// The suite shares one temporary directory and one input file, built once before the first test,
// while each test declares its own sets, maps and data between op_init and op_exit. Tests only
// read setup.h5 and write their results to other names in the same directory, so the input stays
// the same whatever order they run in.
class Op2Hdf5 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<testutil::TempDir>("op2h5");
    file_ = *dir_ + "/setup.h5";
    // With -c, Python puts the first argument after the script text into sys.argv[1], so the
    // script creates its file at exactly the path kept in file_.
    const auto r = testutil::runProcess({"/usr/bin/python3", "-c", kMakeSetup, file_});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Resetting here ends the directory object when the suite ends, not later during the destruction
  // of static objects.
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override { op_init(0, nullptr, 0); }
  void TearDown() override { op_exit(); }

  // Static because the suite-level functions have no fixture instance. The pointer stays null
  // until SetUpTestSuite runs, so merely loading the test program creates no directory.
  static std::unique_ptr<testutil::TempDir> dir_;
  static std::string file_;
};
std::unique_ptr<testutil::TempDir> Op2Hdf5::dir_;
std::string Op2Hdf5::file_;

TEST_F(Op2Hdf5, DeclaresSetsMapsAndDataInTheSetupShapes) {
  const char* f = file_.c_str();
  op_set cells = op_decl_set_hdf5(f, "CellsAll/set");
  op_set edges = op_decl_set_hdf5(f, "EdgesAll/set");
  op_set single = op_decl_set_hdf5(f, "Single/set");
  // The setup script writes no ClHydSrc group. A set missing from the file is declared with size 0
  // and does not stop the program, and the map and data declared on it below are accepted in the
  // same way.
  op_set empty = op_decl_set_hdf5(f, "ClHydSrc/set");
  EXPECT_EQ(cells->size, 4);
  EXPECT_EQ(edges->size, 5);
  EXPECT_EQ(single->size, 1);
  EXPECT_EQ(empty->size, 0);

  op_map c2e = op_decl_map_hdf5(cells, edges, 3, f, "CellsAll/EdgesAll");
  op_map e2c = op_decl_map_hdf5(edges, cells, 2, f, "EdgesAll/CellsAll");
  op_map s2c = op_decl_map_hdf5(single, cells, 1, f, "Single/CellsAll");
  op_map none = op_decl_map_hdf5(empty, cells, 1, f, "ClHydSrc/CellsAll");
  // Maps are flat, with the slots of an element side by side: index 5 is 1 * 3 + 2, slot 2 of cell
  // 1, whose row is {2, 3, 4}. Index 9 in the edge map is 4 * 2 + 1, the second side of edge 4.
  EXPECT_EQ(c2e->map[5], 4);
  EXPECT_EQ(e2c->map[9], 1);
  EXPECT_EQ(s2c->map[0], 3);
  EXPECT_EQ(none->map, nullptr);

  op_dat state = op_decl_dat_hdf5(cells, 3, "double", f, "CellsAll/HydState");
  // The same stored doubles are read a second time as float, so narrowing between real types is
  // accepted. Integers declared as double are refused, as a case of the next test shows.
  op_dat stateSingle = op_decl_dat_hdf5(cells, 3, "float", f, "CellsAll/HydState");
  op_dat wet = op_decl_dat_hdf5(cells, 1, "int", f, "CellsAll/IsWetted");
  op_dat value = op_decl_dat_hdf5(single, 1, "double", f, "Single/Value");
  op_dat absent = op_decl_dat_hdf5(empty, 2, "double", f, "ClHydSrc/NumValue");
  // Index 7 is value 1 of cell 2. The script stores the running index plus 0.1, hence 7.1.
  EXPECT_EQ(reinterpret_cast<double*>(state->data)[7], 7.1);
  EXPECT_EQ(reinterpret_cast<float*>(stateSingle->data)[7], 7.1f);
  EXPECT_EQ(reinterpret_cast<int*>(wet->data)[1], 0);
  EXPECT_EQ(reinterpret_cast<double*>(value->data)[0], 2.5);
  EXPECT_EQ(absent->set->size, 0);
}

TEST_F(Op2Hdf5, MismatchingDeclarationsStopWithStatus2AndAMessage) {
  // The fast style forks at the check and runs the statement straight away in the child, so
  // whatever a case declares before it stops is lost with the child and the next case starts from
  // the parent's unchanged state.
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string f = file_;
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string message;
  };
  // Sets are declared through these functions, not up front, so that the declaration happens
  // inside the child, after its own op_init.
  auto cells = [f] { return op_decl_set_hdf5(f.c_str(), "CellsAll/set"); };
  auto edges = [f] { return op_decl_set_hdf5(f.c_str(), "EdgesAll/set"); };
  // Each case breaks one rule and names the text that must appear. Where the message is given from
  // its start, it also checks that the dataset and file are named. Targets are zero-based: with 5
  // edges the valid ones are 0 to 4, so the 5 in BadMap is the smallest value that is too large.
  // BadSize holds 4 * 3 = 12 values but its attribute says 11. The cases capture locals by
  // reference and must run before this function returns.
  const std::vector<Case> cases = {
      {"values per element of data", [&] { op_decl_dat_hdf5(cells(), 2, "double", f.c_str(), "CellsAll/HydState"); },
       "data CellsAll/HydState in file '" + f + "': dataset of shape {4, 3} does not match 4 elements of 2 values"},
      {"set size of data", [&] { op_decl_dat_hdf5(edges(), 3, "double", f.c_str(), "CellsAll/HydState"); },
       "does not match 5 elements of 3 values"},
      {"values per element of a map", [&] { op_decl_map_hdf5(cells(), edges(), 2, f.c_str(), "CellsAll/EdgesAll"); },
       "map CellsAll/EdgesAll in file '" + f + "': dataset of shape {4, 3} does not match 4 elements of 2 values"},
      {"source set size of a map", [&] { op_decl_map_hdf5(edges(), edges(), 3, f.c_str(), "CellsAll/EdgesAll"); },
       "does not match 5 elements of 3 values"},
      {"map target beyond the target set", [&] { op_decl_map_hdf5(cells(), edges(), 3, f.c_str(), "CellsAll/BadMap"); },
       "map CellsAll/BadMap in file '" + f + "': element 1 slot 2 holds 5, outside the 5 elements of set EdgesAll/set"},
      {"negative map target", [&] { op_decl_map_hdf5(cells(), edges(), 3, f.c_str(), "CellsAll/NegMap"); },
       "element 2 slot 1 holds -1"},
      {"size attribute disagrees", [&] { op_decl_dat_hdf5(cells(), 3, "double", f.c_str(), "CellsAll/BadSize"); },
       "attribute \"size\" is 11 but the dataset holds 12 values"},
      {"integers declared as reals", [&] { op_decl_dat_hdf5(cells(), 1, "double", f.c_str(), "CellsAll/IsWetted"); },
       "stored values do not fit the type 'double'"},
      {"data missing on a non-empty set",
       [&] { op_decl_dat_hdf5(cells(), 1, "double", f.c_str(), "CellsAll/Nothing"); },
       "data CellsAll/Nothing in file '" + f + "': not found, but set CellsAll/set has 4 elements"},
      {"missing file", [&] { op_decl_set_hdf5((f + ".none").c_str(), "CellsAll/set"); }, "cannot open file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A declaration that is wrongly accepted returns normally, and the child then exits with 0,
    // which fails the case on its status.
    op2test::expectStatus2(c.run, c.message);
  }
}

std::string h5dump(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"h5dump"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto r = testutil::runProcess(argv);
  // A non-fatal check, since fatal assertions need a function returning void. After a failure the
  // caller still gets the output and reports its own mismatch.
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST_F(Op2Hdf5, FetchWritesDatasetWithAttributesAndOverwritesTheSameShape) {
  const std::string out = *dir_ + "/results.h5";
  std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  op_set cells = op_decl_set(4, "CellsAll/set");
  op_dat state = op_decl_dat(cells, 3, "double", values.data(), "CellsAll/HydState");
  const std::string path = "/RESULTS/CellsAll/HydState/0000000";
  // The capture covers both writes, so the comparison below also proves that each write prints its
  // line once and nothing else.
  testing::internal::CaptureStdout();
  op_fetch_data_hdf5_file_path(state, out.c_str(), path.c_str());
  // Changed directly in the caller's array, with no new declaration. The second write goes to the
  // same path and has to pick this value up and replace the first dataset.
  values[11] = 99.5;
  op_fetch_data_hdf5_file_path(state, out.c_str(), path.c_str());
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string line = "Writing '" + path + "' to file '" + out + "'\n";
  EXPECT_EQ(printed, line + line);

  const std::string dump = h5dump({"-d", path, out});
  EXPECT_NE(dump.find("DATASPACE  SIMPLE { ( 4, 3 ) / ( 4, 3 ) }"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(3,0): 10, 11, 99.5"), std::string::npos) << dump;
  // "size" counts all values, 4 * 3 = 12, whereas "dim" is the number per element, 3.
  for (const std::string attr : {"size", "dim", "type"}) {
    const std::string a = h5dump({"-a", path + "/" + attr, out});
    const std::string expect = attr == "size" ? "(0): 12" : attr == "dim" ? "(0): 3" : "\"double\"";
    EXPECT_NE(a.find(expect), std::string::npos) << a;
  }

  std::vector<int> ints = {1, 2, 3, 4};
  op_dat wet = op_decl_dat(cells, 1, "int", ints.data(), "CellsAll/IsWetted");
  op_fetch_data_hdf5_file_path(wet, out.c_str(), "CellsAll/IsWetted/0000003");
  // One value per element is still stored with two dimensions, {4, 1}, not as a plain list of 4.
  EXPECT_NE(h5dump({"-H", "-d", "CellsAll/IsWetted/0000003", out}).find("( 4, 1 )"), std::string::npos);

  GTEST_FLAG_SET(death_test_style, "fast");
  // Overwriting needs a matching shape and type. This path already holds {4, 3} doubles, so
  // writing 4 x 1 integers there must stop.
  EXPECT_EXIT(op_fetch_data_hdf5_file_path(wet, out.c_str(), path.c_str()), ::testing::ExitedWithCode(2),
              ::testing::HasSubstr("the existing dataset of shape {4, 3} does not hold 4 x 1 values of type int"));
}

TEST_F(Op2Hdf5, FetchWorksWhileTheCallerHoldsTheFileOpen) {
  const std::string out = *dir_ + "/held.h5";
  // HDF5 refuses to truncate a file that is already open, so the fetch below can only succeed by
  // opening the existing file alongside this handle.
  const hid_t held = H5Fcreate(out.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(held, 0);
  std::vector<double> values = {0.5, 1.5};
  op_dat d = op_decl_dat(op_decl_set(2, "s"), 1, "double", values.data(), "v");
  testing::internal::CaptureStdout();
  op_fetch_data_hdf5_file_path(d, out.c_str(), "/RESULTS/s/v/0000000");
  testing::internal::GetCapturedStdout();
  // The caller then marks the dataset through its own handle, as the results writer does.
  const hid_t ds = H5Dopen2(held, "/RESULTS/s/v/0000000", H5P_DEFAULT);
  // The dataset is visible through the older handle without reopening the file, which shows that
  // both handles work on the same open file.
  ASSERT_GE(ds, 0);
  const double t = 2.0;
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t attr = H5Acreate2(ds, "t", H5T_NATIVE_DOUBLE, space, H5P_DEFAULT, H5P_DEFAULT);
  EXPECT_GE(H5Awrite(attr, H5T_NATIVE_DOUBLE, &t), 0);
  // Everything opened through the file is closed before the file itself. HDF5 by default keeps a
  // file open while objects in it are open, and h5dump, a separate process, needs the finished
  // file on disk.
  H5Aclose(attr);
  H5Sclose(space);
  H5Dclose(ds);
  H5Fclose(held);
  const std::string dump = h5dump({"-d", "/RESULTS/s/v/0000000", out});
  EXPECT_NE(dump.find("ATTRIBUTE \"t\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("(1,0): 1.5"), std::string::npos) << dump;
}

// Cells reversed, then edges in a new order: each element keeps its values and neighbours,
// data read after the renumbering land beside them, and output comes out in file order.
TEST_F(Op2Hdf5, RenumberedSetsKeepEveryElementsValuesNeighboursAndTheFileOrder) {
  const char* f = file_.c_str();
  op_set cells = op_decl_set_hdf5(f, "CellsAll/set");
  op_set edges = op_decl_set_hdf5(f, "EdgesAll/set");
  op_map c2e = op_decl_map_hdf5(cells, edges, 3, f, "CellsAll/EdgesAll");
  op_dat state = op_decl_dat_hdf5(cells, 3, "double", f, "CellsAll/HydState");
  // Entry i names the old number of the element that becomes number i: new edge 0 is file edge 4,
  // new edge 1 is file edge 0.
  const int cellOrder[4] = {3, 2, 1, 0};
  const int edgeOrder[5] = {4, 0, 3, 1, 2};
  op_renumber_set(cells, cellOrder);
  op_renumber_set(edges, edgeOrder);
  // The first map and data were declared before the renumbering and had to be rearranged in
  // memory. These two are read afterwards, so their rows and targets must be converted from file
  // order while loading.
  op_map e2c = op_decl_map_hdf5(edges, cells, 2, f, "EdgesAll/CellsAll");
  op_dat wet = op_decl_dat_hdf5(cells, 1, "int", f, "CellsAll/IsWetted");
  // These tables repeat the values in the setup script and must change together with it.
  const int fileEdges[4][3] = {{0, 1, 2}, {2, 3, 4}, {1, 3, 4}, {0, 2, 4}};
  const int fileCells[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 1}};
  const int fileWet[4] = {1, 0, 1, 1};
  // Converting back through the orders gives file numbers to compare. New cell 0 is file cell 3
  // with file edges {0, 2, 4}; those edges are now 1, 4 and 0, and edgeOrder turns them back into
  // 0, 2 and 4.
  for (int i = 0; i < 4; ++i) {
    const int file = cellOrder[i];
    EXPECT_EQ(reinterpret_cast<double*>(state->data)[3 * i], 3 * file + 0.1) << "cell " << i;
    EXPECT_EQ(reinterpret_cast<int*>(wet->data)[i], fileWet[file]) << "cell " << i;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(edgeOrder[c2e->map[3 * i + k]], fileEdges[file][k]) << "cell " << i << " edge " << k;
  }
  // The same check in the other direction: new edge 0 is file edge 4, which names file cell 1
  // twice. That cell is now number 2, so both sides hold 2.
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(cellOrder[e2c->map[2 * i + k]], fileCells[edgeOrder[i]][k]) << "edge " << i << " side " << k;

  const std::string out = *dir_ + "/renumbered.h5";
  testing::internal::CaptureStdout();
  op_fetch_data_hdf5_file_path(state, out.c_str(), "CellsAll/HydState");
  testing::internal::GetCapturedStdout();
  const std::string dump = h5dump({"-d", "CellsAll/HydState", out});
  // In memory the values starting with 0.1 now belong to cell 3, yet they must come out as row 0.
  EXPECT_NE(dump.find("(0,0): 0.1, 1.1, 2.1,"), std::string::npos) << dump;
  EXPECT_NE(dump.find("(3,0): 9.1, 10.1, 11.1"), std::string::npos) << dump;
  std::filesystem::remove(out);

  GTEST_FLAG_SET(death_test_style, "fast");
  // All entries are within range, but 0 appears twice and 3 is missing, so a range check alone
  // would let this order through.
  const int twice[4] = {0, 0, 1, 2};
  EXPECT_EXIT(op_renumber_set(cells, twice), ::testing::ExitedWithCode(2),
              ::testing::HasSubstr("the new order is not a permutation of its elements"));
}

}  // namespace
