// The three command-file schemas: sample files, files that reach every subschema,
// realistic mistakes and the shape of the transcribed setup schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "JsvTestUtil.h"
#include "common/RunProcess.h"
#include "jsv/EmbeddedSchemas.h"
#include "jsv/SchemaValidator.h"

using nlohmann::json;

namespace {

// The name is the bare stem: "setup" reads tests/jsv/data/setup_sample.json.
std::string sample(const std::string& name) {
  return testutil::readFile(std::string(TORREX_TEST_SOURCE_DIR) + "/tests/jsv/data/" + name + "_sample.json");
}

// Parses afresh on each call, so a test may change the returned document without affecting
// another. A sample that is not valid JSON throws here.
json parsedSample(const std::string& name) { return json::parse(sample(name)); }

// The document goes through text again because validateTexts() takes texts. Only the report is
// compared; the outcome number is dropped.
std::string report(const json& document, const char* schema) {
  const auto r = jsvtest::validateTexts(document.dump(), schema);
  return r.out;
}

// Serves twice: as the head of the JSON pointers that change the setup sample and as the head of
// the paths expected in the messages, so both move together.
const std::string H = "/SETUP/DOMAIN/VELMARO_2D/HYDRAULICS";

// The order of the tests matters: operator[] on a const json needs an existing key, and [0] needs
// a non-empty array. Only the first case is inspected; a "oneOf" whose first entry has no
// "properties" does not count as a switch.
bool isSwitch(const json& schema) {
  return schema.contains("oneOf") && !schema["oneOf"].empty() && schema["oneOf"][0].contains("properties");
}

// Needs isSwitch() to hold. Takes the first key in the first case's "properties", which is the
// smallest one since json objects iterate in key order, so the switch variable has to come first
// there.
std::string switchVariable(const json& schema) { return schema["oneOf"][0]["properties"].begin().key(); }

// A document holding every member the schema declares; switch objects take case
// k modulo their case count, array elements run through all cases.
json everyMember(const json& schema, std::size_t k, std::set<std::string>* selected) {
  // A schema without "type" yields an empty string here and falls through to the 1.5 at the end.
  const std::string type = schema.value("type", "");
  if (type == "object") {
    json object = json::object();
    if (schema.contains("properties"))
      for (const auto& [name, sub] : schema["properties"].items()) object[name] = everyMember(sub, k, selected);
    // Has to follow the loop over "properties", which has already put a placeholder under the
    // switch variable; the assignment below replaces it with the constant of the chosen case. With
    // 3 cases, k = 4 selects case 1.
    if (isSwitch(schema)) {
      const json& cases = schema["oneOf"];
      const std::string variable = switchVariable(schema);
      const std::string value = cases[k % cases.size()]["properties"][variable]["const"];
      object[variable] = value;
      // The label must be built exactly as in allCases(), or the two sets can never be equal. The
      // first 40 characters of the "oneOf" text help to tell apart switches that share a variable
      // and a value.
      selected->insert(variable + "=" + value + "@" + schema["oneOf"].dump().substr(0, 40));
    }
    return object;
  }
  if (type == "array") {
    json array = json::array();
    const json& items = schema["items"];
    // One element per case, so that k + i meets each case once: with 3 cases and k = 1 the
    // elements take cases 1, 2 and 0. Other arrays get two elements.
    const std::size_t count = isSwitch(items) ? items["oneOf"].size() : 2;
    for (std::size_t i = 0; i < count; ++i) array.push_back(everyMember(items, k + i, selected));
    return array;
  }
  // The first enum entry is an allowed value; strings without an enum all get the same text,
  // whether or not it fits a reference elsewhere.
  if (type == "string") return schema.contains("enum") ? schema["enum"][0] : json("name");
  if (type == "integer") return 2;
  return 1.5;
}

// Collects the labels of all switches by visiting every object and array of the schema, whereas
// everyMember() descends only through "properties" and "items". A switch placed elsewhere would
// therefore show up as a difference between the sets.
void allCases(const json& schema, std::set<std::string>* cases) {
  if (schema.is_object()) {
    if (isSwitch(schema))
      for (const auto& c : schema["oneOf"]) {
        // The variable comes from the first case, so all cases of one switch have to use the same
        // one.
        const std::string variable = switchVariable(schema);
        cases->insert(variable + "=" + c["properties"][variable]["const"].get<std::string>() + "@" +
                      schema["oneOf"].dump().substr(0, 40));
      }
    // Continues below a switch too, so switches nested inside the cases are found. Scalars end the
    // recursion.
    for (const auto& [key, value] : schema.items()) allCases(value, cases);
  } else if (schema.is_array()) {
    for (const auto& value : schema) allCases(value, cases);
  }
}

}  // namespace

