// The setup and results files are input: their values are checked on load, and a value the
// kernels or the viewer cannot use ends the run with a message naming dataset, row and value.
#include <hdf5.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "dataio/Factory.h"
#include "safety/Safety.h"

namespace {

using safety::Scenario;

// The writer is destroyed on return, so the damage is finished before a program opens the file.
void overwrite(const std::string& file, const std::function<void(api::IH5Writer&)>& change) {
  std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(file, "rw"));
  change(*w);
}

// Sets the int attribute "size" of a dataset, as a damaged file may hold it.
void setSizeAttribute(const std::string& file, const std::string& path, int size) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
  const hid_t a = H5Aopen(d, "size", H5P_DEFAULT);
  // Changes the attribute alone and leaves the data as they are, so the two can be made to
  // disagree. The attribute has to exist already, since H5Aopen does not create one.
  H5Awrite(a, H5T_NATIVE_INT, &size);
  H5Aclose(a);
  H5Dclose(d);
  // The handles are closed from the inside out; an object left open would keep the file open in
  // this process while the program under test reads it.
  H5Fclose(f);
}

// Replaces a dataset by one of other rows, "size" attribute included, through the writer.
void replaceRows(const std::string& file, const std::string& path, const std::vector<std::vector<double>>& rows) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  // Unlinking the old dataset frees its path for one of another shape. Its attributes go with it,
  // so a caller that needs more than "size" has to attach them again.
  H5Ldelete(f, path.c_str(), H5P_DEFAULT);
  // The file is closed before the writer opens it anew, so two handles with unlike access never
  // meet.
  H5Fclose(f);
  overwrite(file, [&](api::IH5Writer& w) { w.writeDoubleVecVec(path, rows); });
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Each case damages a fresh copy of `file`, the program refuses it, and the folder is as it was.
void expectRefused(const Scenario& s, const std::string& file, const std::function<void()>& damage,
                   const std::function<testutil::ProcessResult()>& run, int status, const std::string& message) {
  // The whole file is kept in memory, because the damage may delete datasets and could not be
  // undone piece by piece.
  const std::string good = s.read(file);
  damage();
  // The snapshot follows the damage, so it contains the damaged file; the run must leave even that
  // one as it found it.
  const auto before = s.snapshot();
  safety::expectFailure(run(), status, message);
  safety::expectSame(before, s.snapshot(), message);
  // Puts the good file back, which lets the callers run all their cases in one scenario.
  s.write(file, good);
}

// Builds a table of equal rows with one exception: rowsWith(6, {50}, 3, {-50}) gives six rows of
// 50 with -50 in row 3. The index is not checked and must lie in 0 to rows - 1.
std::vector<std::vector<double>> rowsWith(int rows, std::vector<double> row, int at, std::vector<double> other) {
  std::vector<std::vector<double>> all(rows, row);
  all[at] = other;
  return all;
}

}  // namespace

