// The validation step of the program frame, end to end through programs on the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RunProcess.h"

using testutil::runProcess;

namespace {

// KILLED closes every failed run checked on stderr below; TERMINATING precedes it only when the
// file was read but its content was refused.
const std::string KILLED = " -> ... unfortunately TORREX is killed!\n";
const std::string TERMINATING = " -> Terminating TORREX due to JSON validation errors.\n";

// Returns text rather than parsed JSON, so that tests can damage it at the level of characters.
std::string sample(const std::string& name) {
  return testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/tests/jsv/data/" + name + "_sample.json");
}

// Standard output after the banner (which ends with its empty line).
std::string afterBanner(const std::string& out) {
  // Cuts at the first empty line. Without one the whole output is returned, so a missing banner
  // shows up in the comparison.
  const auto pos = out.find("\n\n");
  return pos == std::string::npos ? out : out.substr(pos + 2);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// GoogleTest builds a new fixture object for each test, so every test works with its own m_dir.
// The programs run as separate processes, which makes their exit status and both output streams
// observable.
class ValidationStep : public ::testing::Test {
 protected:
  // Returns the full path so that the call can stand directly inside run().
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = m_dir + "/" + name;
    testutil::writeFile(path, text);
    return path;
  }
  // The schema is one of the names the driver knows, or "none" to switch validation off.
  testutil::ProcessResult run(const std::string& file, const std::string& schema) {
    return runProcess({JSV_VALIDATION_DRIVER, "-f", file, "-s", schema});
  }
  testutil::TempDir m_dir;
};

}  // namespace

TEST_F(ValidationStep, ValidFilesRunWithoutReport) {
  for (const std::string name : {"setup", "simulation", "results"}) {
    const std::string path = write(name + ".json", sample(name));
    const auto r = run(path, name);
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.err, "");
    // The work line must come directly after the banner, which proves that no report was printed
    // in between.
    EXPECT_EQ(afterBanner(r.out).rfind(" -> work starts on " + path + "\n", 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "successfully processed")) << r.out;
  }
}

TEST_F(ValidationStep, ErrorsEndTheRunBeforeTheWork) {
  std::string text = sample("simulation");
  // The quotes in the search keep "TIMESTEP" from matching. The renamed key gives one error for
  // the missing TIME and warnings for the unknown Time and each member below it.
  text.replace(text.find("\"TIME\""), 6, "\"Time\"");
  const auto r = run(write("simulation.json", text), "simulation");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(afterBanner(r.out),
            "/SIMULATION/TIME: Error: This item is required but missing.\n"
            "/SIMULATION/Time: Warning: The value of this item will not be used.\n"
            "/SIMULATION/Time/end: Warning: The value of this item will not be used.\n"
            "/SIMULATION/Time/out: Warning: The value of this item will not be used.\n"
            "/SIMULATION/Time/start: Warning: The value of this item will not be used.\n");
  // The report itself goes to stdout, while the reason for ending goes to stderr.
  EXPECT_EQ(r.err, TERMINATING + KILLED);
}

TEST_F(ValidationStep, WarningsAreReportedAndTheWorkRuns) {
  std::string text = sample("results");
  // Puts an undeclared member in front of EXPORT and keeps EXPORT itself, so that a warning is the
  // only result.
  text.replace(text.find("\"EXPORT\""), 8, "\"comment\": \"x\", \"EXPORT\"");
  const auto r = run(write("results.json", text), "results");
  EXPECT_EQ(r.status, 0) << r.err;
  // Both lines are matched as one text: the warning comes first and the work follows at once.
  EXPECT_EQ(afterBanner(r.out).rfind("/RESULTS/comment: Warning: The value of this item will not be used.\n"
                                     " -> work starts on ",
                                     0),
            0u)
      << r.out;
  EXPECT_TRUE(contains(r.out, "successfully processed"));
}

