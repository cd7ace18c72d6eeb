// Annotation kinds, messages, collections and the small helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jsv/AnnotationCollection.h"
#include "jsv/AnnotationTypeRange.h"
#include "jsv/Exceptions.h"
#include "jsv/JsonTypes.h"
#include "jsv/SchemaValidator.h"

using namespace jsv;
using nlohmann::json;

namespace {

// The text must be empty, meaning the whole document, or start with a slash; nlohmann throws a
// parse error for anything else.
json_pointer P(const std::string& text) { return json_pointer(text); }

std::string message(const Annotation& a) { return DefaultAnnotationToMessageConverter::toMessage(a); }

// Reduces a collection to pointer text and variant index, in iteration order, so one comparison
// checks order and kind together. The payload is dropped; tests that care about it read it with
// absl::get.
std::vector<std::pair<std::string, std::size_t>> entries(const AnnotationCollection& c) {
  std::vector<std::pair<std::string, std::size_t>> out;
  for (const auto& e : c) out.emplace_back(e.first.to_string(), e.second.index());
  return out;
}

// Runs the walk from the root of both document and schema. Several callers pass a freshly parsed
// temporary as the document, which is gone by the time they read the returned collection.
AnnotationCollection collect(const json& document, const json& schema) {
  AnnotationCollection c;
  BaseSchemaValidator(&document, &schema).check(P(""), P(""), &c);
  return c;
}

}  // namespace

// Pins the position of each alternative in the Annotation variant. Other tests compare against
// these bare numbers, and kinds at the same pointer sort by them, so moving an alternative changes
// both the expectations and the report order.
TEST(Annotations, KindNumbersAndSeverities) {
  const std::vector<std::pair<Annotation, std::size_t>> kinds = {
      {ConstConstraintViolation{"x"}, 0},
      {EnumConstraintViolation{}, 1},
      {ExclusiveItemViolation{}, 2},
      {ExtremumConstraintViolation<ExtremumType::Minimum>{0}, 3},
      {ExtremumConstraintViolation<ExtremumType::ExclusiveMinimum>{0}, 4},
      {ExtremumConstraintViolation<ExtremumType::Maximum>{0}, 5},
      {ExtremumConstraintViolation<ExtremumType::ExclusiveMaximum>{0}, 6},
      {IncorrectType{JsonTypeClass::Array}, 7},
      {MissingItem{}, 8},
      {MissingExclusiveItemsViolation{}, 9},
      {RequiredInViolation{"n", "/p"}, 10},
      {UnusedItem{}, 11},
      {InvalidItem{}, 12},
      {RequiredTypeAnnotation{JsonTypeClass::String}, 13},
      {EnumRequiredAnnotation{}, 14},
      {OptionalItemAnnotation{}, 15},
      {StringIsURIAnnotation{}, 16},
      {DescriptionAnnotation{"d"}, 17},
      {DefaultValueAnnotation{json(1)}, 18},
      {ValidAdditionalKeyAnnotation{"k"}, 19}};
  for (const auto& [a, kind] : kinds) {
    EXPECT_EQ(a.index(), kind);
    // The severities are not one clean split by number: 11 is the lone warning, 12 is an error
    // again, and infos start at 13.
    const AnnotationType expected =
        kind == 11 ? AnnotationType::Warning : (kind <= 12 ? AnnotationType::Error : AnnotationType::Info);
    EXPECT_EQ(annotationType(a), expected) << kind;
    // The two filters are complementary, so every annotation listed here passes exactly one of
    // them.
    EXPECT_EQ(IssueFilter::filter(a), expected != AnnotationType::Info);
    EXPECT_EQ(InfoFilter::filter(a), expected == AnnotationType::Info);
    // An empty text marks an annotation as not printable; the located and collection converters
    // then leave out its pointer and its line as well.
    if (expected == AnnotationType::Info) {
      EXPECT_EQ(message(a), "") << kind;
    }
  }
}