// Each case damages one value of the channel's setup file; the run ends before the results
// file is touched, with status 2 and the value named.
TEST(SetupFileValues, AreCheckedOnLoadWithStatusTwo) {
  struct Case {
    std::function<void(api::IH5Writer&)> damage;
    std::string message;
  };
  // Six triangles with all signs +1 except the last column of element 4, so the messages have to
  // name element 4 and column 2.
  const auto signs = [](int value) {
    std::vector<std::vector<int>> rows(6, {1, 1, 1});
    rows[4][2] = value;
    return rows;
  };
  const std::vector<Case> cases = {
      {[&](api::IH5Writer& w) { w.writeIntVecVec("CellsAll/EdgeSign", signs(0)); },
       "the setup file holds the value 0 at element 4 of the set CellsAll (CellsAll/EdgeSign, column 2), which is not "
       "an "
       "orientation sign (+1 or -1)"},
      {[&](api::IH5Writer& w) { w.writeIntVecVec("CellsAll/EdgeSign", signs(-2)); }, "holds the value -2 at element 4"},
      {[&](api::IH5Writer& w) { w.writeIntVecVec("CellsAll/EdgeSign", signs(1000000)); },
       "holds the value 1000000 at element 4"},
      {[](api::IH5Writer& w) { w.writeDoubleVecVec("CellsAll/GeomArea", rowsWith(6, {50}, 3, {-50})); },
       "the setup file holds the value -50 at element 3 of the set CellsAll (CellsAll/GeomArea, column 0), which is "
       "not "
       "above 0"},
      {[](api::IH5Writer& w) { w.writeDoubleVecVec("EdgesAll/GeomLeng", rowsWith(13, {10}, 12, {0})); },
       "holds the value 0 at element 12 of the set EdgesAll (EdgesAll/GeomLeng, column 0)"},
      {[](api::IH5Writer& w) {
         // NaN compares false with any bound, so a plain range test could let it pass; the message
         // asks for a finite number instead of one above 0.
         w.writeDoubleVecVec("EdgesAll/CharSize", rowsWith(13, {5, 5}, 7, {NaN, 5}));
       },
       "the setup file holds the value nan at element 7 of the set EdgesAll (EdgesAll/CharSize, column 0), which is "
       "not a "
       "finite number"},
      {[](api::IH5Writer& w) {
         // The infinite value stands in column 1 behind a valid first column, so checking the
         // first column alone would miss it.
         w.writeDoubleVecVec("CellsAll/HydState", rowsWith(6, {1, 0, 0}, 2, {1, INF, 0}));
       },
       "the setup file holds the value inf at element 2 of the set CellsAll (CellsAll/HydState, column 1)"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/Gravity", -9.81); },
       "the setup file holds the value -9.81 for the parameter Parameters/Gravity, which is not above 0"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/CFLnumber", NaN); },
       "the setup file holds the value nan for the parameter Parameters/CFLnumber, which is not a finite number"},
      {[](api::IH5Writer& w) { w.writeIntScalar("Parameters/SafeMode", 2); },
       "the setup file holds the value 2 for the parameter Parameters/SafeMode, which is not 0 or 1"},
  };
  // One full run is enough for all cases, since expectRefused restores setup.h5 after each. It
  // also leaves a results file that the refused runs could harm.
  Scenario s;
  s.runAll();
  for (const Case& c : cases)
    expectRefused(
        s, "setup.h5", [&] { overwrite(s / "setup.h5", c.damage); }, [&] { return s.simulate(); }, 2, c.message);
}

