// Message texts of every keyword, from small schema/document pairs through the stream
// front end (errors and warnings only, in collection order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JsvTestUtil.h"
#include "jsv/JsonTypes.h"

using jsvtest::faultReport;
using jsvtest::schemaFault;
using jsvtest::validateTexts;

namespace {

// One row of a table. The schema comes before the document here, and an empty report means that
// nothing at all is printed.
struct Case {
  const char* name;
  std::string schema;
  std::string document;
  std::string report;  // without the final end of line
  // In these tables 0 goes with no output, 1 with warnings only, and 2 with at least one error or
  // with a fault in the schema.
  int outcome;
};

// Runs every row even after a mismatch, since EXPECT does not stop the test; the row name in the
// failure text tells which one differed.
void runTable(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // validateTexts takes the document first, the opposite of the field order in Case. Both are
    // strings, so the compiler would not notice a swap.
    const auto r = validateTexts(c.document, c.schema);
    // The end of line is added only to a non-empty report; otherwise a clean run would be expected
    // to print a blank line.
    const std::string expected = c.report.empty() ? "" : c.report + "\n";
    EXPECT_EQ(r.out, expected) << c.name;
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
  }
}

// Three cases told apart by the const of "type". The second adds required members, and the third
// also nests a oneOf of the exclusive form, so both forms are tried on the same object.
const std::string SWITCH_CASES =
    R"([{"properties": {"type": {"const": "dry"}}},
        {"properties": {"type": {"const": "continue"}}, "required": ["file", "time"]},
        {"properties": {"type": {"const": "region_defined"}}, "required": ["regions"],
         "oneOf": [{"required": ["h"]}, {"required": ["wse"]}]}])";
// Built from SWITCH_CASES and so must stay below it: constants in one source file are initialised
// in the order in which they are written.
const std::string SWITCH_SCHEMA = R"({"type": "object", "oneOf": )" + SWITCH_CASES + "}";
// No subschema has "properties", so this oneOf is read as a choice between members: exactly one of
// h and wse must be present.
const std::string EXCLUSIVE_SCHEMA = R"({"oneOf": [{"required": ["h"]}, {"required": ["wse"]}]})";

}  // namespace

// Numbers are typed by how they are written: 3 satisfies "number" and "integer", but 3.0 fails
// "integer" although it is whole. const and enum compare exact strings, so "Dry" does not match
// "dry", and a number or null gets the same message as a wrong string. Enum options are printed
// sorted, whatever their order in the schema.
TEST(Messages, ValueKeywords) {
  // The exclusive keywords are flags that sharpen a bound: with minimum 0 the value 0 fails when
  // the flag is true and passes when it is false. Without a minimum the flag is not even checked
  // for its type, so 5 passes unnoticed. Bounds skip values that are not numbers. They compare as
  // doubles: 9007199254740993 is 2^53 + 1, which rounds to 9007199254740992, equals the maximum
  // and passes.
  runTable({
      {"number", R"({"type": "number"})", R"("3")", "/: Error: This value must be a number.", 2},
      {"number accepts integer", R"({"type": "number"})", "3", "", 0},
      {"integer", R"({"type": "integer"})", "3.0", "/: Error: This value must be an integer.", 2},
      {"integer negative", R"({"type": "integer"})", "-3", "", 0},
      {"string", R"({"type": "string"})", "true", "/: Error: This value must be a string.", 2},
      {"object", R"({"type": "object"})", "null", "/: Error: This value must be an object.", 2},
      {"array", R"({"type": "array"})", "{}", "/: Error: This value must be an array.", 2},
      {"const", R"({"const": "dry"})", R"("Dry")", "/: Error: This value must be equal to 'dry'.", 2},
      {"const number", R"({"const": "dry"})", "1", "/: Error: This value must be equal to 'dry'.", 2},
      {"enum sorted", R"({"enum": ["b", "a"]})", R"("c")",
       "/: Error: This value must be equal to one of the following: 'a', 'b'.", 2},
      {"enum null", R"({"enum": ["MPM", "GRASS_like"]})", "null",
       "/: Error: This value must be equal to one of the following: 'GRASS_like', 'MPM'.", 2},
      {"enum empty", R"({"enum": []})", R"("a")", "/: Error: This value must be equal to one of the following.", 2},
      {"minimum", R"({"minimum": 0})", "-0.5", "/: Error: This value must be greater than or equal to 0.000000.", 2},
      {"minimum passes", R"({"minimum": 0})", "0", "", 0},
      {"exclusive minimum", R"({"minimum": 0, "exclusiveMinimum": true})", "0",
       "/: Error: This value must be greater than 0.000000.", 2},
      {"exclusive minimum false", R"({"minimum": 0, "exclusiveMinimum": false})", "0", "", 0},
      {"maximum", R"({"maximum": 10})", "10.5", "/: Error: This value must be less than or equal to 10.000000.", 2},
      {"maximum passes", R"({"maximum": 10})", "10", "", 0},
      {"exclusive maximum", R"({"maximum": 1.5, "exclusiveMaximum": true})", "1.5",
       "/: Error: This value must be less than 1.500000.", 2},
      {"negative bound", R"({"minimum": -2.25})", "-3",
       "/: Error: This value must be greater than or equal to -2.250000.", 2},
      {"exclusive alone", R"({"exclusiveMinimum": 5})", "0", "", 0},
      {"bound ignores strings", R"({"minimum": 0})", R"("x")", "", 0},
      {"beyond double precision", R"({"maximum": 9007199254740992})", "9007199254740993", "", 0},
      {"infos only", R"({"type": "string", "description": "d", "default": "x", "format": "uri", "$schema": "s"})",
       R"("v")", "", 0},
  });
}