TEST(Annotations, MessageDetails) {
  // Bounds are printed with six decimals and no exponent, even when the bound is a whole number.
  EXPECT_EQ(message(ExtremumConstraintViolation<ExtremumType::Minimum>{0}),
            "Error: This value must be greater than or equal to 0.000000.");
  EXPECT_EQ(message(ExtremumConstraintViolation<ExtremumType::ExclusiveMaximum>{1.5}),
            "Error: This value must be less than 1.500000.");
  // A large bound is written out in full: 1e20 becomes a 1 followed by twenty zeros.
  EXPECT_EQ(message(ExtremumConstraintViolation<ExtremumType::Maximum>{1e20}),
            "Error: This value must be less than or equal to 100000000000000000000.000000.");
  // The converter keeps the order of the list it is given. The sorted options in validator reports
  // must therefore be sorted before the annotation is built.
  EXPECT_EQ(message(EnumConstraintViolation{StringList({"MPM", "GRASS_like"})}),
            "Error: This value must be equal to one of the following: 'MPM', 'GRASS_like'.");
  // With no options the colon and the list are both left out.
  EXPECT_EQ(message(EnumConstraintViolation{}), "Error: This value must be equal to one of the following.");
  EXPECT_EQ(message(IncorrectType{JsonTypeClass::Unknown}), "Error: This value must be of a different type.");
  // Only the first and the last name are printed, so 'b' disappears from a list of three.
  EXPECT_EQ(message(ExclusiveItemViolation{StringList({"a", "b", "c"})}),
            "Error: Only one of the following two items is allowed: 'a', 'c'.");
  EXPECT_EQ(message(MissingExclusiveItemsViolation{StringList({"h", "wse"})}),
            "Error: One of the following items must be provided: 'h', 'wse'.");
  EXPECT_EQ(message(MissingItem{}), "Error: This item is required but missing.");
  EXPECT_EQ(message(UnusedItem{}), "Warning: The value of this item will not be used.");
  // Quotes inside a value are not escaped.
  EXPECT_EQ(message(ConstConstraintViolation{"a'b"}), "Error: This value must be equal to 'a'b'.");

  using Located = DefaultLocatedAnnotationToMessageConverter;
  // The root pointer has empty text but is shown as a single slash, so that a message has
  // something before its colon.
  EXPECT_EQ(Located::toMessage({P(""), InvalidItem{}}), "/: Error: This item is invalid.");
  // Each appended token is escaped on its own: the tilde becomes ~0 and the slash inside a name
  // becomes ~1, which keeps it apart from a level separator.
  EXPECT_EQ(Located::toMessage({appendToPointer(P(""), "x~y", "a/b"), MissingItem{}}),
            "/x~0y/a~1b: Error: This item is required but missing.");
  EXPECT_EQ(Located::toMessage({P("/A"), DescriptionAnnotation{"d"}}), "");

  AnnotationCollection c;
  c.addAnnotation(P("/B"), DescriptionAnnotation{"d"});
  c.addAnnotation(P("/A"), MissingItem{});
  // The info at /B leaves no blank line behind.
  EXPECT_EQ(DefaultAnnotationCollectionToMessageConverter::toMessage(c),
            "/A: Error: This item is required but missing.");
  c.addAnnotation(P("/C"), UnusedItem{});
  // Lines are separated by an end of line, with none after the last one.
  EXPECT_EQ(DefaultAnnotationCollectionToMessageConverter::toMessage(c),
            "/A: Error: This item is required but missing.\n/C: Warning: The value of this item will not be used.");
}

