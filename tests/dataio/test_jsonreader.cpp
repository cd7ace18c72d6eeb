/*
 * Checks path look-up, conversion and error reporting of JSONReader against one shared JSON text,
 * then against files on disk. The tests build their own readers, ask for slash-separated paths and
 * compare the returned value together with the found flag. Where a call may print, stderr is
 * captured around it, so both the exact message and silence are part of the contract. The last
 * test replaces the text by temporary files to check the normalised hash and the exceptions for
 * unusable sources.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/RunProcess.h"
#include "dataio/JSONReader.h"
#include "frame/BaseException.h"

using dataio::JSONReader;

namespace {
// Top is the largest unsigned 64-bit value, and 4294967297 is 2^32 + 1, which would become 1 if it
// were cut to 32 bits.
const char* DOC = R"({"A": {"B": null, "C": {}, "D": [], "E": 0, "F": "", "G": false,
  "I": 2.9, "J": -2.9, "S": "3", "N": 1, "Big": 3000000000.5, "Neg": -1e300,
  "BigI": 3000000000, "NegI": -3000000000, "Top": 18446744073709551615, "Max": 2147483647,
  "Ints": [4294967297, -4294967297, true, 7]},
  "L": [{"k": 1}, {"k": 2, "v": [1.5, 2]}],
  "R": {"b": {"x": 1}, "a": {}, "c": 5}})";
}

TEST(JSONReader, MissingVersusFound) {
  JSONReader r(DOC);
  struct Case {
    const char* path;
    bool found;
  };
  // Null, {} and [] count as not found, whereas 0, "" and false are values. The empty path is the
  // root, and a trailing slash changes nothing.
  for (const auto& c :
       {Case{"A/B", false}, Case{"A/C", false}, Case{"A/D", false}, Case{"A/E", true}, Case{"A/F", true},
        Case{"A/G", true}, Case{"A/X", false}, Case{"A", true}, Case{"", true}, Case{"A/E/", true}})
    EXPECT_EQ(r.checkPaths({c.path}), c.found) << c.path;
  EXPECT_FALSE(r.checkPaths({}));
  EXPECT_FALSE(r.checkPaths({"A", "A/X"}));
  EXPECT_TRUE(r.checkPaths({"A", "A/E"}));
}

TEST(JSONReader, RequiredGettersReportMissingPaths) {
  JSONReader r(DOC);
  bool found = true;
  testing::internal::CaptureStderr();
  const double d = r.getDouble("A/X", found);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " -> path <A/X> not found.\n");
  EXPECT_FALSE(found);
  EXPECT_TRUE(std::isnan(d));

  testing::internal::CaptureStderr();
  // A value of the wrong type is found but unusable: "3" is not parsed, so the sentinel comes back
  // without a message.
  EXPECT_EQ(r.getInt("A/S", found), std::numeric_limits<int>::min());
  EXPECT_TRUE(found);
  // The number 1 is not taken as true, although true in an integer list becomes 1.
  EXPECT_EQ(r.getBool("A/N", found), false);
  EXPECT_TRUE(found);
  EXPECT_EQ(r.getOptionalString("A/X", "dflt"), "dflt");
  EXPECT_EQ(r.getOptionalInt("A/S", 7), 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  EXPECT_EQ(r.getIntFromArray("L", 1, "k", found), 2);
  EXPECT_TRUE(found);
  // L has two elements, so index 2 is the first one past its end.
  EXPECT_EQ(r.getIntFromArray("L", 2, "k", found), std::numeric_limits<int>::min());
  EXPECT_FALSE(found);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " -> path <L[2]/k> not found.\n");
  EXPECT_EQ(r.getValueListFromArray("L", 1, "v", found), (std::vector<double>{1.5, 2.0}));
}

TEST(JSONReader, IntConversionTruncatesAndSaturates) {
  JSONReader r(DOC);
  bool found = false;
  constexpr int MAX = std::numeric_limits<int>::max();
  constexpr int MIN = std::numeric_limits<int>::min();
  struct Case {
    const char* path;
    int value;
  };
  // Numbers beyond the int range, integral or not, stop at its bounds instead of wrapping.
  for (const auto& c : {Case{"A/I", 2}, Case{"A/J", -2}, Case{"A/Big", MAX}, Case{"A/Neg", MIN}, Case{"A/BigI", MAX},
                        Case{"A/NegI", MIN}, Case{"A/Top", MAX}, Case{"A/Max", MAX}}) {
    EXPECT_EQ(r.getInt(c.path, found), c.value) << c.path;
    EXPECT_EQ(r.getOptionalInt(c.path, 0), c.value) << c.path;
  }
  EXPECT_EQ(r.getIntList("A/Ints", found), (std::vector<int>{MAX, MIN, 1, 7}));
}

TEST(JSONReader, GroupsHashAndLookupsLeaveDocumentUnchanged) {
  JSONReader r(DOC);
  // Names come back sorted. The empty object a counts as a group here, although checkPaths would
  // call it missing; the number c does not.
  EXPECT_EQ(r.getGroups("R"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.getGroups("A/E"), std::vector<std::string>{});
  EXPECT_EQ(r.getGroups("nothing"), std::vector<std::string>{});
  const std::string before = r.getHash();
  bool found;
  testing::internal::CaptureStderr();
  // A look-up that inserted the missing levels Q, W and E would change the hash compared below.
  r.getString("Q/W/E", found);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.getHash(), before);
  EXPECT_EQ(before.find(' '), std::string::npos);
  EXPECT_EQ(r.createPathWithinArray("X/Y", 2, "name"), "X/Y[2]/name");
}

TEST(JSONReader, FileAndTextSources) {
  const testutil::TempDir dir;
  const std::string file = dir + "/cmd.json";
  testutil::writeFile(file, "{\n  \"b\": 1,\n  \"a\": {\"y\": [1, 2], \"x\": \"\\u00e9\"}\n}\n");
  JSONReader fromFile(file);
  EXPECT_EQ(fromFile.getFileName(), file);
  // The hash drops whitespace, sorts the keys at each level and holds the escaped character as its
  // UTF-8 bytes.
  EXPECT_EQ(fromFile.getHash(), "{\"a\":{\"x\":\"\xc3\xa9\",\"y\":[1,2]},\"b\":1}");
  JSONReader fromText(R"({"SIMULATION": {"x": 1}})");
  EXPECT_EQ(fromText.getFileName(), "");

  testing::internal::CaptureStderr();
  EXPECT_THROW(JSONReader(dir + "/missing.json"), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " -> input file <" + dir + "/missing.json> not found.\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(JSONReader(dir.path()), BaseException);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " -> input file <" + dir.path() + "> cannot be read: it is a folder, not a file\n");
}