// A member counts as used when "required" or "optional" names it; an entry under "properties"
// alone is not enough. An unused object is reported together with its members, so /a and /a/b both
// get a line, but an unused array gets a single line without its elements. The schema true accepts
// a whole subtree and gives no warnings below it.
TEST(Messages, ObjectKeywordsAndUsedMembers) {
  // Names are case-sensitive, so Time does not satisfy TIME: the one is missing and the other
  // unused, and the error decides the outcome. A name required twice gives one line because equal
  // annotations are stored once. A default does not stand in for a required member. On a document
  // that is not an object, such as [1], required, properties and optional have no effect.
  runTable({
      {"required missing", R"({"required": ["TIME"]})", R"({"Time": 1})",
       "/TIME: Error: This item is required but missing.\n/Time: Warning: The value of this item will not be used.", 2},
      {"required twice", R"({"required": ["a", "a"]})", "{}", "/a: Error: This item is required but missing.", 2},
      {"required with default", R"({"required": ["start"], "properties": {"start": {"default": 0.0}}})", "{}",
       "/start: Error: This item is required but missing.", 2},
      {"declared but unused", R"({"properties": {"a": {}}})", R"({"a": {"x": 1}})",
       "/a: Warning: The value of this item will not be used.\n"
       "/a/x: Warning: The value of this item will not be used.",
       1},
      {"optional is used", R"({"properties": {"a": {}}, "optional": ["a"]})", R"({"a": {"x": 1}})",
       "/a/x: Warning: The value of this item will not be used.", 1},
      {"undeclared at every depth", "{}", R"({"a": {"b": 1}, "c": [1]})",
       "/a: Warning: The value of this item will not be used.\n"
       "/a/b: Warning: The value of this item will not be used.\n"
       "/c: Warning: The value of this item will not be used.",
       1},
      {"escaped pointer", "{}", R"({"x~y": {"a/b": 1}})",
       "/x~0y: Warning: The value of this item will not be used.\n"
       "/x~0y/a~1b: Warning: The value of this item will not be used.",
       1},
      {"order by pointer text", R"({"required": ["A", "A.B"], "properties": {"A": {"type": "object"}}})",
       R"({"A": {"C": 1}})",
       "/A.B: Error: This item is required but missing.\n/A/C: Warning: The value of this item will not be used.", 2},
      {"nested property error", R"({"required": ["a"], "properties": {"a": {"required": ["b"]}}})", R"({"a": {}})",
       "/a/b: Error: This item is required but missing.", 2},
      {"false schema", "false", "1", "/: Error: This item is invalid.", 2},
      {"true schema", "true", R"({"a": {"b": 1}})", "", 0},
      {"false property", R"({"properties": {"a": false}, "optional": ["a"]})", R"({"a": 1})",
       "/a: Error: This item is invalid.", 2},
      {"not an object", R"({"required": ["a"], "properties": {"a": {}}, "optional": ["b"]})", "[1]", "", 0},
  });
}

