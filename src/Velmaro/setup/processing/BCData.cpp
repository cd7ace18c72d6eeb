// Boundary definitions: accepted items, their codes and nodestrings, data rows and constants.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

const std::string FRICTION = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/FRICTION";

// The errors of one boundary item, in report order; `taken` holds the family's nodestrings.
std::vector<std::string> boundaryErrors(BoundaryParser& parser, const std::string& className,
                                        const std::vector<std::string>& taken) {
  std::vector<std::string> errors;
  const std::string string = parser.getStringTag("string_name", "");
  const std::string downstream = parser.getStringTag("string_name_downstream", "");
  const std::string type = parser.getStringTag("type", "");
  if (string.empty()) errors.push_back("mandatory tag <string_name> not defined");
  if (type.empty()) errors.push_back("mandatory tag <type> not defined");
  if (isListed(taken, string)) errors.push_back("multiple BC defined on ns <" + string + ">");
  if (!parser.isValidType(type)) errors.push_back("non valid boundary type <" + type + ">");
  if (className == "LINKED") {
    if (downstream.empty())
      errors.push_back("missing tag <string_name_downstream>");
    else if (isListed(taken, downstream))
      errors.push_back("multiple BC defined on ns <" + downstream + ">");
  }
  if (errors.empty() && parser.getIdentifier() < 0) errors.push_back("non valid combination of tags");
  return errors;
}

// Composes the data row of one boundary by its code.
void composeBoundary(int code, DataComposer& c, const std::vector<std::string>& files) {
  const auto weirConstant = [&] {
    c.addConstantOrSeries("weir_elevation", "weir_elevation_file", files, SERIES_KEY_TIME);
    c.addOptionalConstant("poleni_factor", 0.75);
    c.addOptionalConstant("dummy", 0.0);
    c.addModification(3, {0, 1, 2});
  };
  const auto weirDynamic = [&] {
    c.addConstantOrSeries("weir_elevation", "weir_elevation_file", files, SERIES_KEY_TIME);
    c.addOptionalConstant("poleni_a", 0.611);
    c.addOptionalConstant("poleni_b", 0.075);
    c.addModification(3, {0, 1, 2});
  };
  const auto hqRelation = [&] {
    c.addSeries("hqrelation_file", files, SERIES_KEY_HQ);
    c.addModification(4, {0});
  };
  const auto sedimentograph = [&](int type) {
    c.addConstantOrSeries("sediment_discharge", "sediment_discharge_file", files, SERIES_KEY_TIME);
    c.addModification(type, {0});
  };
  const auto transportCapacity = [&](int type) {
    c.addConstant("boundary_factor");
    c.addModification(type, {0});
  };
  switch (code) {
    case 100:  // uniform_in
    case 102:  // froude_in
      c.addConstantOrSeries("discharge", "discharge_file", files, SERIES_KEY_TIME);
      c.addConstant(code == 100 ? "slope" : "froude_number");
      c.addModification(1, {0});
      break;
    case 104:  // uniform_out
      c.addConstant("slope");
      break;
    case 106:  // weir_out_constant
      weirConstant();
      break;
    case 108:  // weir_out_dynamic
      weirDynamic();
      break;
    case 110:  // hqrelation_out
    case 216:  // hqrelation_internal
      hqRelation();
      break;
    case 112:  // zero_gradient_out
    case 220:  // wall_internal
      break;
    case 114:  // zhydrograph
      c.addConstantOrSeries("wse", "wse_file", files, SERIES_KEY_TIME);
      c.addBoolean("inflowPossible");
      break;
    case 218:  // dynamic_wall_internal
      c.addOptionalConstant("collapse_time", 1e12);
      c.addModification(5, {0});
      break;
    case 323:  // weir_linked_constant
      weirConstant();
      c.addModification(9);
      break;
    case 325:  // weir_linked_dynamic
      weirDynamic();
      c.addModification(9);
      break;
    case 327:  // hqrelation_linked
      hqRelation();
      c.addModification(2, {0});
      break;
    case 329:  // 2way_hqrelation_linked
      c.addSeries("hqrelation_file", files, SERIES_KEY_HQ);
      c.addSeries("hqrelation2_file", files, SERIES_KEY_HQ);
      c.addConstant("wse_up");
      c.addConstant("time_lag");
      c.addConstant("wse_down");
      c.addModification(8, {0, 1, 2, 3, 4});
      c.addModification(9);
      break;
    case 331:  // zhydrograph_linked
      c.addConstantOrSeries("wse_up", "wse_up_file", files, SERIES_KEY_TIME);
      c.addModification(16, {0});
      break;
    case 400:  // equilibrium_in
    case 402:  // equilibrium_out
      c.addConstant("reference_bed_elevation");
      break;
    case 404:  // sedimentograph
    case 406:  // sedimentograph_warea
    case 408:  // sedimentograph_conveyance
      sedimentograph(10 + (code - 404) / 2);
      break;
    case 410:  // transport_capacity
    case 412:  // transport_capacity_warea
    case 414:  // transport_capacity_conveyance
      transportCapacity(13 + (code - 410) / 2);
      break;
    default:
      std::cerr << " -> no implementation of boundary type <" << code << ">" << std::endl;
      throw BaseException();
  }
}

}  // namespace