// Entries are ordered by pointer text, then kind, then content, and equal entries are stored once.
// Twelve are added here and eleven remain, because MissingItem at /A comes twice.
TEST(Collections, OrderAndUniqueness) {
  AnnotationCollection c;
  c.addAnnotation(P("/A/C"), MissingItem{});
  // Pointers compare as plain text, not level by level. A dot sorts before a slash, so /A.B lands
  // between /A and its child /A/C.
  c.addAnnotation(P("/A.B"), MissingItem{});
  c.addAnnotation(P("/A"), UnusedItem{});
  c.addAnnotation(P("/A"), MissingItem{});
  c.addAnnotation(P("/A"), MissingItem{});
  c.addAnnotation(P("/A"), DescriptionAnnotation{"b"});
  c.addAnnotation(P("/A"), DescriptionAnnotation{"a"});
  c.addAnnotation(P(""), InvalidItem{});
  // Array indexes also compare as text, so /L/10 comes before /L/2.
  c.addAnnotation(P("/L/10"), InvalidItem{});
  c.addAnnotation(P("/L/2"), InvalidItem{});
  c.addAnnotation(P("/A"), RequiredInViolation{"b", "/x"});
  c.addAnnotation(P("/A"), RequiredInViolation{"a", "/y"});
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"", 12},   {"/A", 8},   {"/A", 10},  {"/A", 10},    {"/A", 11},  {"/A", 17},
      {"/A", 17}, {"/A.B", 8}, {"/A/C", 8}, {"/L/10", 12}, {"/L/2", 12}};
  EXPECT_EQ(entries(c), expected);
  auto it = c.begin();
  // Positions follow the expected list above: 2 is the first RequiredInViolation at /A, and three
  // further on, 5 is the first description.
  std::advance(it, 2);
  EXPECT_EQ(absl::get<RequiredInViolation>(it->second).pointer(), "/x");  // pointer text before name
  std::advance(it, 3);
  EXPECT_EQ(absl::get<DescriptionAnnotation>(it->second).description(), "a");
  EXPECT_EQ(numberOf(AnnotationType::Error, c), 8);
  EXPECT_EQ(numberOf(AnnotationType::Warning, c), 1);
  EXPECT_EQ(numberOf(AnnotationType::Info, c), 2);
  c.clear();
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c.size(), 0u);
  EXPECT_TRUE(c.begin() == c.end());
}

// The lookup relies on the collection's order: entries of one kind at one pointer lie next to each
// other, so a pair of iterators can describe them.
TEST(Collections, TypeRangeHoldsOneKindAtExactlyOnePointerInCollectionOrder) {
  AnnotationCollection c;
  c.addAnnotation(P(""), DescriptionAnnotation{"root"});
  c.addAnnotation(P("/a"), DescriptionAnnotation{"second"});
  c.addAnnotation(P("/a"), DescriptionAnnotation{"first"});
  c.addAnnotation(P("/a"), MissingItem{});
  c.addAnnotation(P("/a"), ValidAdditionalKeyAnnotation{"k"});
  c.addAnnotation(P("/a/b"), DescriptionAnnotation{"below"});
  // An exclamation mark sorts before a slash, so this entry falls between /a and /a/b. Matching by
  // text prefix would wrongly pick up both neighbours.
  c.addAnnotation(P("/a!"), DescriptionAnnotation{"beside, sorted before /a/b"});
  std::vector<std::string> found;
  for (const auto& e : annotationTypeRange<DescriptionAnnotation>(P("/a"), c))
    found.push_back(absl::get<DescriptionAnnotation>(e.second).description());
  EXPECT_EQ(found, (std::vector<std::string>{"first", "second"}));
  // The pointer argument is a temporary that ends with this statement, while the range is still
  // read on the next line. The range must not keep a reference to it.
  const auto missing = annotationTypeRange<MissingItem>(P("/a"), c);
  EXPECT_EQ(std::distance(missing.begin(), missing.end()), 1);
  // Three ways to find nothing: the kind is absent at a known pointer, the pointer is absent, and
  // the collection is empty. Each gives an empty range.
  EXPECT_TRUE(annotationTypeRange<DefaultValueAnnotation>(P("/a"), c).empty());
  EXPECT_TRUE(annotationTypeRange<DescriptionAnnotation>(P("/b"), c).empty());
  EXPECT_TRUE(annotationTypeRange<DescriptionAnnotation>(P("/a"), AnnotationCollection()).empty());
  // The empty root text sorts before every other pointer, so the range begins where the collection
  // does.
  EXPECT_EQ(annotationTypeRange<DescriptionAnnotation>(P(""), c).begin(), c.begin());
}

TEST(Collections, FilteredKeepsOnlyItsSeverities) {
  FilteredAnnotationCollection<IssueFilter> issues;
  FilteredAnnotationCollection<InfoFilter> infos;
  // Both sinks are filled through the base class pointer, the way code that knows only the
  // abstract collection would do it. The filter must therefore act in the virtual call.
  for (AbstractAnnotationCollection* sink :
       {static_cast<AbstractAnnotationCollection*>(&issues), static_cast<AbstractAnnotationCollection*>(&infos)}) {
    sink->addAnnotation(P("/a"), DescriptionAnnotation{"d"});
    sink->addAnnotation(P("/a"), OptionalItemAnnotation{});
  }
  EXPECT_TRUE(issues.empty());
  for (auto t : {AnnotationType::Error, AnnotationType::Warning, AnnotationType::Info})
    EXPECT_EQ(numberOf(t, issues), 0);
  EXPECT_EQ(infos.size(), 2u);
  issues.addAnnotation(P("/a"), UnusedItem{});
  EXPECT_EQ(numberOf(AnnotationType::Warning, issues), 1);
}

