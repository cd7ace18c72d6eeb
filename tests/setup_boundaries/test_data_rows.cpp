// Data rows (composer and reader) and the series text reader.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Kessil/setup/parser/DataRow.h"
#include "api/BoundaryRows.h"
#include "common/RunProcess.h"
#include "dataio/Factory.h"
#include "frame/BaseException.h"

namespace {

using setup::BoundaryParser;
using setup::DataComposer;
using setup::DataReader;
const double U = setup::UNSET_VALUE;

// Composes the row of the first hydraulic STANDARD boundary `item` with `compose`.
struct Composed {
  std::vector<double> row;
  // What the composer printed on standard output, such as its lines about default values.
  std::string out;
};

// Wraps the item in a complete command file, then runs start, the given steps and stop on one row.
// The name "inflow" in the path is only a label that returns in messages; the item itself needs no
// name.
template <typename Compose>
Composed compose(const std::string& item, Compose steps) {
  std::unique_ptr<api::ICommandFileReader> reader(dataio::Factory::createCommandFileReader(
      R"({"SETUP":{"DOMAIN":{"VELMARO_2D":{"HYDRAULICS":{"BOUNDARY":{"STANDARD":[)" + item + "]}}}}}}"));
  // The parser and the composer get raw pointers, so the reader is declared first and is destroyed
  // last.
  BoundaryParser parser(reader.get(), "hydraulics/STANDARD[0]/inflow");
  DataComposer c(reader.get(), &parser);
  // The buffer is zeroed and larger than the rows built here, so tests compare only its head, up
  // to the -1 that ends the entries.
  std::vector<double> row(setup::DATA_ROW_SIZE, 0.0);
  testing::internal::CaptureStdout();
  c.start(row.data());
  try {
    steps(c);
    c.stop();
  } catch (...) {
    // GoogleTest allows one capture of standard output at a time and aborts on a second. The
    // capture has to be released before the exception leaves, or the next call to compose would
    // fail.
    testing::internal::GetCapturedStdout();
    throw;
  }
  return Composed{row, testing::internal::GetCapturedStdout()};
}

// The caller keeps n within the row; nothing checks it here.
std::vector<double> head(const std::vector<double>& row, std::size_t n) { return {row.begin(), row.begin() + n}; }

}  // namespace

TEST(DataComposer, UniformInflowFromSeries) {
  const std::vector<std::string> files = {"a.txt", "q.txt"};
  auto r = compose(R"({"type": "uniform_in", "discharge_file": "q.txt", "slope": 0.001})", [&](DataComposer& c) {
    c.addConstantOrSeries("discharge", "discharge_file", files, 0);
    c.addConstant("slope");
    c.addModification(1, {0});
  });
  // Entries follow one another, each led by its kind: 1, 1, 0 is a series (index 1 in files, key
  // 0), 0, 0.001 a constant, and 2, 1 with five sources a modification of type 1. -1 closes the
  // row.
  EXPECT_EQ(head(r.row, 13), (std::vector<double>{1, 1, 0, 0, 0.001, 2, 1, 0, 0, 0, 0, 0, -1}));
  // Placed by the names of the slots the boundary kernel reads: the same row.
  auto named = compose(R"({"type": "uniform_in", "discharge_file": "q.txt", "slope": 0.001})", [&](DataComposer& c) {
    // at() names the slot the next entry must fill and throws when it is another one. It adds
    // nothing to the row, so the result has to equal the unnamed version, and the order of the
    // calls still decides the slots.
    c.addConstantOrSeries("discharge", "discharge_file", files, 0);
    c.at(model::hydrow::SLOPE_IN).addConstant("slope");
    c.at(model::hydrow::UNIT_DISCHARGE).addModification(1, {0});
  });
  EXPECT_EQ(named.row, r.row);
}