// The ranges of the values the kernels compute with, on a riverbed with a fixed bed: a value
// out of its range ends a new run with status 2 before its first step, and the results of the
// earlier run stay as they were.
TEST(SetupFileValues, RangesAreCheckedOnLoad) {
  Scenario s("riverbed");
  nlohmann::json model = nlohmann::json::parse(s.read("model.json"));
  // The fixed bed gives the setup file its CellsFix datasets, which are read and damaged below.
  model["SETUP"]["DOMAIN"]["VELMARO_2D"]["MORPHOLOGY"]["BEDMATERIAL"]["FIXED_BED"] = {
      {"type", "region_defined"},
      {"regions", {{{"region_name", "upper"}, {"z_rel", -0.5}}}},
      {"correction_accuracy", 0.001},
      {"max_iteration", 10}};
  s.write("model.json", model.dump(2));
  // Two seconds are enough, because the first run has only to leave results behind and the later
  // ones are refused before a step.
  s.write("simulation.json", R"({"SIMULATION":{"TIME":{"start":0,"end":2,"out":1},"OUTPUT":["water_depth"]}})");
  s.runAll();
  std::vector<std::vector<double>> bed, sizes, state, friction, fixedBed;
  std::vector<std::vector<int>> fixedCells;
  {
    // The reader is confined to this block and is gone before the cases open the same file for
    // writing.
    std::unique_ptr<api::IH5Reader> setup(dataio::Factory::createH5Reader(s / "setup.h5"));
    bed = setup->readDoubleVecVec("CellsAll/BottomEl");
    sizes = setup->readDoubleVecVec("EdgesAll/CharSize");
    state = setup->readDoubleVecVec("CellsAll/HydState");
    friction = setup->readDoubleVecVec("CellsAll/Friction");
    fixedCells = setup->readIntVecVec("CellsFix/CellsAll");
    fixedBed = setup->readDoubleVecVec("CellsFix/FixBedEl");
  }
  // Takes the rows by value, so a case changes its own copy and the tables read above stay good
  // for the others. Both at() calls throw on an index outside the table.
  const auto with = [](std::vector<std::vector<double>> rows, std::size_t row, std::size_t column, double value) {
    rows.at(row).at(column) = value;
    return rows;
  };
  // Guards the access to the first row below; a setup without fixed cells ends the test here
  // instead of reading past an empty table.
  ASSERT_FALSE(fixedCells.empty());
  // Element 0 of CellsFix is another cell in CellsAll numbering, and this table translates between
  // the two.
  const int fixedCell = fixedCells[0][0];
  struct Case {
    std::function<void(api::IH5Writer&)> damage;
    std::string message;
  };
  // The writer takes whole datasets, so a case writes the good table back with one value changed.
  // Some limits are other values of the same file: the water level is set 0.25 below the bed of
  // its own cell, and a sediment density of 900 is positive but not above that of the fluid.
  const std::vector<Case> cases = {
      {[&](api::IH5Writer& w) { w.writeDoubleVecVec("EdgesAll/CharSize", with(sizes, 7, 1, 0.0)); },
       "the setup file holds the value 0 at element 7 of the set EdgesAll (EdgesAll/CharSize, column 1), which is not "
       "above 0"},
      {[&](api::IH5Writer& w) { w.writeDoubleVecVec("CellsAll/HydState", with(state, 3, 0, bed[3][0] - 0.25)); },
       "at element 3 of the set CellsAll (CellsAll/HydState, column 0), which is below the bed elevation"},
      {[&](api::IH5Writer& w) { w.writeDoubleVecVec("CellsAll/BottomEl", with(bed, 2, 0, 1e300)); },
       "the setup file holds the value 1e+300 at element 2 of the set CellsAll (CellsAll/BottomEl, column 0), which is "
       "not an elevation (more than 1e+06 m from the datum)"},
      {[&](api::IH5Writer& w) {
         // The bed is looked up through the translated index; bed[0] would belong to a different
         // cell unless the two numberings happen to agree. Adding 0.1 puts the fixed bed above the
         // movable one.
         w.writeDoubleVecVec("CellsFix/FixBedEl", with(fixedBed, 0, 0, bed[fixedCell][0] + 0.1));
       },
       "at element 0 of the set CellsFix (CellsFix/FixBedEl, column 0), which is above the bed elevation"},
      {[&](api::IH5Writer& w) { w.writeDoubleVecVec("CellsAll/Friction", with(friction, 5, 0, -0.03)); },
       "the setup file holds the value -0.03 at element 5 of the set CellsAll (CellsAll/Friction, column 0), which is "
       "below 0"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/MinWaterDepth", 1e300); },
       "the setup file holds the value 1e+300 for the parameter Parameters/MinWaterDepth, which is not a depth (more "
       "than 1e+06 m)"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/FluidDensity", 0.0); },
       "the setup file holds the value 0 for the parameter Parameters/FluidDensity, which is not above 0"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/FluidDensity", -1000.0); },
       "the setup file holds the value -1000 for the parameter Parameters/FluidDensity, which is not above 0"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/SedimentDensity", 900.0); },
       "the setup file holds the value 900 for the parameter Parameters/SedimentDensity, which is not above the fluid "
       "density (Parameters/FluidDensity)"},
      {[](api::IH5Writer& w) { w.writeDoubleScalar("Parameters/BedPorosity", 1.0); },
       "the setup file holds the value 1 for the parameter Parameters/BedPorosity, which is not a porosity"},
  };
  for (const Case& c : cases)
    expectRefused(
        s, "setup.h5", [&] { overwrite(s / "setup.h5", c.damage); }, [&] { return s.simulate(); }, 2, c.message);
}

TEST(SetupFileValues, FrictionTypeIsACodeOfTheFrictionTable) {
  Scenario s("dambreak");
  ASSERT_EQ(s.setup().status, 0);
  // The code is an ordinary int that the file can hold, so only a comparison with the known
  // friction laws can refuse it.
  overwrite(s / "setup.h5", [](api::IH5Writer& w) { w.writeIntScalar("Parameters/FrictionType", 5); });
  safety::expectFailure(s.simulate(), 2,
                        "the setup file holds the value 5 for the parameter Parameters/FrictionType, which is not a "
                        "friction law code");
}