// "items" is applied to each element, with the index as the last part of the pointer. Reports
// follow the text of that pointer, so among eleven elements /10 comes right after /1 and before
// /2. Since the subschema is looked at only when there is an element to check, the malformed value
// 5 goes unnoticed for an empty array.
TEST(Messages, ArrayAndReferenceKeywords) {
  // The value of ref must equal the name of some element in /defs, a pointer resolved from the
  // document root. Both members and each name are required, which also marks them as used;
  // otherwise the matching row would print warnings.
  const std::string ref = R"({"required": ["defs", "ref"], "properties": {
      "defs": {"type": "array", "items": {"type": "object", "required": ["name"]}},
      "ref": {"requiredIn": {"itemProperty": "name", "$array_ref": "/defs"}}}})";
  // A failed lookup is an error in the document, and its cause does not show: other letter case,
  // the number 1 against "1", an empty array and an absent array all give the same message. An
  // empty reference is valid and means the whole document. A reference that is no JSON pointer,
  // such as SETUP without its leading slash or /a~2 with an unknown escape, is a fault in the
  // schema instead. The reference is looked up before itemProperty, so "x", which has neither, is
  // reported for $array_ref.
  runTable({
      {"items false", R"({"items": false})", "[1, 2, 3]",
       "/0: Error: This item is invalid.\n/1: Error: This item is invalid.\n/2: Error: This item is invalid.", 2},
      {"items element member", R"({"items": {"required": ["m"]}})", "[{\"m\": 1}, {\"m\": 1}, {}]",
       "/2/m: Error: This item is required but missing.", 2},
      {"items order by index text", R"({"items": {"type": "string"}})", "[1,2,3,4,5,6,7,8,9,10,11]",
       "/0: Error: This value must be a string.\n/1: Error: This value must be a string.\n"
       "/10: Error: This value must be a string.\n/2: Error: This value must be a string.\n"
       "/3: Error: This value must be a string.\n/4: Error: This value must be a string.\n"
       "/5: Error: This value must be a string.\n/6: Error: This value must be a string.\n"
       "/7: Error: This value must be a string.\n/8: Error: This value must be a string.\n"
       "/9: Error: This value must be a string.",
       2},
      {"items malformed unseen", R"({"items": 5})", "[]", "", 0},
      {"requiredIn match", ref, R"({"defs": [{"name": "a"}, {"name": "b"}], "ref": "b"})", "", 0},
      {"requiredIn mismatch", ref, R"({"defs": [{"name": "a"}], "ref": "A"})",
       "/ref: Error: This value must match a 'name' in '/defs'.", 2},
      {"requiredIn number", ref, R"({"defs": [{"name": "1"}], "ref": 1})",
       "/ref: Error: This value must match a 'name' in '/defs'.", 2},
      {"requiredIn empty array", ref, R"({"defs": [], "ref": "a"})",
       "/ref: Error: This value must match a 'name' in '/defs'.", 2},
      {"requiredIn absent array", R"({"properties": {"ref": {"requiredIn": {"itemProperty": "name",
          "$array_ref": "/SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF"}}}, "required": ["ref"]})",
       R"({"ref": "a"})",
       "/ref: Error: This value must match a 'name' in '/SETUP/DOMAIN/VELMARO_2D/GEOMETRY/REGIONDEF'.", 2},
      {"requiredIn whole document", R"({"requiredIn": {"itemProperty": "n", "$array_ref": ""}})", "{}",
       "/: Error: This value must match a 'n' in ''.", 2},
      {"requiredIn broken reference", R"({"requiredIn": {"itemProperty": "n", "$array_ref": "SETUP"}})", "{}",
       faultReport("/requiredIn/$array_ref: This JSON pointer is invalid."), 2},
      {"requiredIn bad escape", R"({"requiredIn": {"itemProperty": "n", "$array_ref": "/a~2"}})", "{}",
       faultReport("/requiredIn/$array_ref: This JSON pointer is invalid."), 2},
      {"requiredIn no reference", R"({"requiredIn": {"itemProperty": "n"}})", "{}",
       faultReport("/requiredIn/$array_ref: This item is required."), 2},
      {"requiredIn not an object", R"({"requiredIn": "x"})", "{}",
       faultReport("/requiredIn/$array_ref: This item is required."), 2},
      {"requiredIn reference not a string", R"({"requiredIn": {"itemProperty": "n", "$array_ref": 1}})", "{}",
       faultReport("/requiredIn/$array_ref: This keyword requires a string parameter."), 2},
      {"requiredIn no property", R"({"requiredIn": {"$array_ref": "/a"}})", "{}",
       faultReport("/requiredIn/itemProperty: This item is required."), 2},
  });
}