TEST(DataComposer, ModificationLayouts) {
  auto r = compose("{}", [](DataComposer& c) {
    c.addModification(1, {0});
    c.addModification(9);
    c.addModification(8, {0, 1, 2, 3, 4});
  });
  // Every modification takes seven numbers (kind 2, type, five sources padded with 0), so three of
  // them and the end mark make 22. A reader can therefore skip one without knowing its type.
  EXPECT_EQ(head(r.row, 22), (std::vector<double>{2, 1, 0, 0, 0, 0, 0, 2, 9, 0, 0, 0, 0, 0, 2, 8, 0, 1, 2, 3, 4, -1}));
  EXPECT_EQ(compose("{}", [](DataComposer&) {}).row[0], -1.0);  // an item without entries
}

// The message depends on the value and not on whether the tag is there: giving the default
// explicitly prints the same line as leaving the tag out.
TEST(DataComposer, OptionalConstantsAndBooleans) {
  struct Case {
    std::string item;
    double value;
    bool defaultLine;
  };
  const Case cases[] = {
      {"{}", 0.75, true}, {R"({"poleni_factor": 0.75})", 0.75, true}, {R"({"poleni_factor": 0.6})", 0.6, false}};
  for (const Case& k : cases) {
    auto r = compose(k.item, [](DataComposer& c) { c.addOptionalConstant("poleni_factor", 0.75); });
    EXPECT_EQ(head(r.row, 3), (std::vector<double>{0, k.value, -1})) << k.item;
    // The whole output is compared, so an extra line would fail the first two cases too.
    EXPECT_EQ(r.out == " -> default value for tag <poleni_factor> in <hydraulics/STANDARD[0]/inflow> : 0.75\n",
              k.defaultLine)
        << r.out;
  }
  // Large defaults must appear in short exponent form, not as a long run of digits.
  auto big = compose("{}", [](DataComposer& c) { c.addOptionalConstant("collapse_time", 1e12); });
  EXPECT_NE(big.out.find(": 1e+12"), std::string::npos) << big.out;
  // The text is compared with case: "True" counts as 0 and only "true" gives 1. A JSON boolean is
  // not accepted at all, see MissingTagsEndTheRun.
  EXPECT_EQ(
      head(compose(R"({"inflowPossible": "True"})", [](DataComposer& c) { c.addBoolean("inflowPossible"); }).row, 3),
      (std::vector<double>{0, 0.0, -1}));
  EXPECT_EQ(
      head(compose(R"({"inflowPossible": "true"})", [](DataComposer& c) { c.addBoolean("inflowPossible"); }).row, 3),
      (std::vector<double>{0, 1.0, -1}));
}

TEST(DataComposer, ConstantWinsOverSeriesAndIndicesFollowTheList) {
  const std::vector<std::string> files = {"a", "b", "w.txt"};
  auto both = compose(R"({"wse": 4.5, "wse_file": "w.txt"})",
                      [&](DataComposer& c) { c.addConstantOrSeries("wse", "wse_file", files, 0); });
  // Kind 0 shows that the constant was taken, although w.txt is in the list and could have been
  // used.
  EXPECT_EQ(head(both.row, 3), (std::vector<double>{0, 4.5, -1}));
  auto file =
      compose(R"({"wse_file": "w.txt"})", [&](DataComposer& c) { c.addConstantOrSeries("wse", "wse_file", files, 2); });
  // The two 2s differ in meaning: the first is the position of w.txt in files, the second the key
  // passed by the caller.
  EXPECT_EQ(head(file.row, 4), (std::vector<double>{1, 2, 2, -1}));
}

