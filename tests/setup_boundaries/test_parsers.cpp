// Section parsers: item keys, families, classes and the type codes of boundaries and sources.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Kessil/setup/parser/DataParser.h"
#include "dataio/Factory.h"

namespace {

using setup::BoundaryParser;
using setup::DataParser;
using setup::SourceParser;

// The factory returns a raw pointer, which the unique_ptr takes over at once. Parsers receive only
// reader.get(), so each test declares the reader first and it outlives the parser.
std::unique_ptr<api::ICommandFileReader> readerOf(const std::string& json) {
  return std::unique_ptr<api::ICommandFileReader>(dataio::Factory::createCommandFileReader(json));
}

// A command file with `item` as element `index` of the array at VELMARO_2D/<block>.
std::string commandFile(const std::string& block, int index, const std::string& item) {
  // Empty objects fill the places before `index`, so a parser that looks at a wrong element finds
  // no "type" there.
  std::string array;
  for (int i = 0; i < index; ++i) array += "{},";
  array += item;
  std::string json = "{\"SETUP\":{\"DOMAIN\":{\"VELMARO_2D\":";
  std::string tail;
  std::size_t from = 0;
  // The npos check follows the append, so the last segment, which has no slash behind it, is
  // written too. MORPHOLOGY/SOURCE with index 2 gives {"MORPHOLOGY":{"SOURCE":[{},{},item]}} below
  // VELMARO_2D.
  for (std::size_t at = block.find('/');; at = block.find('/', from)) {
    json += "{\"" + block.substr(from, at - from) + "\":";
    tail += "}";
    if (at == std::string::npos) break;
    from = at + 1;
  }
  // The tail holds one brace per block segment; the last three close the objects opened by the
  // fixed prefix.
  return json + "[" + array + "]" + tail + "}}}";
}

}  // namespace

TEST(BoundaryParser, CodesFromClassAndType) {
  struct Case {
    std::string block, key, item;
    int identifier;
  };
  // A code needs a type that fits both family and class: zhydrograph is 114 under STANDARD but -1
  // under LINKED, and wall_internal is 220 under INTERNAL but -1 under STANDARD. Matching is
  // case-sensitive, and a missing type also gives -1. The last row puts a slash and brackets into
  // the item's name, which must not disturb the index or the class.
  const Case cases[] = {
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[0]/inflow", R"({"type": "uniform_in"})", 100},
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[1]/z", R"({"type": "zhydrograph"})", 114},
      {"HYDRAULICS/BOUNDARY/LINKED", "hydraulics/LINKED[1]/weir", R"({"type": "zhydrograph_linked"})", 330},
      {"HYDRAULICS/BOUNDARY/LINKED", "hydraulics/LINKED[0]/two", R"({"type": "2way_hqrelation_linked"})", 328},
      {"HYDRAULICS/BOUNDARY/LINKED", "hydraulics/LINKED[0]/z", R"({"type": "zhydrograph"})", -1},
      {"HYDRAULICS/BOUNDARY/INTERNAL", "hydraulics/INTERNAL[0]/x", R"({"type": "uniform_in"})", -1},
      {"HYDRAULICS/BOUNDARY/INTERNAL", "hydraulics/INTERNAL[0]/x", R"({"type": "wall_internal"})", 220},
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[0]/w", R"({"type": "wall_internal"})", -1},
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[0]/u", R"({"type": "Uniform_in"})", -1},
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[0]/none", R"({"name": "none"})", -1},
      {"MORPHOLOGY/BEDLOAD/BOUNDARY/STANDARD", "morphology/STANDARD[3]/out",
       R"({"type": "transport_capacity_conveyance"})", 414},
      {"MORPHOLOGY/BEDLOAD/BOUNDARY/INTERNAL", "morphology/INTERNAL[0]/out", R"({"type": "equilibrium_in"})", -1},
      {"HYDRAULICS/BOUNDARY/STANDARD", "hydraulics/STANDARD[2]/a/b[x]", R"({"type": "froude_in"})", 102},
  };
  for (const Case& c : cases) {
    // The first '[' opens the index and stoi stops at ']', so "hydraulics/STANDARD[2]/a/b[x]"
    // yields 2 whatever the name contains.
    const int index = std::stoi(c.key.substr(c.key.find('[') + 1));
    auto reader = readerOf(commandFile(c.block, index, c.item));
    BoundaryParser parser(reader.get(), c.key);
    EXPECT_EQ(parser.getIdentifier(), c.identifier) << c.key << " " << c.item;
    EXPECT_EQ(parser.getIndex(), index) << c.key;
    EXPECT_EQ(parser.getNameID(), c.key);
    // A boundary path ends without a slash, unlike the path of a SourceParser.
    EXPECT_EQ(parser.getPath(), "SETUP/DOMAIN/VELMARO_2D/" + c.block) << c.key;
  }
}

