// HDF5 file base, reader, writer, archive, factory and file-name rules.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <memory>
#include <stdexcept>

#include "dataio/Archive.h"
#include "dataio/DataioTestUtil.h"
#include "dataio/Factory.h"
#include "dataio/H5Base.h"
#include "dataio/H5FileNameDefinitions.h"
#include "dataio/H5Reader.h"
#include "dataio/H5Writer.h"

using dataio::H5Exception;
using namespace dataiotest;

namespace {

// Gives each test its own new folder, so f.h5 does not exist until the test creates it. Readers
// and writers local to a test body are closed before the fixture removes the folder.
class H5Test : public testing::Test {
 protected:
  // Builds a path only; nothing is created on disk.
  std::string file(const std::string& name = "f.h5") const { return dir + "/" + name; }
  testutil::TempDir dir{"dataio_h5"};
};

// The split falls at the first slash, so everything after it, further slashes included, belongs to
// the name. A leading slash therefore yields an empty group, the same as a path with no slash at
// all.
TEST(H5PathRule, GroupAndNameParts) {
  struct Case {
    const char* path;
    const char* group;
    const char* name;
  };
  const Case cases[] = {{"Parameters/CFLnumber", "Parameters", "CFLnumber"},
                        {"RESULTS/HydState/0000001", "RESULTS", "HydState/0000001"},
                        {"kernels", "", "kernels"},
                        {"/RESULTS/HydState/0000001", "", "RESULTS/HydState/0000001"}};
  for (const auto& c : cases) {
    EXPECT_EQ(dataio::H5Base::getGroup(c.path), c.group) << c.path;
    EXPECT_EQ(dataio::H5Base::getDataset(c.path), c.name) << c.path;
  }
}

TEST_F(H5Test, ModeWordsOpenCreateOrRefuse) {
  {
    // The inner scope closes the file before the next block reopens it, since HDF5 does not
    // truncate a file that is still open.
    dataio::H5Writer w(file());
    w.writeIntScalar("a/b", 1);
  }
  {
    dataio::H5Writer w(file(), "w");  // truncates
    EXPECT_FALSE(w.existDataset("a/b"));
    EXPECT_EQ(w.getNumberObjs("/"), 0);
  }
  // Both words need an existing file. The refusal has to carry the system's reason and must not
  // leave an empty file behind.
  for (const char* mode : {"rw", "r"}) {
    const std::string missing = file(std::string("missing_") + mode + ".h5");
    const std::string text = exceptionText<H5Exception>([&] { dataio::H5Reader r(missing, mode); });
    EXPECT_EQ(text, "Unable to open file " + missing + ": No such file or directory");
    EXPECT_FALSE(fileExists(missing));
  }
  // The file exists by now, so construction succeeds with these words and it is the write that
  // must fail. Mode words are matched exactly: neither a capital W nor the C library's "r+" gives
  // write access.
  for (const char* mode : {"W", "r+", ""}) {
    dataio::H5Writer w(file(), mode);
    const std::string text = exceptionText<H5Exception>([&] { w.writeIntScalar("x", 1); });
    EXPECT_NE(text, "<nothing thrown>") << "mode '" << mode << "' must be read-only";
  }
}

TEST_F(H5Test, GroupsExistenceAndCounts) {
  dataio::H5Writer w(file());
  // The file is still empty. The expected answers concern the group part of a dataset path:
  // "CellsAll" has none, so nothing is lacking, while "CellsAll/Topology" needs a group CellsAll
  // that is not there.
  EXPECT_TRUE(w.existGroup("CellsAll"));
  EXPECT_FALSE(w.existGroup("CellsAll/Topology"));
  EXPECT_FALSE(w.existDataset("Parameters/CFLnumber"));
  // A missing group counts as -1, which keeps it distinct from an existing empty group, counted as
  // 0 further down.
  EXPECT_EQ(w.getNumberObjs("kernels"), -1);

  // createGroup takes a dataset path and makes its group part, here "kernels", leaving "ID" free
  // for the dataset written below. Repeating the call is harmless, and paths whose group part is
  // empty, such as "/RESULTS/x" and "name", add nothing.
  w.createGroup("kernels/ID");
  w.createGroup("kernels/ID");
  w.createGroup("RESULTS/HydState/0000001");
  w.createGroup("/RESULTS/x");
  w.createGroup("name");
  EXPECT_EQ(w.getNumberObjs("/"), 2);  // only "kernels" and "RESULTS"
  EXPECT_EQ(w.getNumberObjs("kernels"), 0);
  // Only RESULTS was made from "RESULTS/HydState/0000001", because the split is at the first
  // slash; HydState is part of the name and so still missing.
  EXPECT_EQ(w.getNumberObjs("/RESULTS/HydState"), -1);

  w.writeIntScalar("kernels/ID", 1);
  w.writeIntScalar("kernels/execution", 2);
  w.writeDoubleScalar("Parameters/CFLnumber", 0.9);
  EXPECT_TRUE(w.existDataset("Parameters/CFLnumber"));
  EXPECT_TRUE(w.existDataset("kernels"));  // any object answers true, a group as well
  EXPECT_EQ(w.getNumberObjs("kernels"), 2);
  // Counting inside a dataset throws, unlike counting inside a missing group, which answers -1.
  EXPECT_NE(exceptionText<H5Exception>([&] { w.getNumberObjs("kernels/ID"); }), "<nothing thrown>");
}

TEST_F(H5Test, AttributesOverwrittenInPlaceAndDefaults) {
  {
    dataio::H5Writer w(file());
    w.writeDoubleScalar("RESULTS/t0", 1.5);
    w.attachAttributeDouble("RESULTS/t0", "t", 36.0);
    w.attachAttributeDouble("RESULTS/t0", "t", -1.0);
    w.attachAttributeInt("RESULTS/t0", "size", 7);
    EXPECT_EQ(w.readAttributeDouble("RESULTS/t0", "t"), -1.0);
    EXPECT_EQ(w.readAttributeInt("RESULTS/t0", "size"), 7);
    // Reading an absent attribute of an existing dataset does not fail: it gives 0 for an int and
    // the smallest positive normal double for a double. A caller can't tell such a 0 from a stored
    // one.
    EXPECT_EQ(w.readAttributeInt("RESULTS/t0", "nothing"), 0);
    EXPECT_EQ(w.readAttributeDouble("RESULTS/t0", "nothing"), 2.2250738585072014e-308);
  }
  // The writer's scope has ended, so h5dump reads a closed and complete file.
  const std::string dump = h5dump(file(), "RESULTS/t0");
  // Counts the headings of attribute t, restarting one character past each match. Two attach calls
  // must leave one attribute, holding the later value -1.
  size_t count = 0;
  for (size_t p = dump.find("ATTRIBUTE \"t\""); p != std::string::npos; p = dump.find("ATTRIBUTE \"t\"", p + 1))
    ++count;
  EXPECT_EQ(count, 1u) << dump;
  EXPECT_NE(dump.find("(0): -1\n"), std::string::npos) << dump;
}

TEST_F(H5Test, AttributeAtMissingPathOrGroupFails) {
  dataio::H5Writer w(file());
  // Creates group G, so that in "G/none" it is the dataset alone that is missing.
  w.writeIntScalar("G/d", 1);
  std::string err = stderrOfFailure([&] { w.attachAttributeDouble("G/none", "t", 1.0); });
  // rfind with position 0 tests for a prefix. The expected text stops before the line number, so
  // edits that shift lines in H5Base do not break the test.
  EXPECT_EQ(err.rfind(" -> cannot attach attribute to dataset <G/none> in file <" + file() +
                          ">, in file: src/dataio/H5Base on line ",
                      0),
            0u)
      << err;
  err = stderrOfFailure([&] { w.readAttributeInt("G/none", "size"); });
  EXPECT_EQ(err.rfind(" -> cannot read attribute to dataset <G/none> in file <" + file() + ">", 0), 0u) << err;
  // A path that names a group fails in another way than a missing one: an H5Exception carries the
  // message, where the cases above print it and throw BaseException.
  const std::string text = exceptionText<H5Exception>([&] { w.attachAttributeInt("G", "size", 1); });
  EXPECT_EQ(text.rfind("Unable to open the dataset \"G\" in file " + file() + ": ", 0), 0u) << text;
}

TEST_F(H5Test, WrittenShapesTypesAndSizeAttributes) {
  {
    std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(file()));
    w->writeDoubleScalar("Parameters/MinWaterDepth", 0.05);
    w->writeIntScalar("model", 3);
    double block[12];
    const double* rows[3];
    for (int i = 0; i < 12; ++i) block[i] = i;
    // Each row pointer addresses its own stretch of one block, so element (i, j) holds 4 * i + j;
    // row 2 starts at 8, as the dump below expects.
    for (int i = 0; i < 3; ++i) rows[i] = block + 4 * i;
    w->writeDoubleArray("CellsAll/Geometry", 3, 4, rows);
    w->writeIntVecVec("CellsAll/Topology", {{1, 2, 3}, {4, 5, 6}});
    // The extent comes from the list and not from the 7: the dump must show three strings and a
    // size of 3.
    w->writeStringVec("NodeStrs/Names", 7, {"in", "out", "wall"});
  }
  struct Case {
    const char* path;
    std::vector<std::string> expected;
  };
  // h5dump prints the current extents and then the maximum ones; equal pairs mean a dataset that
  // can't grow. A scalar is stored as a one-dimensional array of one element, not in HDF5's scalar
  // space.
  const Case cases[] = {
      {"Parameters/MinWaterDepth", {"H5T_IEEE_F64LE", "SIMPLE { ( 1 ) / ( 1 ) }", "(0): 0.05"}},
      {"model", {"H5T_STD_I32LE", "SIMPLE { ( 1 ) / ( 1 ) }", "(0): 3"}},
      {"CellsAll/Geometry",
       {"H5T_IEEE_F64LE", "SIMPLE { ( 3, 4 ) / ( 3, 4 ) }", "(0,0): 0, 1, 2, 3,", "(2,0): 8, 9, 10, 11"}},
      {"CellsAll/Topology", {"H5T_STD_I32LE", "SIMPLE { ( 2, 3 ) / ( 2, 3 ) }", "(1,0): 4, 5, 6"}},
      {"NodeStrs/Names",
       {"STRSIZE H5T_VARIABLE;", "CSET H5T_CSET_UTF8;", "SIMPLE { ( 3 ) / ( 3 ) }", "(0): \"in\", \"out\", \"wall\""}},
  };
  // Total element counts in the order of the cases, for example 3 * 4 = 12 for the geometry and 2
  // * 3 = 6 for the topology.
  const int sizes[] = {1, 1, 12, 6, 3};
  for (size_t i = 0; i < 5; ++i) {
    const std::string dump = h5dump(file(), cases[i].path);
    for (const auto& e : cases[i].expected) EXPECT_NE(dump.find(e), std::string::npos) << e << "\n" << dump;
    const auto attr = dump.find("ATTRIBUTE \"size\"");
    // Must stop the test here, because substr would throw if the attribute was not found.
    ASSERT_NE(attr, std::string::npos) << dump;
    // Cutting the dump at the attribute keeps the next checks from matching the dataset's own
    // type, shape or data.
    const std::string attrText = dump.substr(attr);
    EXPECT_NE(attrText.find("H5T_STD_I32LE"), std::string::npos);
    EXPECT_NE(attrText.find("SIMPLE { ( 1 ) / ( 1 ) }"), std::string::npos);
    EXPECT_NE(attrText.find("(0): " + std::to_string(sizes[i]) + "\n"), std::string::npos) << attrText;
  }
  // A path without "/" names a dataset at the root and makes no group.
  const std::string all = h5dumpFile(file());
  EXPECT_EQ(all.find("GROUP \"model\""), std::string::npos);
}

