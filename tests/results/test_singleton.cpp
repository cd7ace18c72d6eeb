// The results singleton and the XDMF format's construction, in process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ResultsFile.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"
#include "frame/BaseException.h"
#include "model/Factory.h"
#include "results/Results.h"
#include "results/XdmfFormat.h"

namespace {

// A results file of a hydraulic run in a folder of its own.
struct ResultsFile {
  // dir is declared before file because members are initialised in this order and file is built
  // from dir.
  testutil::TempDir dir;
  std::string file = dir + "/results.h5";
  ResultsFile() {
    // Holds mesh, archive texts and minimum depth but no outputs; these tests construct objects
    // and do not export.
    resultsfile::create(file, resultsfile::hydraulicModel(), resultsfile::simulation({"water_surface"}), 0.25);
  }
};

// The first call builds the object from its arguments. Later calls pass text that is not JSON and
// a file that does not exist, so they succeed only if their arguments are not used.
TEST(ResultsSingleton, LaterCallsReturnTheSameObjectUntilItIsDeleted) {
  const ResultsFile results;
  const std::string& file = results.file;
  const std::string command = R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})";
  results::Results* first = results::Results::getInstance(command, file);
  EXPECT_EQ(results::Results::getInstance("ignored", "ignored.h5"), first);
  delete first;
  // A deleted singleton is never handed out again.
  results::Results* second = results::Results::getInstance(command, file);
  // The address is not compared with first: memory may be reused after the delete, so equal or
  // different pointers would prove nothing.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(results::Results::getInstance("ignored", "ignored.h5"), second);
  // The singleton lives as long as the process, so each test deletes its instance; otherwise the
  // next one would get this object with its old file.
  delete second;
}

// Format words are case-sensitive: "xdmf" in the command is accepted, "XDMF" is not.
TEST(ResultsSingleton, UnknownFormatWordIsRefused) {
  const ResultsFile results;
  const std::string& file = results.file;
  results::Results* instance = results::Results::getInstance(R"({"RESULTS":{"EXPORT":[{"format":"xdmf"}]}})", file);
  // Capturing starts after the instance exists, so the exact comparison sees only what addFormat
  // prints.
  testing::internal::CaptureStderr();
  EXPECT_THROW(instance->addFormat("XDMF", "out"), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " -> output format <XDMF> not valid\n");
  delete instance;
}

TEST(ResultsSingleton, BaseNameCutsTheExtensionOfTheFileNameOnly) {
  // Dots in folder names stay, and a name without extension is returned unchanged. "dir/.xdmf"
  // leaves an empty file name after the folder, which is accepted.
  const std::pair<const char*, const char*> cases[] = {{"results.xdmf", "results"},
                                                       {"run", "run"},
                                                       {"./out/results.xdmf", "./out/results"},
                                                       {"/data/river.case/results.xdmf", "/data/river.case/results"},
                                                       {"/data/river.case/run", "/data/river.case/run"},
                                                       {"a.b.xdmf", "a.b"},
                                                       {"run.v2.xdmf", "run.v2"},
                                                       {"dir/.xdmf", "dir/"}};
  for (const auto& [name, base] : cases) EXPECT_EQ(results::Results::baseNameOf(name), base) << name;
  // A name the export would have to cut or change is refused, saying why.
  for (const char* name : {"run.v2", "results.h5", "run.XDMF", "out.xdmf.bak"}) {
    // Captured anew for each name, because only one capture may be active at a time and each
    // message is compared in full. "run.XDMF" is refused because the ending must be in lower case,
    // and "out.xdmf.bak" because ".xdmf" is not at the end.
    testing::internal::CaptureStderr();
    EXPECT_THROW(results::Results::baseNameOf(name), BaseException) << name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(" -> the output name <") + name +
                  "> does not end in '.xdmf': the export writes <name>.xdmf and <name>_aux.h5, so give a name that "
                  "ends in '.xdmf' or one without extension\n");
  }
}

// The reader and the model are passed as plain pointers and stay owned by the test, while the
// writers are handed over. Each construction lacks one writer, so each must throw its own message.
TEST(XdmfFormat, MissingWritersAreRefused) {
  const ResultsFile results;
  const std::string& file = results.file;
  std::unique_ptr<api::IResultReader> reader(dataio::Factory::createResultReader(file));
  std::unique_ptr<api::IModel> model(model::Factory::createModel(file));
  const std::string aux = results.dir + "/aux.h5";
  testing::internal::CaptureStderr();
  EXPECT_THROW(results::XdmfFormat(reader.get(), model.get(), nullptr,
                                   std::unique_ptr<api::IH5Writer>(dataio::Factory::createH5Writer(aux)), "x"),
               BaseException);
  EXPECT_THROW(
      results::XdmfFormat(reader.get(), model.get(),
                          std::unique_ptr<api::IXdmfWriter>(dataio::Factory::createXdmfWriter(file)), nullptr, "x"),
      BaseException);
  // One capture spans both constructions, so both messages are looked for in the same text, up to
  // but without their line numbers.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" -> a valid Xdmf writer is required, in file: src/results/XdmfFormat on line "),
            std::string::npos);
  EXPECT_NE(err.find(" -> a valid HDF5 writer is required, in file: src/results/XdmfFormat on line "),
            std::string::npos);
}

}  // namespace