TEST(Helpers, TypesPointersAndExceptionTexts) {
  // Type names are matched with their exact letter case, and "boolean" has no class here; the
  // schema tests expect it to be rejected as an invalid type.
  EXPECT_EQ(classFromString("Number"), JsonTypeClass::Unknown);
  EXPECT_EQ(classFromString("boolean"), JsonTypeClass::Unknown);
  EXPECT_EQ(classFromString("array"), JsonTypeClass::Array);
  EXPECT_TRUE(isTypeInClass(JsonType::Integer, JsonTypeClass::Number));
  EXPECT_FALSE(isTypeInClass(JsonType::FloatingPoint, JsonTypeClass::Integer));
  // Unknown is a member of no class, not even of the one with the same name, so an unrecognised
  // value cannot pass a type check by accident.
  EXPECT_FALSE(isTypeInClass(JsonType::Unknown, JsonTypeClass::Unknown));
  // The type follows how nlohmann stores the number, not its value: 2.0 stays floating point
  // although it is whole.
  EXPECT_EQ(jsonType(json(2.0)), JsonType::FloatingPoint);
  EXPECT_EQ(jsonType(json(2u)), JsonType::Integer);
  EXPECT_EQ(jsonType(json(true)), JsonType::Unknown);
  EXPECT_EQ(toString(JsonType::FloatingPoint), "floating point number");
  EXPECT_EQ(toString(static_cast<JsonType>(9)), "unknown");
  EXPECT_EQ(toString(static_cast<JsonTypeClass>(0)), "unknown");
  // A string has no empty form here and yields null, while objects and arrays yield empty
  // containers.
  EXPECT_TRUE(generateEmpty(JsonTypeClass::String).is_null());
  EXPECT_EQ(generateEmpty(JsonTypeClass::Object), json::object());
  EXPECT_EQ(generateEmpty(JsonTypeClass::Array), json::array());
  EXPECT_EQ(InvalidTypeSchemaException::createMessage(JsonTypeClass::Object),
            "This keyword requires an object parameter.");
  EXPECT_EQ(InvalidTypeSchemaException::createMessage(JsonTypeClass::Number),
            "This keyword requires a number parameter.");
  EXPECT_EQ(InvalidTypeSchemaException::createMessage(JsonTypeClass::Integer),
            "This keyword requires an integer parameter.");
  EXPECT_STREQ(InvalidSchemaException(P(""), "m").what(), "/: m");
  EXPECT_STREQ(InvalidSchemaException(P("/a~1b"), "m").what(), "/a~1b: m");

  const json_pointer base = P("/a");
  // The tokens are given unescaped, and the result is a new pointer; base stays as it was.
  EXPECT_EQ(appendToPointer(base, "b/c", "~").to_string(), "/a/b~1c/~0");
  EXPECT_EQ(base.to_string(), "/a");
  json_pointer p = P("/a/b~1c");
  // Popping shortens p in place and returns the last token with its escapes undone.
  EXPECT_EQ(popFromPointer(p), "b/c");
  EXPECT_EQ(popFromPointer(p), "a");
  // Both tokens are gone, so p is the root now. The third pop must throw nlohmann's error 405 and
  // leave p empty.
  try {
    popFromPointer(p);
    FAIL() << "no exception";
  } catch (const json::out_of_range& e) {
    EXPECT_EQ(e.id, 405);
    EXPECT_NE(std::string(e.what()).find("JSON pointer has no parent"), std::string::npos);
  }
  EXPECT_TRUE(p.empty());
}