TEST_F(ValidationStep, TextThatIsNotJsonEndsLikeErrorsNamingWhere) {
  // In the second text, "1e999" is a string, 1e300 fits a double and -2e-400 is too small rather
  // than too large. The first overflow is -1e400 on the third line, where two blanks, "c", the
  // colon and a blank fill columns 1 to 7, so it starts at column 8.
  const struct {
    std::string text, report;
  } cases[] = {
      {"{\"SETUP\": ", "Parsing the JSON data file failed: "},
      // A number no double holds: where it stands, as for the syntax errors (strings and
      // numbers within range before it do not count).
      {"{\"a\": \"1e999\",\n \"b\": [1e300, -2e-400],\n  \"c\": -1e400}",
       "Parsing the JSON data file failed: [json.exception.out_of_range.406] number overflow parsing '-1e400' at "
       "line 3, column 8\n"},
  };
  for (const auto& c : cases) {
    const auto r = run(write("setup.json", c.text), "setup");
    EXPECT_EQ(r.status, 1);
    // Compared as a prefix, because the first case states only the head of its message.
    EXPECT_EQ(afterBanner(r.out).rfind(c.report, 0), 0u) << r.out;
    EXPECT_EQ(r.err, TERMINATING + KILLED);
  }
}

// Such a path is refused before any validation, so TERMINATING does not appear on stderr.
TEST_F(ValidationStep, AFolderOrDeviceAsCommandFileIsNamed) {
  for (const std::string& path : {m_dir.path(), std::string("/dev/null")}) {
    const auto r = run(path, "setup");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, " -> configuration file <" + path + "> cannot be read: it is " +
                         (path == "/dev/null" ? "a device" : "a folder") + ", not a file\n" + KILLED);
  }
}

TEST_F(ValidationStep, MissingFileAndValidationSwitchedOff) {
  const auto missing = run(m_dir + "/none.json", "setup");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, " -> configuration file not found: " + m_dir + "/none.json\n" + KILLED);

  // With validation off the absent file is not noticed: the driver's work only prints the name.
  const auto off = run(m_dir + "/none.json", "none");
  EXPECT_EQ(off.status, 0);
  EXPECT_TRUE(contains(off.out, " -> work starts on " + m_dir + "/none.json"));
}

// The other driver brings its own schema, so no schema argument is passed. An empty object
// satisfies it, an array does not.
TEST_F(ValidationStep, FrameDriverValidatesAgainstItsEmbeddedSchema) {
  const auto good = runProcess({JSV_FRAME_DRIVER, "-f", write("a.json", "{}"), "-m", "validate"});
  EXPECT_EQ(good.status, 0) << good.err;
  const auto bad = runProcess({JSV_FRAME_DRIVER, "-f", write("b.json", "[1]"), "-m", "validate"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(afterBanner(bad.out), "/: Error: This value must be an object.\n");
  EXPECT_EQ(bad.err, TERMINATING + KILLED);
}

TEST_F(ValidationStep, MutatedFilesEndCleanly) {
  const std::string text = sample("setup");
  // Half a file, a single character, an empty file, balanced deep nesting and objects that are
  // never closed.
  std::vector<std::string> mutations = {text.substr(0, text.size() / 2), text.substr(0, 1), "",
                                        std::string(100000, '[') + std::string(100000, ']'),
                                        "{\"SETUP\": " + std::string(100000, '{')};
  std::string flipped = text;
  // Changes the bytes 13, 110, 207 and so on. XOR with a non-zero value alters every byte it
  // touches, and the result is the same in each run.
  for (std::size_t i = 13; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
  mutations.push_back(flipped);
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    const auto r = run(write("m" + std::to_string(i) + ".json", mutations[i]), "setup");
    EXPECT_EQ(r.status, 1) << i;  // exited by itself, with the error status
    EXPECT_EQ(r.err, TERMINATING + KILLED) << i;
  }
}