TEST(DataComposer, MissingTagsEndTheRun) {
  const std::vector<std::string> files = {"a"};
  struct Case {
    std::string item;
    // std::function lets lambdas with and without captures share one table. Some hold files by
    // reference, so it is declared before the cases.
    std::function<void(DataComposer&)> step;
    std::string message;
  };
  // A constant equal to the unset marker counts as missing, since a row could not tell the two
  // apart. A series tag can fail in two ways: the tag is absent, or it names a file outside the
  // list.
  const Case cases[] = {
      {"{}", [](DataComposer& c) { c.addConstant("slope"); },
       " -> missing tag <slope> in hydraulics/STANDARD[0]/inflow\n"},
      {R"({"slope": 2.2250738585072014e-308})", [](DataComposer& c) { c.addConstant("slope"); },
       " -> missing tag <slope> in hydraulics/STANDARD[0]/inflow\n"},
      {R"({"inflowPossible": true})", [](DataComposer& c) { c.addBoolean("inflowPossible"); },
       " -> missing tag <inflowPossible> in hydraulics/STANDARD[0]/inflow\n"},
      {"{}", [&](DataComposer& c) { c.addConstantOrSeries("wse", "wse_file", files, 0); },
       " -> missing tag <wse> or <wse_file> in hydraulics/STANDARD[0]/inflow\n"},
      {"{}", [&](DataComposer& c) { c.addSeries("hqrelation_file", files, 2); },
       " -> missing tag <hqrelation_file> in hydraulics/STANDARD[0]/inflow\n"},
      {R"({"hqrelation_file": "b"})", [&](DataComposer& c) { c.addSeries("hqrelation_file", files, 2); },
       "series file <b> not in Series files."},
      // A value placed by a slot name that is not the next entry's slot.
      {R"({"slope": 0.001})", [](DataComposer& c) { c.at(1).addConstant("slope"); },
       "the next entry of the data row of <hydraulics/STANDARD[0]/inflow> fills slot 0, not 1"},
  };
  for (const Case& k : cases) {
    // compose captures standard output only, so standard error can be captured around it without a
    // clash.
    testing::internal::CaptureStderr();
    EXPECT_THROW(compose(k.item, k.step), BaseException) << k.message;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(k.message), std::string::npos) << err;
  }
}

TEST(DataReader, WalksEntriesByKind) {
  const std::vector<double> row = {0, 5, 1, 2, 7, -1};
  DataReader r(row.data());
  // A check moves past the entry even when the kind differs: the constant 5 gives -1, and the
  // second call then finds series 2. Callers make one call for each entry, in row order.
  EXPECT_EQ(r.checkInterpolation(), -1);
  EXPECT_EQ(r.checkInterpolation(), 2);
  EXPECT_TRUE(r.done());
  const std::vector<double> mixed = {2, 3, 0, 1, 2, 0, 0, 0, 9.5, -1};
  DataReader m(mixed.data());
  EXPECT_EQ(m.checkConstant(), -1);
  // The first call stepped over the seven numbers of the modification. check(0) then returns 7,
  // the position where the matching constant entry begins and not its value 9.5.
  EXPECT_EQ(m.check(0), 7);
  EXPECT_TRUE(m.done());
}

