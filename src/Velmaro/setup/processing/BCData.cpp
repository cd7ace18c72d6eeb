// Boundary definitions: accepted items, their codes and nodestrings, data rows and constants.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "api/BoundaryRows.h"
#include "api/Codes.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

const std::string FRICTION = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/FRICTION";

namespace Hyd = model::hydbc;
namespace Mor = model::morbc;
namespace Mod = model::modification;
namespace HydRow = model::hydrow;
namespace MorRow = model::morrow;

// The errors of one boundary item, in report order; `taken` holds the family's nodestrings.
std::vector<std::string> boundaryErrors(BoundaryParser& parser, const std::string& className,
                                        const std::vector<std::string>& taken) {
  // Errors are gathered rather than returned one at a time, so a single report shows everything
  // wrong with the item.
  std::vector<std::string> errors;
  const std::string string = parser.getStringTag("string_name", "");
  const std::string downstream = parser.getStringTag("string_name_downstream", "");
  const std::string type = parser.getStringTag("type", "");
  if (string.empty()) errors.push_back("mandatory tag <string_name> not defined");
  if (type.empty()) errors.push_back("mandatory tag <type> not defined");
  // An empty name cannot also count as a duplicate, because the caller never puts empty names into
  // `taken`.
  if (isListed(taken, string)) errors.push_back("multiple BC defined on ns <" + string + ">");
  if (!parser.isValidType(type)) errors.push_back("non valid boundary type <" + type + ">");
  if (className == "LINKED") {
    if (downstream.empty())
      errors.push_back("missing tag <string_name_downstream>");
    else if (isListed(taken, downstream))
      errors.push_back("multiple BC defined on ns <" + downstream + ">");
  }
  // Asked last and only of an otherwise clean item, so this general message never hides or repeats
  // a specific one.
  if (errors.empty() && parser.getIdentifier() < 0) errors.push_back("non valid combination of tags");
  return errors;
}