TEST_F(H5Test, RewritesKeepShapeOrEndTheRun) {
  dataio::H5Writer w(file());
  dataio::H5Reader r(file());  // shares the open file
  w.writeDoubleScalar("Parameters/MinWaterDepth", 0.05);
  w.writeDoubleScalar("Parameters/MinWaterDepth", 0.1);
  EXPECT_EQ(r.readDoubleScalar("Parameters/MinWaterDepth"), 0.1);
  EXPECT_EQ(w.readAttributeInt("Parameters/MinWaterDepth", "size"), 1);

  w.writeDoubleVecVec("A/m", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});  // 4 x 3
  double block[12] = {0};
  const double* rows[3] = {block, block + 4, block + 8};
  // Both shapes hold 12 values, so comparing totals would let this write through; the extents must
  // agree one by one.
  std::string err = stderrOfFailure([&] { w.writeDoubleArray("A/m", 3, 4, rows); });
  EXPECT_EQ(err.rfind(" -> dimensions do not match: dataset <A/m> in file <" + file() +
                          "> holds 4 x 3 values, the values written to it 3 x 4, in file: src/dataio/H5Writer on line ",
                      0),
            0u)
      << err;
  // The refused write carried zeros, so finding the old last row shows that the stored data was
  // not touched.
  EXPECT_EQ(r.readDoubleVecVec("A/m")[3], (std::vector<double>{10, 11, 12}));
  err = stderrOfFailure([&] { w.writeDoubleScalar("A/m", 1.0); });  // rank differs
  EXPECT_NE(err.find("dimensions do not match: dataset <A/m> in file <" + file() +
                     "> holds 4 x 3 values, the values "
                     "written to it 1"),
            std::string::npos)
      << err;

  // The shape alone decides: ints go into a double dataset of equal extents.
  w.writeIntVecVec("A/m", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  EXPECT_EQ(r.readDoubleVecVec("A/m")[3], (std::vector<double>{4, 4, 4}));
}