TEST(Schemas, CompleteSamplesValidateSilently) {
  for (const auto& [name, schema] : std::vector<std::pair<std::string, const char*>>{
           {"setup", setupSchema}, {"simulation", simulationSchema}, {"results", resultsSchema}}) {
    const auto r = jsvtest::validateTexts(sample(name), schema);
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.outcome, 0) << name;
  }
}

// The generated documents may well break rules of the schema, and messages are expected. What must
// not happen is an exception from check(), which would mean that the schema itself cannot be
// processed.
TEST(Schemas, EveryDeclaredMemberRaisesNoSchemaFault) {
  for (const char* text : {setupSchema, simulationSchema, resultsSchema}) {
    const json schema = json::parse(text);
    // Both sets live outside the loop over k, because one document shows only one case of each
    // switch object.
    std::set<std::string> selected, cases;
    allCases(schema, &cases);
    // Rounds 0 to 7 reach every case of a switch object with up to 8 cases. A longer switch
    // outside an array would leave labels unselected and fail the comparison of the sets, so the
    // bound has to grow with it.
    for (std::size_t k = 0; k < 8; ++k) {
      const json document = everyMember(schema, k, &selected);
      jsv::AnnotationCollection collection;
      EXPECT_NO_THROW(
          jsv::BaseSchemaValidator(&document, &schema).check(jsv::json_pointer(""), jsv::json_pointer(""), &collection))
          << document.dump();
      // The collection is new in each round, so this shows that the current document was really
      // walked.
      EXPECT_FALSE(collection.empty());
    }
    EXPECT_EQ(selected, cases);
  }
}

