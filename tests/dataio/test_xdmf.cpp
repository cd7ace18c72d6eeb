// XDMF document: golden text, guards, escaping, number types, and a real viewer's reading.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "dataio/DataioTestUtil.h"
#include "dataio/Factory.h"
#include "dataio/H5Reader.h"
#include "dataio/H5Writer.h"
#include "dataio/ResultReader.h"
#include "dataio/XdmfWriter.h"

using dataio::ResultReader;
using namespace dataiotest;

namespace {

const std::string HYD = "CellsAll/HydState";
const std::string BED = "CellsAll/BottomEl";

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match everywhere and the loop would not
// end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
  return text;
}

// The file name is fixed, so a second call with the same folder overwrites the first document. The
// tests compare the returned text, which stays valid.
std::string documentOf(dataio::XdmfWriter& writer, const std::string& dir) {
  writer.write(dir + "/doc.xdmf");
  return testutil::readFile(dir + "/doc.xdmf");
}

// A document without mesh or steps is exactly the header followed by the footer.
const char* HEADER =
    "<?xml version=\"1.0\" ?>\n<!DOCTYPE Xdmf SYSTEM \"Xdmf.dtd\" []>\n<Xdmf Version=\"2.0\">\n    <Domain>\n";
const char* FOOTER = "    </Domain>\n</Xdmf>\n";