TEST(SetupFileValues, ExtentsAreCheckedAgainstSizeAttributeAndSetSizesBeforeAllocation) {
  Scenario s;
  ASSERT_EQ(s.setup().status, 0);
  // The good bytes are written back before the second and third damage, so that a message can stem
  // from one fault only.
  const std::string good = s.read("setup.h5");
  // One row fewer than the set has elements.
  replaceRows(s / "setup.h5", "CellsAll/GeomArea", std::vector<std::vector<double>>(5, {50.0}));
  // The writer gave the shorter dataset a matching "size" attribute, so the dataset agrees with
  // itself and only the comparison with the element count of its set finds the missing row.
  safety::expectFailure(s.simulate(), 2,
                        "the setup file's dataset CellsAll/GeomArea holds 5 rows, but the set CellsAll has 6 elements");
  // A set that claims far more elements than its data hold: refused before any allocation.
  s.write("setup.h5", good);
  // Two thousand million still fits a 32-bit int, whose largest value is 2147483647, so the count
  // reads as a valid number. Memory reserved on its word would be 16 GB for one column of doubles.
  overwrite(s / "setup.h5", [](api::IH5Writer& w) { w.writeIntScalar("EdgesAll/set", 2000000000); });
  safety::expectFailure(s.simulate(), 2, "holds 13 rows, but the set EdgesAll has 2000000000 elements");
  // A "size" attribute that disagrees with the extents (nine kernel plans of three values).
  s.write("setup.h5", good);
  // The attribute counts values and not rows: nine rows of three make 27, and 7 matches neither
  // count.
  setSizeAttribute(s / "setup.h5", "kernels/execution", 7);
  safety::expectFailure(
      s.simulate(), 2,
      " -> the setup file's dataset kernels/execution cannot be used: dataset <kernels/execution> in file "
      "setup.h5 holds 27 values, but its attribute \"size\" says 7");
}

TEST(ResultsFileValues, TheExportChecksTheMeshItDescribes) {
  // The damage gets the file name instead of an open writer, because some cases delete a dataset
  // or set an attribute and have to open the file themselves.
  struct Case {
    std::function<void(const std::string&)> damage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](const std::string& f) {
         overwrite(f, [](api::IH5Writer& w) {
           // Negative indices need a check of their own: -1 is below the node count of 8 and would
           // pass a test of the upper bound alone.
           w.writeIntVecVec("CellsAll/Topology", {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, -1}});
         });
       },
       "cell 5 of <CellsAll/Topology> in file <results.h5> refers to node -1, but the file holds 8 nodes"},
      {[](const std::string& f) { overwrite(f, [](api::IH5Writer& w) { w.writeIntScalar("CellsAll/set", 7); }); },
       "dataset <CellsAll/set> in file <results.h5> counts 7 elements, but <CellsAll/Topology> holds 6 rows"},
      {[](const std::string& f) {
         // The eight rows match the eight nodes, so the row count is right and only the missing
         // third coordinate is at fault.
         replaceRows(f, "NodesAll/Coordnts", std::vector<std::vector<double>>(8, {0.0, 0.0}));
       },
       "dataset <NodesAll/Coordnts> in file <results.h5> does not hold rows of 3 coordinates"},
      {[](const std::string& f) {
         const std::string path = "/RESULTS/CellsAll/HydState/0000001";
         // Five rows where the mesh has six cells. Replacing the dataset also drops its time
         // attribute, which is why the time is attached again below.
         replaceRows(f, path, std::vector<std::vector<double>>(5, {1.0, 0.0, 0.0}));
         // Five rows of three values make 15, so attribute and extents agree and the refusal has
         // to come from the comparison with the mesh.
         setSizeAttribute(f, path, 15);
         // A complete output, its time written, of the wrong shape.
         overwrite(f, [&](api::IH5Writer& w) { w.attachAttributeDouble(path, "t", 20.0); });
       },
       "dataset </RESULTS/CellsAll/HydState/0000001> in file <results.h5> does not hold 6 rows of 3 values"},
  };
  // The cases share one full run, as expectRefused puts the good results file back after each of
  // them.
  Scenario s;
  s.runAll();
  for (const Case& c : cases)
    expectRefused(
        s, "results.h5", [&] { c.damage(s / "results.h5"); }, [&] { return s.exportResults(); }, 1, c.message);
}
