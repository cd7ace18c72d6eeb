// The stream front end: outcomes, report layout and unreadable inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "JsvTestUtil.h"
#include "jsv/StreamValidator.h"

using jsvtest::validateTexts;

namespace {

// With position 0, rfind() can match only at the very start and does not search the rest.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

}  // namespace

// Runs through the outcomes: 2 as soon as there is an error, even beside a warning, 1 for warnings
// alone and 0 otherwise.
TEST(StreamValidator, ReportOrderAndOutcomes) {
  const auto r = validateTexts(R"({"A": {"b": "x", "c": 1}})",
                               R"({"required": ["A"], "properties": {"A": {"required": ["b"],
                                   "properties": {"b": {"type": "number", "description": "d"}}}}})");
  EXPECT_EQ(r.out,
            "/A/b: Error: This value must be a number.\n/A/c: Warning: The value of this item will not be used.\n");
  EXPECT_EQ(r.outcome, 2);

  // A description and a default on a valid member leave the report empty and the outcome at 0.
  const auto infos = validateTexts(R"({"a": 1})", R"({"required": ["a"], "properties": {"a": {"description": "d",
                                       "default": 1, "type": "integer"}}})");
  EXPECT_EQ(infos.out, "");
  EXPECT_EQ(infos.outcome, 0);

  const auto warning = validateTexts(R"({"a": 1})", "{}");
  EXPECT_EQ(warning.out, "/a: Warning: The value of this item will not be used.\n");
  EXPECT_EQ(warning.outcome, 1);

  // A fault at the root is reported under the path "/".
  EXPECT_EQ(validateTexts("1", "false").out, "/: Error: This item is invalid.\n");
  EXPECT_EQ(validateTexts(R"({"a": [1]})", "true").outcome, 0);
}

TEST(StreamValidator, UnreadableTexts) {
  std::istringstream emptyDoc("");
  std::istringstream untouched("{}");
  std::ostringstream out;
  EXPECT_EQ(jsv::StreamValidator(&out).validate(emptyDoc, untouched), 2);
  const std::string text = out.str();
  EXPECT_TRUE(startsWith(text, "Parsing the JSON data file failed: [json.exception.parse_error.101]")) << text;
  // The parser's message has to stay on one line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(untouched.tellg(), 0);  // the schema is not read when the document failed

  // The schema text must end after its value; the stray x makes it unreadable although the object
  // before it is complete.
  const auto trailing = validateTexts("{}", R"({"type": "object"} x)");
  EXPECT_TRUE(startsWith(trailing.out, "Parsing the JSON schema file failed: ")) << trailing.out;
  EXPECT_EQ(trailing.outcome, 2);

  // Comments are no part of the accepted syntax.
  const auto comments = validateTexts("{} // note", "{}");
  EXPECT_TRUE(startsWith(comments.out, "Parsing the JSON data file failed: ")) << comments.out;

  // Valid JSON but no schema: this passes parsing and is reported as a schema fault, still with
  // outcome 2.
  const auto number = validateTexts(R"({"a": 1})", "5");
  EXPECT_EQ(number.out, jsvtest::schemaFault("/: A schema must be defined by either an object or a boolean."));
  EXPECT_EQ(number.outcome, 2);
}

// The outcome must not depend on having an output: "[1]" fails validation, the other two fail
// parsing, and all give 2.
TEST(StreamValidator, NullStreamWritesNothing) {
  for (const char* doc : {"[1]", "", "{"}) {
    std::istringstream d(doc), s(R"({"type": "object"})");
    EXPECT_EQ(jsv::StreamValidator(nullptr).validate(d, s), 2) << doc;
  }
  std::istringstream d(R"({"a": 1})"), s("{}");
  EXPECT_EQ(jsv::StreamValidator(nullptr).validate(d, s), 1);
  std::ostringstream out;
  // An empty message adds nothing to a real stream either, not even a line break.
  jsv::StreamValidator(&out).outputMessage("");
  EXPECT_EQ(out.str(), "");
}