TEST_F(H5Test, BadRowListsLeaveNoTrace) {
  dataio::H5Writer w(file());
  // The empty list must be rejected before the group is made, otherwise an empty group "Empty"
  // would remain in the file.
  EXPECT_THROW(w.writeIntVecVec("Empty/rows", {}), std::out_of_range);
  EXPECT_FALSE(w.existGroup("Empty/rows"));
  const std::string err = stderrOfFailure([&] { w.writeDoubleVecVec("Ragged/rows", {{1, 2, 3}, {4, 5}}); });
  // Rows are numbered from 0, and the first row sets the length the others must have.
  EXPECT_NE(err.find("row 1 of dataset <Ragged/rows> holds 2 values instead of 3"), std::string::npos) << err;
  EXPECT_FALSE(w.existGroup("Ragged/rows"));
  EXPECT_EQ(w.getNumberObjs("/"), 0);
}

// Datasets of shapes the writer never makes, written through the C API.
void writeRaw(const std::string& file, const std::string& path, const std::vector<hsize_t>& dims) {
  // The file must already exist, and the path's parent group too, as default link properties
  // create no intermediate groups. Empty dims select HDF5's scalar space. No values are written,
  // because the tests that use these datasets look at their shape.
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  const hid_t s =
      dims.empty() ? H5Screate(H5S_SCALAR) : H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
  const hid_t d = H5Dcreate2(f, path.c_str(), H5T_NATIVE_DOUBLE, s, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Dclose(d);
  H5Sclose(s);
  H5Fclose(f);
}

TEST_F(H5Test, ReaderShapesAndMessages) {
  {
    dataio::H5Writer w(file());
    w.writeIntScalar("s", 7);
    w.writeDoubleVecVec("m", {{1, 2}, {3, 4}, {5, 6}});
    w.writeIntVecVec("one", {{1}});
    w.writeStringVec("txt", 1, {"{\"SIMULATION\":{}}"});
  }
  // These datasets cover a plain vector, an empty vector, a true HDF5 scalar, a table without rows
  // and a numeric 2 x 3 table. The writer above is closed by now, so writeRaw opens the file on
  // its own.
  writeRaw(file(), "v2", {2});
  writeRaw(file(), "v0", {0});
  writeRaw(file(), "z", {});
  writeRaw(file(), "e02", {0, 2});
  writeRaw(file(), "s23", {2, 3});
  std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(file()));
  EXPECT_EQ(r->readIntScalar("s"), 7);
  // A leading slash reaches the same dataset, and the stored int is converted to double on
  // reading.
  EXPECT_EQ(r->readDoubleScalar("/s"), 7.0);
  // A scalar has to be one-dimensional with exactly one element. "one" fails although it holds a
  // single value, since its shape is 1 x 1, and "z" fails because its space has no dimension.
  for (const char* p : {"v2", "one", "v0", "z"}) {
    EXPECT_EQ(stderrOfFailure([&] { r->readIntScalar(p); }), std::string(" -> non-scalar dataset <") + p + ">!\n");
    EXPECT_EQ(stderrOfFailure([&] { r->readDoubleScalar(p); }), std::string(" -> non-scalar dataset <") + p + ">!\n");
  }
  EXPECT_EQ(r->readDoubleVecVec("m"), (std::vector<std::vector<double>>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(r->readIntVecVec("m")[2], (std::vector<int>{5, 6}));
  // "e02" does have two dimensions, but with no rows it is refused under the same message as the
  // vector.
  for (const char* p : {"v2", "e02"}) {
    EXPECT_EQ(stderrOfFailure([&] { r->readIntVecVec(p); }),
              std::string(" -> dataset <") + p + "> not 2-dimensional!\n");
  }
  // Columns count from 0, so column 1 of the 3 x 2 table is 2, 4, 6; 2 and -1 lie just outside the
  // range on either side.
  EXPECT_EQ(r->readDoubleVecFrom2dDataset("m", 1), (std::vector<double>{2, 4, 6}));
  for (int c : {2, -1}) {
    EXPECT_EQ(stderrOfFailure([&] { r->readDoubleVecFrom2dDataset("m", c); }),
              " -> dataset <m> does not contain column " + std::to_string(c) + "!\n");
  }
  EXPECT_NE(stderrOfFailure([&] { r->readDoubleVecFrom2dDataset("v2", 0); }).find("does not contain column 0!"),
            std::string::npos);
  EXPECT_EQ(r->readStrVec("txt"), (std::vector<std::string>{"{\"SIMULATION\":{}}"}));
  // "v0" is one-dimensional but empty, and gets the message for a wrong shape.
  EXPECT_EQ(stderrOfFailure([&] { r->readStrVec("v0"); }), " -> dataset <v0> not a 1-d array!\n");
  const std::string shapeText = exceptionText<H5Exception>([&] { r->readStrVec("s23"); });
  EXPECT_EQ(shapeText.rfind("Impossible to read DataSet of dimensions ", 0), 0u) << shapeText;
  const std::string missing = exceptionText<H5Exception>([&] { r->readDoubleVecVec("CellsAll/none"); });
  EXPECT_EQ(missing.rfind("Unable to open the dataset \"CellsAll/none\": ", 0), 0u) << missing;
  // The text must go on after the prefix, so that the cause of the failure is reported as well.
  EXPECT_GT(missing.size(), std::string("Unable to open the dataset \"CellsAll/none\": ").size());
}

TEST_F(H5Test, ArchiveRoundTripByteForByte) {
  // Holds a two-byte UTF-8 character, escaped quotes and a decimal number, which re-encoding or
  // reformatting the JSON could change. The space after \xA4 matters: a hex digit there would be
  // read as part of the escape.
  const std::string model = "{\"SETUP\":{\"name\":\"Fluss \xC3\xA4 \\\"q\\\"\",\"v\":[1,2.5]}}";
  {
    std::unique_ptr<api::IH5Writer> w(dataio::Factory::createH5Writer(file()));
    dataio::Archive::addModel(w.get(), "{\"SETUP\":{}}");
    // A second addModel replaces the first text, even with a longer one, and the size attribute
    // stays at 1.
    dataio::Archive::addModel(w.get(), model);
    dataio::Archive::addSimulation(w.get(), "{\"SIMULATION\":{}}");
    EXPECT_EQ(w->readAttributeInt(".config/model", "size"), 1);
  }
  EXPECT_NE(h5dump(file(), ".config/model").find("SIMPLE { ( 1 ) / ( 1 ) }"), std::string::npos);
  std::unique_ptr<api::IH5Reader> r(dataio::Factory::createH5Reader(file()));
  EXPECT_EQ(dataio::Archive::getModel(r.get()), model);
  EXPECT_EQ(dataio::Archive::getSimulation(r.get()), "{\"SIMULATION\":{}}");
  const std::string target = file("restored.json");
  // The old content is longer than the model, so a restore that overwrote without shortening the
  // file would leave a visible tail.
  testutil::writeFile(target, "old content that is longer than the model text ...................");
  dataio::Archive::restore(r.get(), target);
  EXPECT_EQ(testutil::readFile(target), model);  // replaced, and no newline added
}

TEST_F(H5Test, RestoreToUnopenableFileEndsTheRun) {
  {
    dataio::H5Writer w(file());
    dataio::Archive::addModel(&w, "{}");
  }
  dataio::H5Reader r(file());
  // The folder is missing and restore must not create it; the error names both the target and the
  // folder and gives the system's reason.
  const std::string target = dir + "/no/such/dir/model.json";
  const std::string err = stderrOfFailure([&] { dataio::Archive::restore(&r, target); });
  EXPECT_EQ(err.rfind(" -> cannot create a file for <" + target + "> in folder <" + dir +
                          "/no/such/dir>: No such file or directory, in file: src/dataio/StagedFile",
                      0),
            0u)
      << err;
}

TEST(H5FileNames, ResultFileNameActsOnTheFileName) {
  // The file named is the file written: never a name cut after its ".h5".
  for (const char* name : {"results.h5", "runs.h5dir/out.h5", "/a.h5/b.h5/c.h5", "run.v2.h5", "x.h5.h5"})
    EXPECT_EQ(dataio::H5FileNameDefinitions::getResultFileName(name), name);
  // These names contain ".h5" but are refused under one message: the first three have further text
  // after it at the end of the name, and "dir/.h5" has nothing before it.
  for (const char* cut : {"out.h5.bak", "data.h5x", "/a.h5/b.h5/c.h5.old", "dir/.h5"}) {
    EXPECT_EQ(stderrOfFailure([&] { dataio::H5FileNameDefinitions::getResultFileName(cut); }),
              std::string(" -> the results file name <") + cut +
                  "> does not end in '.h5': results are written only to a file named with '.h5' at its end, never "
                  "to the name cut after it.\n")
        << cut;
  }
  // Here the last path component has no ".h5" at all: it is absent, stands in a folder's name, or
  // is followed by a slash that leaves the file name empty.
  for (const char* bad : {"results", "runs.h5dir/out", "x.h5/"}) {
    EXPECT_EQ(stderrOfFailure([&] { dataio::H5FileNameDefinitions::getResultFileName(bad); }),
              " -> no filename with '.h5' extension.\n")
        << bad;
  }
}

TEST(H5FileNames, RunFromResult) {
  EXPECT_EQ(dataio::H5FileNameDefinitions::getRunFromResult("case_results.h5"), "case.h5");
  // The "_results" part is dropped from the file name alone; the folder keeps its own. For the
  // same reason a folder called x_results does not make up for a file name without it.
  EXPECT_EQ(dataio::H5FileNameDefinitions::getRunFromResult("my_results/case_results.h5"), "my_results/case.h5");
  EXPECT_EQ(stderrOfFailure([] { dataio::H5FileNameDefinitions::getRunFromResult("case.h5"); }),
            " -> runfile names must contain '_results'.\n");
  EXPECT_EQ(stderrOfFailure([] { dataio::H5FileNameDefinitions::getRunFromResult("x_results/case.h5"); }),
            " -> runfile names must contain '_results'.\n");
  EXPECT_EQ(stderrOfFailure([] { dataio::H5FileNameDefinitions::getRunFromResult("case_results"); }),
            " -> no filename with '.h5' extension.\n");
}

TEST_F(H5Test, FactoryPassesConstructorErrors) {
  // The constructor's exception must reach the caller through the factory. The delete matters when
  // nothing is thrown, so that a failing test does not leak the reader.
  EXPECT_NE(exceptionText<H5Exception>([&] { delete dataio::Factory::createResultReader(file("none.h5")); }),
            "<nothing thrown>");
  EXPECT_NE(stderrOfFailure([&] {
              delete dataio::Factory::createCommandFileReader(file("none.json"));
            }).find(" -> input file <"),
            std::string::npos);
  // The argument may also be the JSON text itself instead of a file name, and getHash then returns
  // that text unchanged.
  std::unique_ptr<api::ICommandFileReader> json(dataio::Factory::createCommandFileReader("{\"SIMULATION\":{\"a\":1}}"));
  EXPECT_EQ(json->getHash(), "{\"SIMULATION\":{\"a\":1}}");
}

}  // namespace