// Each row makes one change to the intact sample and states the whole report, so a row also fails
// when its change causes further messages.
TEST(Schemas, SetupMistakesGiveLocatedMessages) {
  struct Mistake {
    const char* name;
    std::function<void(json&)> apply;
    std::string report;
  };
  // On a mutable document, operator[] with a pointer creates a missing last member, which is how
  // rows add "discharge" or "wse_file". The sample must already contain the parent objects and
  // array elements.
  const std::vector<Mistake> mistakes = {
      {"missing CFL", [](json& d) { d[json::json_pointer(H + "/PARAMETER")].erase("CFL"); },
       H + "/PARAMETER/CFL: Error: This item is required but missing.\n"},
      {"both discharges", [](json& d) { d[json::json_pointer(H + "/BOUNDARY/STANDARD/0/discharge")] = 12.0; },
       H + "/BOUNDARY/STANDARD/0: Error: Only one of the following two items is allowed: 'discharge', "
           "'discharge_file'.\n"},
      {"unknown string", [](json& d) { d[json::json_pointer(H + "/BOUNDARY/STANDARD/1/string_name")] = "outlet"; },
       H + "/BOUNDARY/STANDARD/1/string_name: Error: This value must match a 'name' in "
           "'/SETUP/DOMAIN/VELMARO_2D/GEOMETRY/STRINGDEF'.\n"},
      {"friction type", [](json& d) { d[json::json_pointer(H + "/FRICTION/type")] = "Manning"; },
       H + "/FRICTION/type: Error: This value must be equal to one of the following: 'bezzola', 'chezy', "
           "'manning', 'strickler'.\n"},
      {"zhydrograph both", [](json& d) { d[json::json_pointer(H + "/BOUNDARY/STANDARD/1/wse_file")] = "wse.txt"; },
       H + "/BOUNDARY/STANDARD/1: Error: Only one of the following two items is allowed: 'wse', 'wse_file'.\n"},
      {"zhydrograph without inflow flag",
       [](json& d) { d[json::json_pointer(H + "/BOUNDARY/STANDARD/1")].erase("inflowPossible"); },
       H + "/BOUNDARY/STANDARD/1/inflowPossible: Error: This item is required but missing.\n"},
      {"linked downstream",
       [](json& d) { d[json::json_pointer(H + "/BOUNDARY/LINKED/0/string_name_downstream")] = "nowhere"; },
       H + "/BOUNDARY/LINKED/0/string_name_downstream: Error: This value must match a 'name' in "
           "'/SETUP/DOMAIN/VELMARO_2D/GEOMETRY/STRINGDEF'.\n"},
      {"morphological source region",
       [](json& d) {
         // The name is searched among the fixed bed regions, so the sample must not list
         // "floodplain" there.
         d[json::json_pointer("/SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/SOURCE/0/region_name")] = "floodplain";
       },
       "/SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/SOURCE/0/region_name: Error: This value must match a 'region_name' in "
       "'/SETUP/DOMAIN/VELMARO_2D/MORPHOLOGY/BEDMATERIAL/FIXED_BED/regions'.\n"},
      {"hqrelation without file",
       [](json& d) {
         // Replaces the whole element rather than its type alone: members left from the former
         // type could add warnings about unused items. "outflow" has to be a known string name,
         // since only the missing file may be reported.
         d[json::json_pointer(H + "/BOUNDARY/STANDARD/1")] = {
             {"name", "out"}, {"string_name", "outflow"}, {"type", "hqrelation_out"}};
       },
       H + "/BOUNDARY/STANDARD/1/hqrelation_file: Error: This item is required but missing.\n"},
      {"no morphology", [](json& d) { d[json::json_pointer("/SETUP/DOMAIN/VELMARO_2D")].erase("MORPHOLOGY"); }, ""},
      {"case member unused", [](json& d) { d[json::json_pointer(H + "/BOUNDARY/STANDARD/0/froude_number")] = 0.5; },
       H + "/BOUNDARY/STANDARD/0/froude_number: Warning: The value of this item will not be used.\n"},
  };
  for (const auto& m : mistakes) {
    // Parsed again for every row, so that mistakes do not pile up.
    json document = parsedSample("setup");
    m.apply(document);
    EXPECT_EQ(report(document, setupSchema), m.report) << m.name;
  }
}

TEST(Schemas, SimulationAndResultsMistakes) {
  json noOutput = parsedSample("simulation");
  noOutput["SIMULATION"].erase("OUTPUT");
  EXPECT_EQ(report(noOutput, simulationSchema), "/SIMULATION/OUTPUT: Error: This item is required but missing.\n");
  // Counterpart to the missing OUTPUT: TIMESTEP may be left out without any message.
  json noTimestep = parsedSample("simulation");
  noTimestep["SIMULATION"].erase("TIMESTEP");
  EXPECT_EQ(report(noTimestep, simulationSchema), "");
  // Three faults in one document. They are reported in path order (OUTPUT, TIME, TIMESTEP), not in
  // the order of the edits below. The index 3 in the first message relies on the sample listing
  // three outputs.
  json bad = parsedSample("simulation");
  bad["SIMULATION"]["TIME"].erase("start");
  // Zero lies exactly on the bound, which is excluded.
  bad["SIMULATION"]["TIMESTEP"]["init"] = 0;
  bad["SIMULATION"]["OUTPUT"].push_back("velocity");
  EXPECT_EQ(report(bad, simulationSchema),
            "/SIMULATION/OUTPUT/3: Error: This value must be equal to one of the following: 'bottom_elevation', "
            "'delta_z', 'flow_curvature', 'flow_radius', 'flow_velocity', 'friction_chezy', 'ns_hyd_discharge', "
            "'ns_mor_discharge', 'spec_discharge', 'water_depth', 'water_surface'.\n"
            "/SIMULATION/TIME/start: Error: This item is required but missing.\n"
            "/SIMULATION/TIMESTEP/init: Error: This value must be greater than 0.000000.\n");

  json upper = parsedSample("results");
  // Enum values are compared with case: only the lower-case spelling is accepted.
  upper["RESULTS"]["EXPORT"][0]["format"] = "XDMF";
  EXPECT_EQ(report(upper, resultsSchema),
            "/RESULTS/EXPORT/0/format: Error: This value must be equal to one of the following: 'xdmf'.\n");
  json none = parsedSample("results");
  // An empty list satisfies the schema; no minimum number of exports is demanded.
  none["RESULTS"]["EXPORT"] = json::array();
  EXPECT_EQ(report(none, resultsSchema), "");
}