// A two-cell mesh with two output times of the hydraulic state and one bed elevation.
class XdmfCase : public testing::Test {
 protected:
  void SetUp() override {
    h5 = dir + "/case.h5";
    {
      dataio::H5Writer w(h5);
      // Two triangles share the diagonal of a unit square. Their 2 x 3 node numbers and the 4 x 3
      // coordinates are the sizes 6 and 12 that the tests pass to addMesh.
      w.writeIntVecVec("CellsAll/Topology", {{0, 1, 2}, {0, 2, 3}});
      w.writeDoubleVecVec("NodesAll/Coordnts", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    }
    // The groups must exist before results are written into them. The writer of the block above is
    // closed by then, and a new one reopens the file below.
    createGroups(h5, {"RESULTS/" + HYD, "RESULTS/" + BED});
    dataio::H5Writer w(h5, "rw");
    // Values that a 32-bit reading would change.
    const std::vector<std::vector<std::vector<double>>> states = {{{0.123456789012, 1.5, -2.25}, {2.0, 0.5, 0.75}},
                                                                  {{0.3, 1.25, -2.5}, {2.5, 0.25, 0.125}}};
    for (int i = 0; i < 2; ++i) {
      w.writeDoubleVecVec(ResultReader::getOutputPath(HYD, i), states[i]);
      w.attachAttributeDouble(ResultReader::getOutputPath(HYD, i), "t", times[i]);
    }
    // The bed has one result for both output times, so each step must refer to position 0 of it.
    w.writeDoubleVecVec(ResultReader::getOutputPath(BED, 0), {{10.0}, {11.0}});
    w.attachAttributeDouble(ResultReader::getOutputPath(BED, 0), "t", 0.0);
  }

  // What the results program does for this file.
  std::string writeDocument() {
    std::unique_ptr<api::IXdmfWriter> x(dataio::Factory::createXdmfWriter(h5));
    x->addMesh(2, "CellsAll/Topology", 6, "NodesAll/Coordnts", 12);
    for (int i = 0; i < 2; ++i) {
      x->addTimeStep(times[i]);
      const std::string p = ResultReader::getOutputPath(HYD, i);
      // The state has three columns: column 0 is the depth, and columns 1 and 2 are the components
      // of the discharge vector.
      x->addScalar("water_depth", 2, h5, p, 3, 0);
      x->addVector("specific_discharge", 2, h5, p, 3, {1, 2});
      // $0 and $1 stand for the listed datasets in order: column 0 of the three-column state and
      // column 0 of the one-column bed. For the first cell of the first step that is
      // 0.123456789012 + 10.
      x->addFunctionScalar("water_level", 2, "$0+$1", {h5, h5}, {p, ResultReader::getOutputPath(BED, 0)}, {3, 1},
                           {0, 0});
    }
    const std::string xdmf = dir + "/case.xdmf";
    x->write(xdmf);
    return xdmf;
  }

  testutil::TempDir dir{"dataio_xdmf"};
  std::string h5;
  const double times[2] = {0.0, 36.5};
};

TEST_F(XdmfCase, GoldenDocumentOfTwoSteps) {
  const std::string xdmf = writeDocument();
  // The stored text carries @H5@ in place of the results path, since the temporary folder differs
  // from run to run.
  const std::string golden =
      testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/tests/dataio/golden/two_steps.xdmf");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(testutil::readFile(xdmf), replaceAll(golden, "@H5@", h5));
  const auto lint = testutil::runProcess({"xmllint", "--noout", xdmf});
  // Status 127 is the shell's code for a command that was not found. The comparison with the
  // golden text has run by now, so a skip leaves out the syntax check alone.
  if (lint.status == 127) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(lint.status, 0) << lint.err;
}

TEST_F(XdmfCase, ViewerReadsValuesAndVectorTuples) {
  const std::string xdmf = writeDocument();
  const std::string script = std::string(TORREX_TEST_SOURCE_DIR) + "/tests/dataio/xdmf_paraview_probe.py";
  // The viewer runs as a separate process without a display and prints what it read from the
  // document, so the test checks the document as a real consumer understands it.
  const auto run = testutil::runProcess({"pvpython", "--force-offscreen-rendering", script, xdmf}, dir,
                                        {"QT_QPA_PLATFORM=offscreen"});
  if (run.status == 127) GTEST_SKIP() << "pvpython (Debian package paraview) is not installed";
  ASSERT_EQ(run.status, 0) << run.err;
  const auto start = run.out.find("JSON:");
  ASSERT_NE(start, std::string::npos) << run.out << run.err;
  // The viewer may print other lines as well. The result starts after the five characters of the
  // marker and ends at the next line break.
  const auto result = nlohmann::json::parse(run.out.substr(start + 5, run.out.find('\n', start) - start - 5));

  // These checks are assertions because the loops below index the steps, which makes no sense if
  // their number is wrong.
  ASSERT_EQ(result["times"], nlohmann::json({0.0, 36.5}));
  dataio::H5Reader reader(h5);
  const auto bed = reader.readDoubleVecVec(ResultReader::getOutputPath(BED, 0));
  for (int i = 0; i < 2; ++i) {
    const auto& step = result["steps"][i];
    // The expected values are read back from the HDF5 file, so the comparison covers the path from
    // the file through the document to the viewer.
    const auto state = reader.readDoubleVecVec(ResultReader::getOutputPath(HYD, i));
    EXPECT_EQ(step["cells"], 2);
    const auto& depth = step["arrays"]["water_depth"];
    const auto& discharge = step["arrays"]["specific_discharge"];
    const auto& level = step["arrays"]["water_level"];
    ASSERT_EQ(depth["tuples"], 2);
    ASSERT_EQ(discharge["tuples"], 2);  // a full tuple per cell, not a third of them
    ASSERT_EQ(discharge["components"], 3);
    for (int c = 0; c < 2; ++c) {
      // Exact equality: the viewer must read the doubles as doubles.
      EXPECT_EQ(depth["values"][c].get<double>(), state[c][0]);
      // Vector values lie in one flat list with three per cell, so cell 1 uses 3, 4 and 5. Two
      // columns were given, and the third component must be filled with 0.
      EXPECT_EQ(discharge["values"][3 * c].get<double>(), state[c][1]);
      EXPECT_EQ(discharge["values"][3 * c + 1].get<double>(), state[c][2]);
      EXPECT_EQ(discharge["values"][3 * c + 2].get<double>(), 0.0);
      EXPECT_EQ(level["values"][c].get<double>(), state[c][0] + bed[c][0]);
    }
  }
}

TEST_F(XdmfCase, NumberTypesComeFromTheStoredData) {
  {
    // Plain HDF5 calls create a 32-bit float and a 32-bit integer dataset. No values are written,
    // since the document depends on the stored type alone. Each handle is closed, so that nothing
    // keeps the file open when the reader takes it.
    const hid_t f = H5Fopen(h5.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const hsize_t dims[2] = {2, 1};
    const hid_t s = H5Screate_simple(2, dims, nullptr);
    H5Dclose(H5Dcreate2(f, "CellsAll/Single", H5T_IEEE_F32LE, s, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Dclose(H5Dcreate2(f, "CellsAll/Wet", H5T_STD_I32LE, s, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Sclose(s);
    H5Fclose(f);
  }
  // The results program holds the results file open read-write while it writes.
  std::unique_ptr<api::IResultReader> open(dataio::Factory::createResultReader(h5));
  dataio::XdmfWriter x(h5);
  x.addMesh(2, "CellsAll/Topology", 6, "NodesAll/Coordnts", 12);
  x.addTimeStep(0.0);
  x.addScalar("single", 2, h5, "CellsAll/Single", 1, 0);
  x.addScalar("wet", 2, h5, "CellsAll/Wet", 1, 0);
  // This file does not exist, so its type cannot be looked up; the writer must go on and describe
  // it as an 8-byte float.
  x.addScalar("later", 2, dir + "/not_yet.h5", "d", 1, 0);
  const std::string doc = documentOf(x, dir);
  // The three items share this start and differ in what follows: a precision of 4 for the single,
  // none for the integer, and 8 for the fallback.
  const std::string item = "<DataItem ItemType=\"Uniform\" Dimensions=\"2 1\" Format=\"HDF\" ";
  EXPECT_NE(doc.find(item + "NumberType=\"Float\" Precision=\"4\">\n" + std::string(28, ' ') + h5 + ":CellsAll/Single"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find(item + "NumberType=\"Int\">\n" + std::string(28, ' ') + h5 + ":CellsAll/Wet"), std::string::npos);
  EXPECT_NE(doc.find(item + "NumberType=\"Float\" Precision=\"8\">\n" + std::string(28, ' ') + dir + "/not_yet.h5:d"),
            std::string::npos);
}

TEST(XdmfWriter, DocumentsWithoutTimeSteps) {
  const testutil::TempDir dir("dataio_xdmf");
  dataio::XdmfWriter empty("r.h5");
  EXPECT_EQ(documentOf(empty, dir), std::string(HEADER) + FOOTER);

  dataio::XdmfWriter mesh("r.h5");
  // No r.h5 is created here: the topology is written as Int without a look into the file, and only
  // the names and sizes given here appear.
  mesh.addMesh(5, "CellsAll/Topology", 15, "NodesAll/Coordnts", 21);
  const std::string doc = documentOf(mesh, dir);
  // A grid belongs to a time step, so a mesh on its own gives topology and geometry without any
  // grid.
  EXPECT_EQ(doc.find("Grid"), std::string::npos);
  EXPECT_NE(doc.find("        <Topology TopologyType=\"Triangle\" Name=\"Topology\" NumberOfElements=\"5\">\n"
                     "            <DataItem ItemType=\"Uniform\" Dimensions=\"15\" Format=\"HDF\" NumberType=\"Int\">\n"
                     "                r.h5:CellsAll/Topology\n"
                     "            </DataItem>\n"
                     "        </Topology>\n"),
            std::string::npos)
      << doc;
  EXPECT_EQ(doc.substr(doc.size() - std::string(FOOTER).size()), FOOTER);
}

TEST(XdmfWriter, EmptyNamesAreLeftOutAndTextIsEscaped) {
  const testutil::TempDir dir("dataio_xdmf");
  dataio::XdmfWriter x("");
  x.addMesh(1, "T", 3, "C", 9);
  x.addTimeStep(0.5);
  // The empty name must drop the whole Name attribute, and the ampersand in the file name has to
  // be escaped in the element text.
  x.addScalar("", 100, "a&b.h5", "/RESULTS/x", 3, 2);
  // Empty lists are allowed because their lengths agree; the function item then has no children.
  x.addFunctionScalar("h<\"q\">", 100, "$0<$1 & 1", {}, {}, {}, {});
  const std::string doc = documentOf(x, dir);
  EXPECT_NE(doc.find("        <Grid GridType=\"Collection\" CollectionType=\"Temporal\">\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<Time TimeType=\"Single\" Name=\"time = 0.500000\" Value=\"0.500000\">"), std::string::npos);
  EXPECT_NE(doc.find("                <Attribute AttributeType=\"Scalar\" Center=\"Cell\">\n"), std::string::npos);
  // The six numbers are start, stride and count for rows and columns: start at row 0 and column 2,
  // step 1 in both, and take 100 rows and 1 column.
  EXPECT_NE(doc.find(std::string(28, ' ') + "0 2 1 1 100 1\n"), std::string::npos);  // depth 7
  EXPECT_NE(doc.find("Dimensions=\"100 3\""), std::string::npos);
  EXPECT_NE(doc.find("a&amp;b.h5:/RESULTS/x\n"), std::string::npos);
  EXPECT_NE(doc.find("Name=\"h&lt;&quot;q&quot;&gt;\""), std::string::npos);
  EXPECT_NE(doc.find("<DataItem ItemType=\"Function\" Dimensions=\"100\" Function=\"$0&lt;$1 &amp; 1\">\n"
                     "                    </DataItem>\n"),
            std::string::npos);
  // A missing escape would make the document ill-formed, which the parser reports. Without xmllint
  // the test still counts, since the text checks above are enough.
  const auto lint = testutil::runProcess({"xmllint", "--noout", dir + "/doc.xdmf"});
  if (lint.status != 127) {
    EXPECT_EQ(lint.status, 0) << lint.err;
  }
}

TEST(XdmfWriter, GuardsInCallingOrder) {
  dataio::XdmfWriter x("r.h5");
  // The calls have a fixed order: mesh, then time step, then data. This one comes before the mesh
  // and must be refused.
  const std::string noMesh = stderrOfFailure([&] { x.addTimeStep(0.0); });
  EXPECT_EQ(
      noMesh.rfind(" -> you must define a mesh before adding a time step!, in file: src/dataio/XdmfWriter on line ", 0),
      0u)
      << noMesh;
  x.addMesh(1, "T", 3, "C", 9);
  // A mesh exists now but no time step, so none of the three ways to add data has a grid to attach
  // to.
  const std::vector<std::function<void()>> beforeStep = {
      [&] { x.addScalar("a", 1, "f", "d", 1, 0); },
      [&] {
        x.addVector("a", 1, "f", "d", 2, {0, 1});
      },
      [&] { x.addFunctionScalar("a", 1, "$0", {"f"}, {"d"}, {1}, {0}); }};
  for (const auto& call : beforeStep) {
    EXPECT_NE(stderrOfFailure(call).find(" -> you must add a time step before adding data!"), std::string::npos);
  }
  x.addTimeStep(1.0);
  // Each case names two files and shortens exactly one of the other lists to a single entry, so
  // that each length check is reached on its own.
  const std::pair<std::function<void()>, const char*> lists[] = {
      {[&] {
         x.addFunctionScalar("a", 1, "$0", {"f", "g"}, {"d"}, {1, 1}, {0, 0});
       },
       "invalid dataset path descriptions provided"},
      {[&] {
         x.addFunctionScalar("a", 1, "$0", {"f", "g"}, {"d", "e"}, {1}, {0, 0});
       },
       "invalid dataset size descriptions provided"},
      {[&] {
         x.addFunctionScalar("a", 1, "$0", {"f", "g"}, {"d", "e"}, {1, 1}, {0});
       },
       "invalid dataset column descriptions provided"}};
  for (const auto& l : lists) EXPECT_NE(stderrOfFailure(l.first).find(l.second), std::string::npos) << l.second;
  // A vector needs two columns. Too short a list surfaces as a standard exception, whereas the
  // list checks above report on stderr.
  EXPECT_THROW(x.addVector("a", 1, "f", "d", 2, {0}), std::out_of_range);
}

TEST(XdmfWriter, UncreatableFileEndsTheRun) {
  const testutil::TempDir dir("dataio_xdmf");
  // The parent folders are missing, and the writer must not create them.
  const std::string target = dir + "/missing/dir/out.xdmf";
  dataio::XdmfWriter x("r.h5");
  const std::string err = stderrOfFailure([&] { x.write(target); });
  EXPECT_EQ(err.rfind(" -> cannot create the XDMF file <" + target + ">, in file: src/dataio/XdmfWriter", 0), 0u)
      << err;
  EXPECT_FALSE(fileExists(target));
}

}  // namespace
