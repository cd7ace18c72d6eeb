#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "api/ICommandFileReader.h"

namespace setup {

// One boundary or source item of the command file, named by its item key
// ("hydraulics/STANDARD[0]/inflow", "morphology/[2]/dump"): locates the item, reads its
// tags and classifies it by an integer code, the identifier (-1 for an invalid item).
class DataParser {
 public:
  enum Family : std::int32_t { HYDRAULICS = 0, MORPHOLOGY = 1, SUSPENSION = 2, TEMPERATURE = 3 };

  // Family name, the first token of every item key.
  static const std::map<Family, std::string> FAMILY;

  DataParser(const std::map<Family, std::string>& roots, api::ICommandFileReader* reader);
  virtual ~DataParser();

  // Path of the array that holds the current item.
  virtual std::string getPath();
  std::string getRoot();
  // String member `tag` of the item, `def` when absent or no string.
  std::string getStringTag(const std::string& tag, const std::string& def);
  // Number member `tag` of the item, `def` when absent or no number.
  double getNumericTag(const std::string& tag, const double& def);

  void setName(const std::string& key);
  std::string getNameID();
  Family getFamily();
  int getIndex();
  int getIdentifier();

 protected:
  // The key's tokens between '[', ']' and '/', without empty ones.
  static std::vector<std::string> splitKey(const std::string& key);
  // Family of the first token; an unknown name leaves the family as it was.
  void familyFromToken(const std::string& token);
  // Decimal index token; a token that is no number ends the run through the frame's handler.
  static int indexFromToken(const std::string& token);

  std::map<Family, std::string> roots;
  api::ICommandFileReader* reader;
  Family family = HYDRAULICS;
  std::string name;
  int index = 0;
  int identifier = -1;
};

using FamilyTable = std::map<DataParser::Family, std::map<std::string, std::int32_t>>;
using FamilyCodes = std::map<DataParser::Family, std::vector<std::int32_t>>;

// Boundary item: the key names family, class ("STANDARD", "INTERNAL", "LINKED") and index.
class BoundaryParser : public DataParser {
 public:
  static const std::map<Family, std::string> ROOT;
  static const FamilyTable CLASS;
  static const FamilyTable TYPE;
  static const FamilyCodes VALID;
  static const std::vector<std::string> CLASSLIST;

  explicit BoundaryParser(api::ICommandFileReader* reader);
  BoundaryParser(api::ICommandFileReader* reader, const std::string& key);

  void init(const std::string& key);
  // The class's array: root followed directly by the class name.
  std::string getPath() override;
  std::string getClass();
  bool isValidType(const std::string& type);

 private:
  std::string className;
};

// Source item: the key names family and index. The code is the type's base plus the sink
// offset, so its last digit is the sink behaviour.
class SourceParser : public DataParser {
 public:
  static const std::map<Family, std::string> ROOT;
  static const FamilyTable TYPE;
  static const FamilyTable SINK;
  static const FamilyCodes VALID;
  // Sink behaviour of an item that states none.
  static const std::string DEFAULT_SINK;

  explicit SourceParser(api::ICommandFileReader* reader);
  SourceParser(api::ICommandFileReader* reader, const std::string& key);

  void init(const std::string& key);
  bool isValidType(const std::string& type);
  bool isValidSink(const std::string& sink);
  // The item's sink behaviour, DEFAULT_SINK when it states none.
  std::string getSink();

  using DataParser::getFamily;
  static bool isMorphology(const std::int32_t& code);
  static Family getFamily(const std::int32_t& code);
};

}  // namespace setup
