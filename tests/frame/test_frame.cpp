/*
 * Runs the driver program as a separate process and compares its exit status, standard output and
 * standard error with the texts the frame promises. The driver's mode option picks the ending: a
 * normal run, a failed check, a stray exception or a validation of the configuration file. A run
 * that does its work ends with the footer on standard output, while the failures raised inside the
 * frame end with the "killed" line on standard error. The last two tests start no process and call
 * the path and sorting helpers directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RunProcess.h"
#include "frame/Check.h"
#include "frame/SortVector.h"

using testutil::runProcess;

namespace {

const std::string BANNER = "TORREX v3.0.1\nVelmaro driver-test binary\nv3.0.1\n";
// Compared with endsWith, because other output comes before it.
const std::string FOOTER_TAIL =
    "\n" + std::string(60, '-') + "\n TORREX successfully processed all necessary jobs!\n\n";
const std::string KILLED = " -> ... unfortunately TORREX is killed!\n";

// Puts the driver's path in front, so callers list only the options. The vector is taken by value,
// which leaves the caller's list as it was.
testutil::ProcessResult drive(std::vector<std::string> args) {
  args.insert(args.begin(), TORREX_DRIVER);
  return runProcess(args);
}

// The size test must come first: with a longer tail the unsigned subtraction would wrap around and
// compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(Frame, VersionPrintsBannerThenVersionLineWithoutFooter) {
  const auto r = drive({"--version"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 matches only at the very start. ASSERT stops here on a mismatch, since
  // the substr below relies on the banner's length.
  ASSERT_EQ(r.out.rfind(BANNER, 0), 0u) << r.out;
  // banner: notice line then an empty line, then TCLAP's version block
  const auto afterBanner = r.out.substr(BANNER.size());
  const auto noticeEnd = afterBanner.find('\n');
  ASSERT_NE(noticeEnd, std::string::npos);
  EXPECT_GT(noticeEnd, 0u);
  const auto rest = afterBanner.substr(noticeEnd + 1);
  // The first line break is the empty line and the second opens TCLAP's own block, so the whole
  // remainder is pinned and nothing may follow it.
  EXPECT_EQ(rest, "\n\n" + std::string(TORREX_DRIVER) + "  version: v3.0.1\n\n");
  EXPECT_EQ(r.out.find("successfully"), std::string::npos);
}

TEST(Frame, CommandLineErrorsEndWithStatusOne) {
  // No options at all: the configuration file is the required argument that is missing.
  const auto missing = drive({});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("PARSE ERROR:"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("Required argument missing"), std::string::npos) << missing.err;

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-f", "x.json", "-l", "abc"}, {"-f", "x.json", "-n", "2.5x"}, {"-f", "x.json", "--bogus", "1"}}) {
    const auto r = drive(args);
    // args[2] is the option at fault in each of the three lists, so it labels a failure.
    EXPECT_EQ(r.status, 1) << args[2];
    EXPECT_NE(r.err.find("PARSE ERROR:"), std::string::npos) << args[2];
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
  }
}

TEST(Frame, ArgumentDefinitionErrorEndsTheRun) {
  // The program defines "-l" again while adding its options: caught before any parsing.
  const auto r = drive({"-f", "m.json", "--define-twice"});
  EXPECT_EQ(r.status, 1);
  // The comparison covers all of standard error, so this error must not also appear as a "PARSE
  // ERROR:".
  EXPECT_EQ(
      r.err,
      " -> error: Argument with same flag/name already exists! for arg Argument: -l <int>,  --level <int>\n" + KILLED);
  EXPECT_EQ(r.out.find("successfully"), std::string::npos);
}

TEST(Frame, HelpShowsUsageMessageAndCommonOptions) {
  const auto r = drive({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("This is the 'driver' binary of the TORREX framework."), std::string::npos) << r.out;
  for (const char* d :
       {"the configuration file", "level of debug messages", "number of threads", "restore the archive"})
    EXPECT_NE(r.out.find(d), std::string::npos) << d;
  EXPECT_EQ(r.out.find("successfully"), std::string::npos);
}

TEST(Frame, SuccessfulRunEndsWithFooterAndDefaults) {
  const auto r = drive({"-f", "model.json"});
  EXPECT_EQ(r.status, 0);
  // Only -f is given, so the log level 0 and the single thread are defaults.
  EXPECT_NE(r.out.find(" -> file model.json, log 0, threads 1"), std::string::npos);
  EXPECT_TRUE(endsWith(r.out, FOOTER_TAIL)) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(Frame, FailedCheckPrintsExactFormAndNoFooter) {
  const auto r = drive({"-f", "m.json", "-m", "check"});
  EXPECT_EQ(r.status, 1);
  // The three message parts "one plus one is ", 2 and "!" are joined without separators. The line
  // number that follows is left out, so edits to the driver do not break the test.
  const std::string expected = " -> one plus one is 2!, in file: tests/frame/driver on line ";
  ASSERT_EQ(r.err.rfind(expected, 0), 0u) << r.err;
  EXPECT_TRUE(endsWith(r.err, ", version v3.0.1\n" + KILLED)) << r.err;
  EXPECT_EQ(r.out.find("successfully"), std::string::npos);

  const auto empty = drive({"-f", "m.json", "-m", "emptycheck"});
  EXPECT_EQ(empty.status, 1);
  // A check without message parts reports the text of its condition instead.
  EXPECT_EQ(empty.err.rfind(" -> getLogLevel() > 100, in file: tests/frame/driver on line ", 0), 0u) << empty.err;
}

TEST(Frame, UnexpectedExceptionPrintsThreeLines) {
  const auto r = drive({"-f", "m.json", "-m", "unexpected"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " -> unhandled exception (actually, this should never happen)\n -> something broke\n" + KILLED);
  EXPECT_EQ(r.out.find("successfully"), std::string::npos);
}

TEST(Frame, ValidationOfMissingFileEndsTheRun) {
  // Only this mode makes the driver ask for validation; the other tests can name a file such as
  // m.json without creating it.
  const auto r = drive({"-f", "/nonexistent/m.json", "-m", "validate"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " -> configuration file not found: /nonexistent/m.json\n" + KILLED);
}

TEST(Frame, SourcePathDropsOnlyTheFileExtension) {
  EXPECT_EQ(torrex::sourcePathOf("src/dataio/H5Writer.cpp"), "src/dataio/H5Writer");
  // The dot belongs to a folder, so there is no extension to drop and the path stays whole.
  EXPECT_EQ(torrex::sourcePathOf("src/a.b/File"), "src/a.b/File");
  EXPECT_EQ(torrex::sourcePathOf("src/a.b/File.h"), "src/a.b/File");
}

TEST(SortVector, SortsAndRemovesDuplicates) {
  struct Case {
    std::vector<int> in, out;
  };
  for (const auto& c : std::vector<Case>{{{3, 1, 3, 2}, {1, 2, 3}}, {{}, {}}, {{5, 5, 5}, {5}}}) {
    auto v = c.in;
    const auto cap = v.capacity();
    sortVector(&v);
    EXPECT_EQ(v, c.out);
    // Duplicates are dropped without giving back storage: {5, 5, 5} shrinks to one element but
    // keeps its capacity.
    EXPECT_EQ(v.capacity(), cap);
  }
  // A scoped enum can be compared but does not convert to int, so this shows that sortVector needs
  // no more than comparison.
  enum class Id : int { A = 0, B = 1, C = 2 };
  std::vector<Id> ids{Id::C, Id::A, Id::C};
  sortVector(&ids);
  EXPECT_EQ(ids, (std::vector<Id>{Id::A, Id::C}));
  std::vector<std::string> words{"b", "a", "b"};
  sortVector(&words);
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b"}));
}