TEST(SeriesText, ParsesFreeFormNumbers) {
  struct Case {
    std::string text;
    std::vector<double> values;
    // Line number of each value, counted from 1 and parallel to values.
    std::vector<std::size_t> lines;
  };
  // Space, tab, comma, semicolon, colon and both line endings separate numbers. "12:30 4" yields
  // three values, so the parser itself does not insist on pairs.
  const Case cases[] = {
      {"0 10\n3600 20 # peak\n7200;5\n", {0, 10, 3600, 20, 7200, 5}, {1, 1, 2, 2, 3, 3}},
      {"12:30 4", {12, 30, 4}, {1, 1, 1}},
      {".5,1\r\n2.\t+1E1\r\n", {0.5, 1, 2, 10}, {1, 1, 2, 2}},
      // Nearer to 0 than the smallest normal double, the unset marker itself included: 0.
      {"0 2.2250738585072014e-308\n1 -1e-310\n2 1e-400\n3 2.2250738585072019e-308\n",
       {0, 0, 1, 0, 2, 0, 3, 2.2250738585072019e-308},
       {1, 1, 2, 2, 3, 3, 4, 4}},
  };
  const testutil::TempDir dir("torrex_series");
  for (const Case& c : cases) {
    // The same file is overwritten for each case, so nothing carries over between them.
    testutil::writeFile(dir + "/s.txt", c.text);
    std::vector<std::size_t> lines;
    EXPECT_EQ(setup::parseKeyValueData(dir + "/s.txt", &lines), c.values) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// The messages separate words, numbers with foreign characters, infinities and overflow. 1e999 is
// an error, while the tiny 1e-400 of the test above quietly becomes 0.
TEST(SeriesText, BadFilesEndTheRunNamingFileAndLine) {
  const testutil::TempDir dir("torrex_series");
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"time value\n0 1\n", "non-numeric value <time> in series file <" + dir + "/s.txt> on line 1"},
      {"0 1\n1 1e999\n", "value out of range <1e999> in series file <" + dir + "/s.txt> on line 2"},
      {"0 " + std::string(300, 'x') + "\n", "non-numeric value <xxxxxxxxxx"},
      {"0 1\n1 1_000\n", "non-decimal value <1_000> in series file <" + dir +
                             "/s.txt> on line 2: values are decimal "
                             "numbers such as 3600, -0.25 or 1.5e3"},
      {"0x10 1\n", "non-decimal value <0x10> in series file <" + dir + "/s.txt> on line 1"},
      {"0 3.5kg\n", "non-decimal value <3.5kg> in series file <" + dir + "/s.txt> on line 1"},
      {"0 1e\n", "non-decimal value <1e> in series file <" + dir + "/s.txt> on line 1"},
      {"0 .\n", "non-numeric value <.> in series file <" + dir + "/s.txt> on line 1"},
      {"0 1\n1 INF\n", "non-finite value <INF> in series file <" + dir + "/s.txt> on line 2"},
      {"", "series file <" + dir + "/s.txt> holds no key/value pair"},
      {"# only a comment\n#\n", "series file <" + dir + "/s.txt> holds no key/value pair"},
  };
  for (const Case& c : cases) {
    testutil::writeFile(dir + "/s.txt", c.text);
    testing::internal::CaptureStderr();
    // The line list is optional and left out here.
    EXPECT_THROW(setup::parseKeyValueData(dir + "/s.txt"), BaseException);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // A long token is cut in the message; a folder or a device is refused before it is read.
  testutil::writeFile(dir + "/s.txt", "0 " + std::string(300, 'x') + "\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(setup::parseKeyValueData(dir + "/s.txt"), BaseException);
  // The token alone has 300 characters, so staying under 200 proves that it was shortened.
  EXPECT_LT(testing::internal::GetCapturedStderr().size(), 200u);
  testing::internal::CaptureStderr();
  EXPECT_THROW(setup::parseKeyValueData(dir), BaseException);
  // Compared in full, so these messages must carry nothing more than the path and the reason.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " -> unable to read file <" + dir + ">: it is a folder, not a file\n");
  testing::internal::CaptureStderr();
  // /dev/zero never reaches an end of file. Reading it first would hang the run or exhaust memory,
  // so the kind of file has to be tested before its content.
  EXPECT_THROW(setup::parseKeyValueData("/dev/zero"), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " -> unable to read file </dev/zero>: it is a device, not a file\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(setup::parseKeyValueData(dir + "/missing.txt"), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " -> unable to read file <" + dir + "/missing.txt>: cannot open it\n");
}

TEST(SeriesText, RemoveComments) {
  std::string t = "1 2 # a\n# b\n3 #";
  // Works in place and keeps the line breaks, which later line numbers in messages rely on. The
  // last comment has no line break and is cut at the end of the text.
  setup::removeComments(t, "#");
  EXPECT_EQ(t, "1 2 \n\n3 ");
}