// Composes the data row of one boundary by its code.
void composeBoundary(int code, DataComposer& c, const std::vector<std::string>& files) {
  // Read positions count the row's entries from 0: here the elevation, poleni_factor and dummy.
  // Their order is therefore part of the contract with the modification, which is itself entry 3.
  const auto weirConstant = [&] {
    c.addConstantOrSeries("weir_elevation", "weir_elevation_file", files, SERIES_KEY_TIME);
    c.addOptionalConstant("poleni_factor", 0.75);
    c.addOptionalConstant("dummy", 0.0);
    c.at(HydRow::WEIR).addModification(Mod::WEIR, {0, 1, 2});
  };
  // Keeps the shape of weirConstant, three values and then the modification, with poleni_b in the
  // place of dummy. That is why both can use the same slot and the same read positions.
  const auto weirDynamic = [&] {
    c.addConstantOrSeries("weir_elevation", "weir_elevation_file", files, SERIES_KEY_TIME);
    c.addOptionalConstant("poleni_a", 0.611);
    c.addOptionalConstant("poleni_b", 0.075);
    c.at(HydRow::WEIR).addModification(Mod::WEIR, {0, 1, 2});
  };
  // The series is keyed by mean water surface instead of time. It is entry 0, which the
  // modification in entry 1 reads.
  const auto hqRelation = [&] {
    c.addSeries("hqrelation_file", files, SERIES_KEY_HQ);
    c.at(HydRow::PER_DEPTH).addModification(Mod::PER_WETTED_AREA, {0});
  };
  const auto sedimentograph = [&](int type) {
    c.addConstantOrSeries("sediment_discharge", "sediment_discharge_file", files, SERIES_KEY_TIME);
    c.at(MorRow::SEDIMENT_INFLOW).addModification(type, {0});
  };
  const auto transportCapacity = [&](int type) {
    c.at(MorRow::CAPACITY_FACTOR).addConstant("boundary_factor");
    c.at(MorRow::CAPACITY).addModification(type, {0});
  };
  // The code is the one processBC_INFO stored. For a LINKED item that is the parser's identifier
  // plus 1, which is why the linked cases are the _OUT codes.
  switch (code) {
    case Hyd::UNIFORM_IN:
    case Hyd::FROUDE_IN:
      c.addConstantOrSeries("discharge", "discharge_file", files, SERIES_KEY_TIME);
      // Both types differ only in entry 1. The discharge stays entry 0, so the modification below
      // reads it through {0} in either case.
      if (code == Hyd::UNIFORM_IN)
        c.at(HydRow::SLOPE_IN).addConstant("slope");
      else
        c.at(HydRow::FROUDE).addConstant("froude_number");
      c.at(HydRow::UNIT_DISCHARGE).addModification(Mod::PER_LENGTH, {0});
      break;
    case Hyd::UNIFORM_OUT:
      c.at(HydRow::SLOPE_OUT).addConstant("slope");
      break;
    case Hyd::WEIR_OUT_CONSTANT:
      weirConstant();
      break;
    case Hyd::WEIR_OUT_DYNAMIC:
      weirDynamic();
      break;
    case Hyd::HQRELATION_OUT:
    case Hyd::HQRELATION_INTERNAL:
      hqRelation();
      break;
    // These types take no values, so their row holds nothing but the closing -1 written by stop().
    case Hyd::ZERO_GRADIENT_OUT:
    case Hyd::WALL_INTERNAL:
      break;
    case Hyd::ZHYDROGRAPH:
      c.at(HydRow::LEVEL).addConstantOrSeries("wse", "wse_file", files, SERIES_KEY_TIME);
      c.at(HydRow::INFLOW_ALLOWED).addBoolean("inflowPossible");
      break;
    case Hyd::DYNAMIC_WALL_INTERNAL:
      // Without a collapse_time the switch gets 1e12, a time far beyond the usual length of a run.
      c.addOptionalConstant("collapse_time", 1e12);
      c.at(HydRow::OPEN).addModification(Mod::TIME_SWITCH, {0});
      break;
    case Hyd::WEIR_LINKED_CONSTANT_OUT:
      weirConstant();
      // Has to follow weirConstant(), whose four entries fill slots 0 to 3, so this one becomes
      // entry 4.
      c.at(HydRow::WEIR_DEPTH).addModification(Mod::AREA_PER_LENGTH_SECOND);
      break;
    case Hyd::WEIR_LINKED_DYNAMIC_OUT:
      weirDynamic();
      c.at(HydRow::WEIR_DEPTH).addModification(Mod::AREA_PER_LENGTH_SECOND);
      break;
    case Hyd::HQRELATION_LINKED_OUT:
      hqRelation();
      c.at(HydRow::UNIT_DISCHARGE).addModification(Mod::PER_LENGTH_SECOND, {0});
      break;
    case Hyd::TWO_WAY_HQRELATION_LINKED_OUT:
      // The longest composition: two series of 3 values, three constants of 2, two modifications
      // of 7 and the closing -1 make 6 + 6 + 14 + 1 = 27. The switch reads entries 0 to 4, so the
      // order of these five adds matters.
      c.addSeries("hqrelation_file", files, SERIES_KEY_HQ);
      c.addSeries("hqrelation2_file", files, SERIES_KEY_HQ);
      c.addConstant("wse_up");
      c.addConstant("time_lag");
      c.addConstant("wse_down");
      c.at(HydRow::TWO_WAY).addModification(Mod::TWO_STATE_SWITCH, {0, 1, 2, 3, 4});
      c.at(HydRow::TWO_WAY_FACTOR).addModification(Mod::AREA_PER_LENGTH_SECOND);
      break;
    case Hyd::ZHYDROGRAPH_LINKED_OUT:
      c.at(HydRow::LEVEL).addConstantOrSeries("wse_up", "wse_up_file", files, SERIES_KEY_TIME);
      c.addModification(Mod::DISCHARGE_PER_LENGTH_SECOND, {0});
      break;
    case Mor::EQUILIBRIUM_IN:
    case Mor::EQUILIBRIUM_OUT:
      c.at(MorRow::REFERENCE_BED).addConstant("reference_bed_elevation");
      break;
    case Mor::SEDIMENTOGRAPH:
      sedimentograph(Mod::SEDIMENT_PER_LENGTH);
      break;
    case Mor::SEDIMENTOGRAPH_WAREA:
      sedimentograph(Mod::SEDIMENT_PER_WETTED_AREA);
      break;
    case Mor::SEDIMENTOGRAPH_CONVEYANCE:
      sedimentograph(Mod::PER_CONVEYANCE);
      break;
    case Mor::TRANSPORT_CAPACITY:
      transportCapacity(Mod::CAPACITY_PER_LENGTH);
      break;
    case Mor::TRANSPORT_CAPACITY_WAREA:
      transportCapacity(Mod::CAPACITY_PER_WETTED_AREA);
      break;
    case Mor::TRANSPORT_CAPACITY_CONVEYANCE:
      transportCapacity(Mod::CAPACITY_PER_CONVEYANCE);
      break;
    // A type that the parser accepts but that has no case here passes the checks of
    // processBC_NAMES and ends the run only when its row is composed.
    default:
      std::cerr << " -> no implementation of boundary type <" << code << ">" << std::endl;
      throw BaseException();
  }
}

}  // namespace

