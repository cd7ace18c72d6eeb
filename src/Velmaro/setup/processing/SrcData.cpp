// Source definitions: accepted items, their codes and regions, data rows and constants.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Kessil/setup/parser/DataParser.h"
#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/DataRows.h"
#include "api/Codes.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

// The errors of one source item, in report order; `taken` holds the family's regions.
std::vector<std::string> sourceErrors(SourceParser& parser, const std::vector<std::string>& taken) {
  // Errors are gathered rather than returned at the first one, so that a single report lists what
  // is wrong with the item.
  std::vector<std::string> errors;
  const std::string region = parser.getStringTag("region_name", "");
  const std::string type = parser.getStringTag("type", "");
  const std::string sink = parser.getSink();
  if (region.empty()) errors.push_back("mandatory tag <region_name> not defined");
  if (type.empty()) errors.push_back("mandatory tag <type> not defined");
  if (sink.empty()) errors.push_back("mandatory tag <sink> not defined");
  if (isListed(taken, region)) errors.push_back("multiple SRC defined on region <" + region + ">");
  if (!parser.isValidType(type)) errors.push_back("non valid source type <" + type + ">");
  if (!parser.isValidSink(sink)) errors.push_back("non valid source sink <" + sink + ">");
  // The identifier combines the tags, so it is asked for only when they passed one by one. A
  // negative value means that no source code exists for the combination.
  if (errors.empty() && parser.getIdentifier() < 0) errors.push_back("non valid combination of tags");
  return errors;
}

}  // namespace

void processSRC_NAMES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                      bool const& write) {
  // The checks up to the write test run in both modes, so a bad source is found even when nothing
  // is stored. The vectors keys, morphology and regionOf share the source number as index.
  std::vector<std::string> keys;
  std::vector<bool> morphology;
  std::vector<std::string> referenced;
  std::vector<std::string> regionOf;
  for (const auto& root : SourceParser::ROOT) {
    // The list starts empty for each root, so a region may carry one hydraulic and one
    // morphological source, but not two sources under the same root.
    std::vector<std::string> taken;
    const int n = reader->getOptionalArrayLength(root.second);
    for (int i = 0; i < n; ++i) {
      std::vector<std::string> errors;
      std::string key;
      const std::string name = reader->getOptionalStringFromArray(root.second, i, "name", "");
      SourceParser parser(reader);
      // Without a name no path to the item can be built, so the parser is not initialised and the
      // error is reported with an empty key.
      if (name.empty()) {
        errors.push_back("mandatory tag <name> not defined");
      } else {
        // The key is the family name followed by the path of the item within its array. It is what
        // SRC_NAMES stores, and later steps hand it to a SourceParser to open the same item again.
        key = DataParser::FAMILY.at(root.first) + "/" + reader->createPathWithinArray("", i, name);
        parser.init(key);
        errors = sourceErrors(parser, taken);
      }
      // The first faulty item ends the function with valid cleared and nothing stored, so the
      // identifier read below is not negative.
      if (!errors.empty()) {
        reportInvalidItem("non-valid source definition:", key, errors);
        valid = false;
        return;
      }
      const std::string region = parser.getStringTag("region_name", "");
      keys.push_back(key);
      morphology.push_back(SourceParser::isMorphology(parser.getIdentifier()));
      regionOf.push_back(region);
      // Regions are collected once across the roots, so that a region used by several sources is
      // checked once.
      if (!isListed(referenced, region)) referenced.push_back(region);
      taken.push_back(region);
    }
  }
  if (!write) return;
  // The region contents are parents needed for storing, so they are read only after the write
  // test.
  const std::vector<std::string> regions = *content->getParent(ContentID::MATIDREGION_NAMES)->getVectorOfStrings();
  const std::vector<std::string> fixedBed = *content->getParent(ContentID::CELLSFIXREGIONNAMES)->getVectorOfStrings();
  for (const auto& region : referenced) {
    TORREX_CHECK(isListed(regions, region), "region <", region, "> not defined");
    bool sediment = false;
    // One morphological source is enough to require a fixed bed. A region with source 0 hydraulic
    // and source 3 morphological must be listed as fixed bed, while one with hydraulic sources
    // alone need not be.
    for (std::size_t s = 0; s < keys.size(); ++s) sediment = sediment || (morphology[s] && regionOf[s] == region);
    if (sediment) TORREX_CHECK(isListed(fixedBed, region), "region <", region, "> is not defined as fixed bed region");
  }
  content->allocate(static_cast<unsigned int>(keys.size()));
  // The order of the keys defines the source number s, which SRC_INFO and SRC_DATA use as their
  // row.
  for (unsigned int s = 0; s < keys.size(); ++s) {
    content->setStringInVector(s, keys[s]);
    std::cout << " -> found a source: " << keys[s] << std::endl;
  }
}

void processSRC_INFO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::SRC_NAMES);
  const std::vector<std::string> regions = *content->getParent(ContentID::MATIDREGION_NAMES)->getVectorOfStrings();
  content->allocate(keys->getLength());
  for (unsigned int s = 0; s < keys->getLength(); ++s) {
    SourceParser parser(reader, keys->getStringOfVector(s));
    content->setIntInArray(s, 0, parser.getIdentifier());
    // The region name becomes its position in MATIDREGION_NAMES, the number that CLREGION_INFO
    // also uses, so the two can be compared. processSRC_NAMES has already checked that the name is
    // in that list.
    content->setIntInArray(s, 1, positionOf(regions, parser.getStringTag("region_name", "")));
  }
}

void processSRC_DATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  api::IContent* keys = content->getParent(ContentID::SRC_NAMES);
  api::IContent* info = content->getParent(ContentID::SRC_INFO);
  const std::vector<std::string> files = seriesFileList(content);
  content->allocate(keys->getLength());
  for (unsigned int s = 0; s < keys->getLength(); ++s) {
    SourceParser parser(reader, keys->getStringOfVector(s));
    DataComposer composer(reader, &parser);
    // The composer is given the row of source s and its width first, as the calls below add to
    // that row until stop() ends it.
    composer.start(content->getRowOfDoubles(s), content->getSize());
    const int code = info->getIntOfArray(s, 0);
    const int type = model::source::typeOf(code);
    // An unsupported code stops the setup by exception, before any data is added. It is refused
    // when the type is none of the three listed here, or when its sink code lies above
    // INFINITY_SINK.
    if ((type != model::source::HYD_TOTAL && type != model::source::HYD_DISTRIBUTED &&
         type != model::source::MOR_TOTAL) ||
        model::source::sinkOf(code) > model::source::INFINITY_SINK) {
      std::cerr << " -> no implementation of source type <" << code << ">" << std::endl;
      throw BaseException();
    }
    // The file list is passed along because a series is referred to by its position in it, with
    // time as the key of the series.
    composer.addConstantOrSeries("data", "data_file", files, SERIES_KEY_TIME);
    // A distributed rate is given in mm/h, a total one for the whole region.
    composer.addModification(type == model::source::HYD_DISTRIBUTED ? model::modification::MM_PER_HOUR
                                                                    : model::modification::PER_REGION_AREA,
                             {0});
    composer.stop();
  }
}

void processNCELLDATA(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  // SRC_DATA has one row per source, so this equals the number of sources, whatever number of
  // cells they act on.
  storeCount(content, reader,
             "Total number of source data: ", static_cast<int>(content->getParent(ContentID::SRC_DATA)->getLength()),
             write);
}

void processCELL_DATA(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  constantValueTable(content, ContentID::NCELLDATA, ContentID::SRC_DATA, write);
}

}  // namespace setup