// The form depends on "properties": if no subschema has it, the members exclude each other; if all
// have it, the oneOf is a switch. In the exclusive form the names are sorted first, so with c, a
// and b all present the message names a and c. A name listed twice is printed twice. An empty
// oneOf finds nothing and marks nothing as used, so member a still gets its warning.
TEST(Messages, OneOfBothForms) {
  // Only the selected case is applied: file is used under "continue" but reported as unused under
  // "dry". The switch member itself counts as used. When no case can be selected, because type is
  // missing, misspelt or not a string, there is one error at /type and no warning for file, since
  // it is unknown which members would belong.
  runTable({
      {"exclusive one", EXCLUSIVE_SCHEMA, R"({"h": 1})", "", 0},
      {"exclusive both", EXCLUSIVE_SCHEMA, R"({"h": 1, "wse": 2})",
       "/: Error: Only one of the following two items is allowed: 'h', 'wse'.", 2},
      {"exclusive none", EXCLUSIVE_SCHEMA, R"({})",
       "/: Error: One of the following items must be provided: 'h', 'wse'.", 2},
      {"exclusive sorted", R"({"oneOf": [{"required": ["discharge_file"]}, {"required": ["discharge"]}]})", "{}",
       "/: Error: One of the following items must be provided: 'discharge', 'discharge_file'.", 2},
      {"exclusive three present", R"({"oneOf": [{"required": ["c"]}, {"required": ["a"]}, {"required": ["b"]}]})",
       R"({"a": 1, "b": 1, "c": 1})", "/: Error: Only one of the following two items is allowed: 'a', 'c'.", 2},
      {"exclusive same name twice", R"({"oneOf": [{"required": ["a"]}, {"required": ["a"]}]})", "{}",
       "/: Error: One of the following items must be provided: 'a', 'a'.", 2},
      {"exclusive not an object", EXCLUSIVE_SCHEMA, "[1]", "", 0},
      {"empty oneOf", R"({"oneOf": []})", R"({"a": 1})", "/a: Warning: The value of this item will not be used.", 1},
      {"switch selects", SWITCH_SCHEMA, R"({"type": "continue", "file": "f", "time": 1})", "", 0},
      {"switch case requires", SWITCH_SCHEMA, R"({"type": "continue", "file": "f"})",
       "/time: Error: This item is required but missing.", 2},
      {"switch member of other case", SWITCH_SCHEMA, R"({"type": "dry", "file": "f"})",
       "/file: Warning: The value of this item will not be used.", 1},
      {"switch letter case", SWITCH_SCHEMA, R"({"type": "Dry", "file": "f"})",
       "/type: Error: This value must be equal to one of the following: 'continue', 'dry', 'region_defined'.", 2},
      {"switch missing", SWITCH_SCHEMA, R"({"file": "f"})", "/type: Error: This item is required but missing.", 2},
      {"switch not a string", SWITCH_SCHEMA, R"({"type": 1, "file": "f"})",
       "/type: Error: This value must be a string.", 2},
      {"switch nested exclusive", SWITCH_SCHEMA, R"({"type": "region_defined", "regions": [], "h": 1, "wse": 1})",
       "/: Error: Only one of the following two items is allowed: 'h', 'wse'.", 2},
      {"switch on a string", SWITCH_SCHEMA, R"("x")", "/: Error: This value must be an object.", 2},
  });
}