// Checks the boundary items of every family and class, then, when `write` is set, stores their
// keys. The other boundary contents rebuild their parsers from these keys, so the order found here
// fixes the boundary index b everywhere.
void processBC_NAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                     bool const& write) {
  std::vector<std::string> keys;
  std::vector<std::string> referenced;
  for (const auto& root : BoundaryParser::ROOT) {
    // Starts afresh for each family: a nodestring may carry one boundary per family, but not two
    // of the same family, even in different classes. `referenced` spans all families, since it
    // only serves the existence check at the end.
    std::vector<std::string> taken;
    for (const auto& c : BoundaryParser::CLASSLIST) {
      const std::string path = root.second + c;
      const int n = reader->getOptionalArrayLength(path);
      for (int i = 0; i < n; ++i) {
        std::vector<std::string> errors;
        std::string key;
        const std::string name = reader->getOptionalStringFromArray(path, i, "name", "");
        BoundaryParser parser(reader);
        // Without a name no key can be built, so the parser is never initialised and the report
        // goes out with an empty key.
        if (name.empty()) {
          errors.push_back("mandatory tag <name> not defined");
        } else {
          key = DataParser::FAMILY.at(root.first) + "/" + reader->createPathWithinArray(c, i, name);
          // Must come before boundaryErrors, which reads the tags of the item this key selects.
          parser.init(key);
          errors = boundaryErrors(parser, c, taken);
        }
        // The first faulty item ends the whole pass. Nothing has been stored by then, as keys
        // reach the content only after all items have passed.
        if (!errors.empty()) {
          reportInvalidItem("non-valid boundary definition:", key, errors);
          valid = false;
          return;
        }
        keys.push_back(key);
        // The downstream nodestring is taken whenever an item names one, whatever its class.
        for (const auto& tag : {"string_name", "string_name_downstream"}) {
          // Names are registered only after the item has passed its checks, otherwise it would
          // collide with itself.
          const std::string ns = parser.getStringTag(tag, "");
          if (ns.empty()) continue;
          if (!isListed(referenced, ns)) referenced.push_back(ns);
          taken.push_back(ns);
        }
      }
    }
  }
  if (!write) return;
  const std::vector<std::string> names = *content->getParent(ContentID::NODESTRG_NAMES)->getVectorOfStrings();
  // The mesh's nodestrings are consulted only when writing, so a pass without `write` does not
  // notice an unknown name. An unknown name stops the run before anything is allocated.
  for (const auto& ns : referenced) TORREX_CHECK(isListed(names, ns), "nodestring <", ns, "> not defined");
  content->allocate(static_cast<unsigned int>(keys.size()));
  for (unsigned int b = 0; b < keys.size(); ++b) {
    content->setStringInVector(b, keys[b]);
    std::cout << " -> found a boundary condition: " << keys[b] << std::endl;
  }
}

// Stores three integers per boundary: the code, the position of its nodestring in NODESTRG_NAMES
// and that of the downstream nodestring. Needs BC_NAMES to be filled, whose order it keeps.
void processBC_INFO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::BC_NAMES);
  const std::vector<std::string> names = *content->getParent(ContentID::NODESTRG_NAMES)->getVectorOfStrings();
  content->allocate(keys->getLength());
  for (unsigned int b = 0; b < keys->getLength(); ++b) {
    const std::string key = keys->getStringOfVector(b);
    BoundaryParser parser(reader, key);
    const int code = parser.getIdentifier();
    // These types derive the flow state from the bed friction.
    if (code == Hyd::UNIFORM_IN || code == Hyd::UNIFORM_OUT || code == Mor::SEDIMENTOGRAPH_CONVEYANCE ||
        code == Mor::TRANSPORT_CAPACITY_CONVEYANCE)
      TORREX_CHECK(reader->checkPaths({FRICTION}), "Boundary type of <", key, "> requires friction to be activated.");
    const int upstream = positionOf(names, parser.getStringTag("string_name", ""));
    content->setIntInArray(b, 0, code);
    content->setIntInArray(b, 1, upstream);
    // A linked boundary has a second nodestring, and its code is raised by one over the value
    // stored above: an identifier of 14, say, is stored as 15. The friction check has already used
    // the unraised code.
    if (parser.getClass() == "LINKED") {
      content->setIntInArray(b, 2, positionOf(names, parser.getStringTag("string_name_downstream", "")));
      content->setIntInArray(b, 0, code + 1);
    } else {
      // An unlinked boundary repeats its own nodestring, so the third value is a position for
      // every class.
      content->setIntInArray(b, 2, upstream);
    }
  }
}

// Fills one data row per boundary from its tags. BC_NAMES supplies the items and BC_INFO their
// codes, so both must be complete first.
void processBC_DATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::BC_NAMES);
  api::IContent* info = content->getParent(ContentID::BC_INFO);
  // Series entries hold an index into this list rather than a file name, so its order must match
  // that of the stored series.
  const std::vector<std::string> files = seriesFileList(content);
  content->allocate(keys->getLength());
  for (unsigned int b = 0; b < keys->getLength(); ++b) {
    BoundaryParser parser(reader, keys->getStringOfVector(b));
    DataComposer composer(reader, &parser);
    // The content's own row size is handed over as the limit, in place of the composer's default
    // of 50.
    composer.start(content->getRowOfDoubles(b), content->getSize());
    // Takes the stored code, not parser.getIdentifier(), which would lack the increment of linked
    // items and miss their cases.
    composeBoundary(info->getIntOfArray(b, 0), composer, files);
    composer.stop();
  }
}

// The count is the number of rows in BC_DATA, hence one per boundary, and requires that content to
// be allocated already.
void processNEDGEDATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  storeCount(content, reader,
             "Total number of boundary data: ", static_cast<int>(content->getParent(ContentID::BC_DATA)->getLength()),
             write);
}

// Built from NEDGEDATA and BC_DATA alone, without going back to the command file, so both have to
// be ready before it.
void processEDGE_DATA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  constantValueTable(content, ContentID::NEDGEDATA, ContentID::BC_DATA, write);
}

}  // namespace setup