TEST(Infos, RecordedForEditingTools) {
  const json schema = json::parse(R"({
    "type": "object", "required": ["a"], "optional": ["o"],
    "properties": {
      "a": {"type": "number", "description": "the a", "default": 1.0e12, "format": "uri", "enum": ["y", "x"]},
      "o": {"default": 30},
      "r": {}
    }})");
  const auto c = collect(json::parse(R"({"a": 3})"), schema);
  // The absent members o and r are offered as keys at the root, while a is present and is not. The
  // value 3 breaks the enum, hence kind 1. The default of o is missing from the list because the
  // schema of an absent member is not walked.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"", 13}, {"", 19}, {"", 19}, {"/a", 1}, {"/a", 13}, {"/a", 14}, {"/a", 16}, {"/a", 17}, {"/a", 18}, {"/o", 15}};
  EXPECT_EQ(entries(c), expected);
  auto it = c.begin();
  EXPECT_EQ(absl::get<ValidAdditionalKeyAnnotation>((++it)->second).key(), "o");
  EXPECT_EQ(absl::get<ValidAdditionalKeyAnnotation>((++it)->second).key(), "r");
  // Steps from position 2 to 5, the enum options; three more lead to 8, the default value.
  std::advance(it, 3);
  EXPECT_EQ(absl::get<EnumRequiredAnnotation>(it->second).enumOptions(), StringList({"x", "y"}));
  std::advance(it, 3);
  const json& def = absl::get<DefaultValueAnnotation>(it->second).value();
  // A default written as 1.0e12 must stay a floating point number and not turn into an integer.
  EXPECT_TRUE(def.is_number_float());
  EXPECT_EQ(def.get<double>(), 1e12);

  // the same infos recorded again are stored once
  AnnotationCollection twice = c;
  const json doc = json::parse(R"({"a": 3})");
  BaseSchemaValidator(&doc, &schema).check(P(""), P(""), &twice);
  EXPECT_EQ(twice.size(), c.size());
}

TEST(Infos, SwitchAndReferenceOptions) {
  const json schema = json::parse(R"({"properties": {
      "defs": {"items": true},
      "x": {"requiredIn": {"itemProperty": "n", "$array_ref": "/defs"}},
      "s": {"oneOf": [{"properties": {"type": {"const": "dry"}}}, {"properties": {"type": {"const": "continue"}}},
                      {"properties": {"type": {"const": "region_defined"}}}]}},
      "optional": ["defs", "x", "s"]})");
  // Elements of defs that cannot supply a string are skipped: one holds the number 1 and another
  // is not an object. That leaves b, a and b.
  const auto c = collect(json::parse(R"({"defs": [{"n": "b"}, {"n": 1}, 5, {"n": "a"}, {"n": "b"}], "x": "b",
                                         "s": {"type": "dry"}})"),
                         schema);
  bool sawReference = false, sawCases = false;
  for (const auto& [pointer, a] : c) {
    if (pointer.to_string() == "/x" && a.index() == 14) {
      sawReference = true;
      // The options are sorted, but repeated names are kept.
      EXPECT_EQ(absl::get<EnumRequiredAnnotation>(a).enumOptions(), StringList({"a", "b", "b"}));
    }
    if (pointer.to_string() == "/s/type" && a.index() == 14) {
      sawCases = true;
      EXPECT_EQ(absl::get<EnumRequiredAnnotation>(a).enumOptions(), StringList({"continue", "dry", "region_defined"}));
    }
    EXPECT_NE(annotationType(a), AnnotationType::Error) << pointer.to_string();
  }
  // The checks inside the loop run only if a matching annotation turns up; these flags make the
  // test fail when none does.
  EXPECT_TRUE(sawReference);
  EXPECT_TRUE(sawCases);

  // a missing switch variable is reported with the key to add, at the switch pointer
  const auto missing = collect(json::parse(R"({"s": {"file": "f"}})"), schema);
  std::vector<std::pair<std::string, std::size_t>> atSwitch;
  for (const auto& e : entries(missing))
    if (e.first == "/s/type") atSwitch.push_back(e);
  // In order: the missing item, its type, the possible cases and the key to add. The key is stored
  // at the switch pointer itself, whereas for ordinary properties it is stored at the parent
  // object.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"/s/type", 8}, {"/s/type", 13}, {"/s/type", 14}, {"/s/type", 19}};
  EXPECT_EQ(atSwitch, expected);
}
