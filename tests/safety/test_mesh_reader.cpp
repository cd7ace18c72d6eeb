// The 2dm reader refuses what it cannot read unambiguously, naming the line and what it
// expected; messages quote long tokens cut.
#include <gtest/gtest.h>

#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/BaseException.h"
#include "safety/Safety.h"

namespace {

// The message of a mesh the reader refuses.
std::string refusal(const safety::Folder& dir, const std::string& text) {
  // The same file name is reused for each text, so a case replaces the mesh of the case before it.
  testutil::writeFile(dir / "m.2dm", text);
  setup::NodeMap nodes;
  setup::ElementMap elements;
  setup::NodeStringMap strings;
  testing::internal::CaptureStdout();
  // GoogleTest allows one capture per stream at a time, so both captures have to be ended before
  // the next call starts new ones.
  testing::internal::CaptureStderr();
  bool refused = false;
  try {
    setup::read2dm(dir / "m.2dm", nodes, elements, strings);
  } catch (BaseException&) {
    // The exception stops here so that the captures below are still ended; an exception of another
    // type would pass through and fail the test.
    refused = true;
  }
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns a string.
  EXPECT_TRUE(refused) << text;
  return err;
}

const std::string HEAD = "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\n";

}  // namespace

TEST(MeshReader, RefusesWhatItCannotReadNamingLineAndExpectation) {
  const safety::Folder dir;
  const struct {
    std::string text, message;
  } cases[] = {
      {HEAD + "ND 2 5 5 0\n", "node #2 on line 5 of the mesh file is defined twice (first on line 3)"},
      {HEAD + "E3T 1 1 2 3 1 0\nE3T 1 1 2 3 1 0\n",
       "element #1 on line 6 of the mesh file is defined twice (first on line 5)"},
      {HEAD + "E3T 12abc 1 2 3 1 0\n", "invalid integer <12abc> on line 5 of the mesh file"},
      {HEAD + "E3T 1e5 1 2 3 1 0\n", "invalid integer <1e5> on line 5 of the mesh file"},
      {HEAD + "ND 4 1.5x 0 0\n", "invalid number <1.5x> on line 5 of the mesh file"},
      {HEAD + "E3T 1 1 2 3 1\n", "parsing non-valid element #1 on line 5 of the mesh file: 7 fields expected, 6 found"},
      {HEAD + "NUM_MATERIALS_PER_ELEM 1\nE3T 1 1 2 3 1 0\n",
       "parsing non-valid element #1 on line 6 of the mesh file: 6 fields expected, 7 found"},
      {HEAD + "ND 4 0 0\n", "parsing non-valid node #4 on line 5 of the mesh file: 5 fields expected, 4 found"},
      {HEAD + "NS 1 inflow\n", "parsing non-valid nodestring on line 5 of the mesh file"},
      {HEAD + "ND " + std::string(5000, '9') + " 0 0 0\n",
       "invalid integer <9999999999999999999999999999999999999999... "
       "(5000 characters)> on line 5"},
  };
  for (const auto& c : cases) {
    const std::string err = refusal(dir, c.text);
    // The leading arrow ties the expected text to the start of a message. The mesh text is cut to
    // 100 characters, which keeps the 5000 digit case readable when it fails.
    EXPECT_NE(err.find(" -> " + c.message), std::string::npos) << c.text.substr(0, 100) << "\n" << err;
    // A message that quoted the 5000 digits in full would break this limit by itself.
    EXPECT_LT(err.size(), 400u) << "long tokens are cut";
  }
}

TEST(MeshReader, AMissingFileSaysNamesAreRelativeToTheWorkingDirectory) {
  testing::internal::CaptureStderr();
  setup::NodeMap nodes;
  setup::ElementMap elements;
  setup::NodeStringMap strings;
  EXPECT_THROW(setup::read2dm("no_such_mesh.2dm", nodes, elements, strings), BaseException);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find(" -> mesh file <no_such_mesh.2dm> not valid: cannot open it (file names are relative to the working "
               "directory " +
               std::filesystem::current_path().string() +
               "), in file: "
               "src/Velmaro/setup/processing/MeshVL"),
      std::string::npos)
      << err;
}