TEST(Schemas, SetupSchemaUsesTheDialectAsTranscribed) {
  const json schema = json::parse(setupSchema);
  EXPECT_EQ(schema["$schema"], "http://json-schema.org/draft-07/schema#");
  std::size_t members = 0, references = 0;
  // A std::function instead of auto, because the lambda calls itself by name.
  std::function<void(const json&)> walk = [&](const json& node) {
    if (node.is_array()) {
      for (const auto& e : node) walk(e);
      return;
    }
    if (!node.is_object()) return;
    // Here the keyword is a flag beside "minimum", not a bound of its own as draft-07 defines it,
    // so it makes sense only when "minimum" is present.
    if (node.contains("exclusiveMinimum")) {
      EXPECT_EQ(node["exclusiveMinimum"], true);
      EXPECT_TRUE(node.contains("minimum"));
    }
    if (node.contains("format")) {
      EXPECT_EQ(node["format"], "uri");
    }
    if (node.contains("requiredIn")) ++references;
    // Comparing with "object" also keeps out maps of members that happen to declare one called
    // "type", as the STANDARD boundary items do: there the value is a schema, not a string.
    if (node.contains("type") && node["type"] == "object" && node.contains("properties")) {
      members += node["properties"].size();
      // every declared member is accounted for by a list or by the object's "oneOf"
      for (const auto& [name, sub] : node["properties"].items()) {
        // The contains() test comes first because node is const and a missing list must not be
        // indexed.
        const auto listed = [&](const char* list) {
          return node.contains(list) && std::find(node[list].begin(), node[list].end(), name) != node[list].end();
        };
        EXPECT_TRUE(listed("required") || listed("optional") || node.contains("oneOf")) << name;
      }
    }
    for (const auto& [key, value] : node.items()) walk(value);
  };
  walk(schema);
  // Exact totals: adding or removing a member or a "requiredIn" in the setup schema requires
  // adapting these numbers.
  EXPECT_EQ(members, 141u);
  EXPECT_EQ(references, 11u);

  // descriptions keep their exact blanks and lines
  const json& v = schema["properties"]["SETUP"]["properties"]["DOMAIN"]["properties"]["VELMARO_2D"]["properties"];
  const std::string initial = v["HYDRAULICS"]["properties"]["INITIAL"]["description"];
  // The size is compared first, since the unsigned subtraction would wrap around for a text
  // shorter than the tail.
  const auto endsWith = [](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(endsWith(initial, "set to dry.  ")) << initial;
  EXPECT_EQ(v["MORPHOLOGY"]["properties"]["BEDMATERIAL"]["description"],
            " Define the characteristics of the bed material.");
  const std::string types =
      v["HYDRAULICS"]["properties"]["BOUNDARY"]["properties"]["STANDARD"]["items"]["properties"]["type"]["description"];
  // Seven line breaks make eight lines, as the text ends in a blank and not in a break.
  EXPECT_EQ(std::count(types.begin(), types.end(), '\n'), 7);
  EXPECT_TRUE(endsWith(types, "(for scientific purposes only) ")) << types;
  const json& fixedBed = v["MORPHOLOGY"]["properties"]["BEDMATERIAL"]["properties"]["FIXED_BED"]["properties"];
  // The parser keeps 1.0 and 1 apart as float and integer, so these checks fix how the defaults
  // are written.
  EXPECT_TRUE(fixedBed["max_iteration"]["default"].is_number_float());
  EXPECT_TRUE(
      v["MORPHOLOGY"]["properties"]["INCIPIENT_MOTION"]["properties"]["repose_angle"]["default"].is_number_integer());
  // Searched in the raw text, because the parsed number no longer tells how it was spelled.
  EXPECT_NE(std::string(setupSchema).find("\"default\": 1.0e12"), std::string::npos);
}