// A fault ends the walk and gives a heading followed by one line. Its pointer leads into the
// schema, not into the document: /optional/0 is the first element of the "optional" list. The
// unsupported keyword is the exception, reported at the root although it sits two properties deep.
TEST(Messages, SchemaFaults) {
  // Arguments follow the field order of Case. The outcome is fixed at 2 and the heading is added
  // here, so a row states only the pointer and the text.
  const auto fault = [](const char* name, const std::string& schema, const std::string& doc, const std::string& text) {
    return Case{name, schema, doc, faultReport(text), 2};
  };
  // Only the first fault is reported: with both enum and type malformed it is enum, although type
  // is written first. Mixed oneOf forms are a fault even for the document 1, so the form is
  // settled before the document's type matters. The switch variable is taken from the first
  // subschema; when the second uses u instead of t, the fault names t as missing there. Keywords
  // beside "properties" are checked only in the selected case, which is why that row's document
  // picks x.
  runTable({
      fault("root number", "5", "{}", "/: A schema must be defined by either an object or a boolean."),
      fault("root null", "null", "{}", "/: A schema must be defined by either an object or a boolean."),
      fault("root array", "[]", "{}", "/: A schema must be defined by either an object or a boolean."),
      fault("unsupported nested", R"({"properties": {"a": {"properties": {"b": {"pattern": "x"}}}}})",
            R"({"a": {"b": 1}})", "/: The keyword 'pattern' is not supported."),
      fault("optional string", R"({"optional": "a"})", "{}", "/optional: This keyword requires an array parameter."),
      fault("optional element", R"({"optional": [1]})", "{}", "/optional/0: This keyword requires a string parameter."),
      fault("exclusive flag", R"({"minimum": 0, "exclusiveMinimum": 5})", "1",
            "/exclusiveMinimum: This keyword requires a boolean parameter."),
      fault("type boolean", R"({"type": "boolean"})", "true", "/type: The provided type is invalid."),
      fault("type list", R"({"type": ["number", "null"]})", "1", "/type: This keyword requires a string parameter."),
      fault("const number", R"({"const": 1})", "1", "/const: This keyword requires a string parameter."),
      fault("enum not array", R"({"enum": "a"})", "1", "/enum: This keyword requires an array parameter."),
      fault("enum element", R"({"enum": ["a", 1]})", "1", "/enum/1: This keyword requires a string parameter."),
      fault("enum before type", R"({"type": 5, "enum": 5})", "1", "/enum: This keyword requires an array parameter."),
      fault("minimum text", R"({"minimum": "0"})", "1", "/minimum: This keyword requires a number parameter."),
      fault("properties array", R"({"properties": []})", "1",
            "/properties: This keyword requires an object parameter."),
      fault("property schema", R"({"properties": {"a": 1}})", R"({"a": 1})",
            "/properties/a: A schema must be defined by either an object or a boolean."),
      fault("required element", R"({"required": ["n", 1]})", "{}",
            "/required/1: This keyword requires a string parameter."),
      fault("items schema", R"({"items": "x"})", "[1]",
            "/items: A schema must be defined by either an object or a boolean."),
      fault("description", R"({"description": 5})", "1", "/description: This keyword requires a string parameter."),
      fault("default bool", R"({"default": true})", "1",
            "/default: Only string and numeric default values are supported."),
      fault("default object", R"({"default": {}})", "1",
            "/default: Only string and numeric default values are supported."),
      fault("format", R"({"format": "URI"})", "1", "/format: Only the 'uri' format is currently supported."),
      fault("format number", R"({"format": 7})", "1", "/format: This keyword requires a string parameter."),
      fault("oneOf object", R"({"oneOf": {}})", "{}", "/oneOf: This keyword requires an array parameter."),
      fault("oneOf mixed",
            R"({"oneOf": [{"required": ["a"]}, {"required": ["b"]}, {"properties": {"t": {"const": "x"}}}]})", "1",
            "/oneOf: The 'properties' keyword must be present in either all or none of the subschemas."),
      fault("exclusive no required", R"({"oneOf": [{"required": ["a"]}, {}]})", "{}",
            "/oneOf/1/required: This item is required."),
      fault("exclusive two names", R"({"oneOf": [{"required": ["a", "b"]}]})", "{}",
            "/oneOf/0/required: Only single items are supported."),
      fault("exclusive required object", R"({"oneOf": [{"required": {"a": 1}}]})", "{}",
            "/oneOf/0/required: This keyword requires an array parameter."),
      fault("exclusive element", R"({"oneOf": [{"required": [1]}]})", "{}",
            "/oneOf/0/required/0: This keyword requires a string parameter."),
      fault("switch duplicates",
            R"({"oneOf": [{"properties": {"t": {"const": "x"}}}, {"properties": {"t": {"const": "x"}}}]})", "{}",
            "/oneOf: The cases must be distinct."),
      fault("switch other variable",
            R"({"oneOf": [{"properties": {"t": {"const": "x"}}}, {"properties": {"u": {"const": "y"}}}]})",
            R"({"t": "x"})", "/oneOf/1/properties/t: This item is required."),
      fault("switch two variables", R"({"oneOf": [{"properties": {"t": {"const": "x"}, "u": {}}}]})", "{}",
            "/oneOf/0/properties: Only single items are supported."),
      fault("switch variable schema", R"({"oneOf": [{"properties": {"t": []}}]})", "{}",
            "/oneOf/0/properties/t: This keyword requires an object parameter."),
      fault("switch no const", R"({"oneOf": [{"properties": {"t": {"enum": ["x"]}}}]})", "{}",
            "/oneOf/0/properties/t/const: This item is required."),
      fault("switch const number", R"({"oneOf": [{"properties": {"t": {"const": 1}}}]})", "{}",
            "/oneOf/0/properties/t/const: This keyword requires a string parameter."),
      fault("switch selected keyword", R"({"oneOf": [{"properties": {"t": {"const": "x"}}, "type": "object"}]})",
            R"({"t": "x"})",
            "/oneOf/0/type: Only the keywords 'properties', 'required' and 'oneOf' are supported here."),
  });
  // faults in parts that the walk does not reach stay unnoticed
  runTable({
      {"unselected case", R"({"oneOf": [{"properties": {"t": {"const": "x"}}, "type": "object"},
                                         {"properties": {"t": {"const": "y"}}}]})",
       R"({"t": "y"})", "", 0},
      {"undeclared member's schema", R"({"properties": {"a": {"pattern": "x"}}})", "{}", "", 0},
      {"exclusive on non-object", R"({"oneOf": [{"required": ["a", "b"]}]})", "1", "", 0},
  });
}

// Guards against printing partial results: a report cut short by a fault would look like a
// complete list of findings.
TEST(Messages, FaultDropsCollectedFindings) {
  // the missing /x is collected before "type" fails, and is not printed
  const auto r = validateTexts(R"({})", R"({"required": ["x"], "type": "boolean"})");
  // Compared with schemaFault and not faultReport, because the raw output still has its final end
  // of line.
  EXPECT_EQ(r.out, schemaFault("/type: The provided type is invalid."));
  // The outcome equals that of an invalid document, so the number alone does not tell the two
  // apart; only the heading in the output does.
  EXPECT_EQ(r.outcome, 2);
}
