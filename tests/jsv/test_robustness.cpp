// No text and no schema makes the validator fail other than with the error outcome:
// truncated and corrupted command files, and nesting far beyond any command file.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "JsvTestUtil.h"
#include "common/RunProcess.h"
#include "jsv/EmbeddedSchemas.h"
#include "jsv/SchemaValidator.h"

using nlohmann::json;

namespace {

std::string sample(const std::string& name) {
  return testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/tests/jsv/data/" + name + "_sample.json");
}

std::string nested(std::size_t depth, const std::string& open, const std::string& close, const std::string& inner) {
  std::string text;
  text.reserve(depth * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace

TEST(Robustness, MutatedCommandFilesGiveAnOutcome) {
  std::mt19937 random(20240611u);
  for (const auto& [name, schema] : std::vector<std::pair<std::string, const char*>>{
           {"setup", setupSchema}, {"simulation", simulationSchema}, {"results", resultsSchema}}) {
    const std::string text = sample(name);
    for (std::size_t cut = 0; cut < text.size(); cut += 7) {
      const auto r = jsvtest::validateTexts(text.substr(0, cut), schema);
      EXPECT_EQ(r.outcome, 2) << name << " cut at " << cut;
    }
    for (int i = 0; i < 300; ++i) {
      std::string flipped = text;
      for (int j = 0; j < 1 + i % 3; ++j) flipped[random() % flipped.size()] = static_cast<char>(random() % 256);
      const auto r = jsvtest::validateTexts(flipped, schema);
      EXPECT_GE(r.outcome, 0);
      EXPECT_LE(r.outcome, 2);
    }
    // the schema itself mutated: any outcome, never an escape
    const std::string schemaText = schema;
    for (int i = 0; i < 200; ++i) {
      std::string flipped = schemaText;
      const std::string bytes = "{}[]\":,0a \x01\xfe";
      flipped[random() % flipped.size()] = bytes[random() % bytes.size()];
      EXPECT_NO_THROW(jsvtest::validateTexts(text, flipped)) << name;
    }
  }
}

TEST(Robustness, DeepNestingIsRefusedBeforeParsing) {
  for (const auto& deep : {nested(100000, "[", "]", "1"), nested(100000, "{\"a\":", "}", "1"),
                           "{\"SETUP\": " + nested(100000, "[", "]", "") + "}", nested(100000, "[", "", "")}) {
    const auto doc = jsvtest::validateTexts(deep, setupSchema);
    EXPECT_EQ(doc.out, "Parsing the JSON data file failed: arrays and objects are nested deeper than 256 levels\n");
    EXPECT_EQ(doc.outcome, 2);
    const auto sch = jsvtest::validateTexts("{}", deep);
    EXPECT_EQ(sch.out.rfind("Parsing the JSON schema file failed: ", 0), 0u);
  }
  // brackets inside strings do not count; 256 levels are accepted
  const auto inString = jsvtest::validateTexts("[\"" + std::string(100000, '[') + "\\\"[\"]", "true");
  EXPECT_EQ(inString.outcome, 0) << inString.out;
  const auto limit = jsvtest::validateTexts(nested(256, "{\"a\":", "}", "1"), "{}");
  EXPECT_EQ(limit.outcome, 1);
  EXPECT_EQ(std::count(limit.out.begin(), limit.out.end(), '\n'), 256);
}

TEST(Robustness, DeepDocumentsBuiltElsewhereStopTheWalk) {
  // documents handed straight to the core (as the front end does) are bounded too
  const jsv::json_pointer root("");
  json deepObject = 1;
  for (int i = 0; i < 100000; ++i) deepObject = json{{"a", std::move(deepObject)}};
  json deepArray = 1;
  for (int i = 0; i < 100000; ++i) deepArray = json::array({std::move(deepArray)});
  const json empty = json::object(), accepting = true;
  jsv::AnnotationCollection c;
  EXPECT_THROW(jsv::BaseSchemaValidator(&deepObject, &empty).check(root, root, &c), jsv::NestingDepthException);
  EXPECT_NO_THROW(jsv::BaseSchemaValidator(&deepObject, &accepting).check(root, root, &c));
  EXPECT_NO_THROW(jsv::BaseSchemaValidator(&deepArray, &empty).check(root, root, &c));  // arrays are not walked

  // switch cases nesting "oneOf" without descending in the data
  json schema = json::object();
  for (int i = 0; i < 3000; ++i) {
    json selected = {{"properties", {{"t", {{"const", "x"}}}}}};
    if (schema.contains("oneOf")) selected["oneOf"] = std::move(schema["oneOf"]);
    schema = json::object();
    schema["oneOf"] = json::array();
    schema["oneOf"].push_back(std::move(selected));
  }
  const json doc = json{{"t", "x"}};
  EXPECT_THROW(jsv::BaseSchemaValidator(&doc, &schema).check(root, root, &c), jsv::NestingDepthException);
  // after the throw the walk depth is back to zero: a normal check still works
  const json flat = json::parse(R"({"required": ["t"]})");
  EXPECT_NO_THROW(jsv::BaseSchemaValidator(&doc, &flat).check(root, root, &c));
}