void processBC_NAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                     bool const& write) {
  std::vector<std::string> keys;
  std::vector<std::string> referenced;
  for (const auto& root : BoundaryParser::ROOT) {
    std::vector<std::string> taken;
    for (const auto& c : BoundaryParser::CLASSLIST) {
      const std::string path = root.second + c;
      const int n = reader->getOptionalArrayLength(path);
      for (int i = 0; i < n; ++i) {
        std::vector<std::string> errors;
        std::string key;
        const std::string name = reader->getOptionalStringFromArray(path, i, "name", "");
        BoundaryParser parser(reader);
        if (name.empty()) {
          errors.push_back("mandatory tag <name> not defined");
        } else {
          key = DataParser::FAMILY.at(root.first) + "/" + reader->createPathWithinArray(c, i, name);
          parser.init(key);
          errors = boundaryErrors(parser, c, taken);
        }
        if (!errors.empty()) {
          reportInvalidItem("non-valid boundary definition:", key, errors);
          valid = false;
          return;
        }
        keys.push_back(key);
        // The downstream nodestring is taken whenever an item names one, whatever its class.
        for (const auto& tag : {"string_name", "string_name_downstream"}) {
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
  for (const auto& ns : referenced) TORREX_CHECK(isListed(names, ns), "nodestring <", ns, "> not defined");
  content->allocate(static_cast<unsigned int>(keys.size()));
  for (unsigned int b = 0; b < keys.size(); ++b) {
    content->setStringInVector(b, keys[b]);
    std::cout << " -> found a boundary condition: " << keys[b] << std::endl;
  }
}

void processBC_INFO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                    bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::BC_NAMES);
  const std::vector<std::string> names = *content->getParent(ContentID::NODESTRG_NAMES)->getVectorOfStrings();
  content->allocate(keys->getLength());
  for (unsigned int b = 0; b < keys->getLength(); ++b) {
    const std::string key = keys->getStringOfVector(b);
    BoundaryParser parser(reader, key);
    const int code = parser.getIdentifier();
    // These types derive the flow state from the bed friction.
    if (code == 100 || code == 104 || code == 408 || code == 414)
      TORREX_CHECK(reader->checkPaths({FRICTION}), "Boundary type of <", key, "> requires friction to be activated.");
    const int upstream = positionOf(names, parser.getStringTag("string_name", ""));
    content->setIntInArray(b, 0, code);
    content->setIntInArray(b, 1, upstream);
    if (parser.getClass() == "LINKED") {
      content->setIntInArray(b, 2, positionOf(names, parser.getStringTag("string_name_downstream", "")));
      content->setIntInArray(b, 0, code + 1);
    } else {
      content->setIntInArray(b, 2, upstream);
    }
  }
}

void processBC_DATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                    bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::BC_NAMES);
  api::IContent* info = content->getParent(ContentID::BC_INFO);
  const std::vector<std::string> files = seriesFileList(content);
  content->allocate(keys->getLength());
  for (unsigned int b = 0; b < keys->getLength(); ++b) {
    BoundaryParser parser(reader, keys->getStringOfVector(b));
    DataComposer composer(reader, &parser);
    composer.start(content->getRowOfDoubles(b), content->getSize());
    composeBoundary(info->getIntOfArray(b, 0), composer, files);
    composer.stop();
  }
}

void processNEDGEDATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                      bool const& write) {
  if (!write) return;
  storeCount(content, reader, "Total number of boundary data: ",
             static_cast<int>(content->getParent(ContentID::BC_DATA)->getLength()), write);
}

void processEDGE_DATA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  constantValueTable(content, ContentID::NEDGEDATA, ContentID::BC_DATA, write);
}

}  // namespace setup