TEST(BoundaryParser, FamilyClassAndTags) {
  auto reader = readerOf(
      commandFile("HYDRAULICS/BOUNDARY/STANDARD", 0, R"({"type": "uniform_in", "slope": 0.001, "string_name": "A"})"));
  BoundaryParser parser(reader.get(), "hydraulics/STANDARD[0]/inflow");
  EXPECT_EQ(parser.getFamily(), DataParser::HYDRAULICS);
  EXPECT_EQ(parser.getClass(), "STANDARD");
  EXPECT_EQ(parser.getRoot(), "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/BOUNDARY/");
  EXPECT_EQ(parser.getStringTag("string_name", ""), "A");
  // The default of -1.0 differs from the stored 0.001, so this shows a value read from the file;
  // the absent "discharge" below falls back to the default.
  EXPECT_EQ(parser.getNumericTag("slope", -1.0), 0.001);
  EXPECT_EQ(parser.getNumericTag("discharge", -1.0), -1.0);
  // Validity is judged by family alone: a linked type passes although this parser's class is
  // STANDARD, while a morphological type fails. Only getIdentifier also weighs the class.
  EXPECT_TRUE(parser.isValidType("hqrelation_linked"));
  EXPECT_FALSE(parser.isValidType("equilibrium_in"));
}

TEST(SourceParser, CodesFromTypeAndSink) {
  struct Case {
    std::string block, key, item;
    int identifier;
  };
  // In these rows the code is a base for family and type plus an offset for the sink. Bases are 10
  // for hydraulic total, 20 for hydraulic distributed and 30 for morphological total; offsets are
  // 0 for exact, 1 for available and 2 for infinity. A hydraulic distributed source with
  // "available" is thus 20 + 1 = 21.
  const Case cases[] = {
      {"HYDRAULICS/SOURCE", "hydraulics/[0]/rain", R"({"type": "distributed", "sink": "available"})", 21},
      {"HYDRAULICS/SOURCE", "hydraulics/[0]/q", R"({"type": "total", "sink": "infinity"})", 12},
      {"MORPHOLOGY/SOURCE", "morphology/[0]/dump", R"({"type": "total", "sink": "infinity"})", 32},
      {"MORPHOLOGY/SOURCE", "morphology/[0]/dump", R"({"type": "distributed", "sink": "exact"})", -1},
      // Without "sink" the schema's default "exact" holds.
      {"HYDRAULICS/SOURCE", "hydraulics/[0]/q", R"({"type": "total"})", 10},
      {"HYDRAULICS/SOURCE", "hydraulics/[0]/q", R"({"type": "total", "sink": "never"})", -1},
      {"HYDRAULICS/SOURCE", "hydraulics/[0]/q", R"({"sink": "exact"})", -1},
  };
  for (const Case& c : cases) {
    auto reader = readerOf(commandFile(c.block, 0, c.item));
    SourceParser parser(reader.get(), c.key);
    EXPECT_EQ(parser.getIdentifier(), c.identifier) << c.key << " " << c.item;
    EXPECT_EQ(parser.getPath(), "SETUP/DOMAIN/VELMARO_2D/" + c.block + "/");
  }
  // These static overloads work from the code alone, without a reader; 21 and 30 lie on either
  // side of the change of family.
  EXPECT_EQ(SourceParser::getFamily(21), DataParser::HYDRAULICS);
  EXPECT_EQ(SourceParser::getFamily(30), DataParser::MORPHOLOGY);
  EXPECT_FALSE(SourceParser::isMorphology(12));
  EXPECT_TRUE(SourceParser::isMorphology(31));
}

TEST(SourceParser, IndexFromKey) {
  // Index 2 puts two empty elements before the source, so the code 30 + 1 = 31 comes out only if
  // the index from the key selects the element.
  auto reader = readerOf(commandFile("MORPHOLOGY/SOURCE", 2, R"({"type": "total", "sink": "available"})"));
  SourceParser parser(reader.get(), "morphology/[2]/dump");
  EXPECT_EQ(parser.getIndex(), 2);
  EXPECT_EQ(parser.getFamily(), DataParser::MORPHOLOGY);
  EXPECT_EQ(parser.getIdentifier(), 31);
}
