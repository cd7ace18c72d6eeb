/*
 * Answers typed queries by slash-separated path on one JSON document held in memory. The
 * constructor parses it once; after that the typed getters use find or findInArray to get a
 * pointer into the document and hand it to a read function that checks the kind and converts. Two
 * macros supply most getter bodies: required getters print a missing path and return a fallback,
 * optional ones return the caller's default. A step through a plain value, or a list element of an
 * unsuitable kind, throws the library's type error from both sorts.
 */
#include "dataio/JSONReader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>

#include "frame/BaseException.h"
#include "frame/Check.h"

namespace dataio {

// createPathWithinArray writes its own "/" literal, so a change here has to be made there too.
const std::string JSONReader::delimiter = "/";

namespace {

using json = nlohmann::json;

// Null, {} and [] count as absent, so an empty list in the input yields the default of an optional
// getter and found = false from a required one. Zero, false and an empty string are present
// values.
bool isMissing(const json& v) { return v.is_null() || (v.is_object() && v.empty()) || (v.is_array() && v.empty()); }

// "a/b" and "a/b/" both give the steps a, b. Other empty steps are kept: "/a" gives "" and then a,
// so it looks for an empty key first. An empty path gives no steps, which makes find return the
// whole document.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> steps;
  if (path.empty()) return steps;
  std::string::size_type start = 0;
  while (true) {
    const auto pos = path.find(JSONReader::delimiter, start);
    if (pos == std::string::npos) {
      if (start < path.size()) steps.push_back(path.substr(start));
      break;
    }
    steps.push_back(path.substr(start, pos - start));
    start = pos + JSONReader::delimiter.size();
  }
  return steps;
}

// Required int getters return this both for a missing path and for a value of the wrong kind;
// found tells the two apart.
constexpr int INT_FALLBACK = std::numeric_limits<int>::min();

// Floating numbers are truncated toward zero. Numbers outside the int range saturate at
// its bounds: keeping the low 32 bits would turn a large count into a negative one.
int toInt(const json& v) {
  // The unsigned test comes first because is_number_integer also holds for unsigned values, and
  // one above the int64 range would turn negative when read as signed. 3000000000 takes this
  // branch and gives 2147483647.
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
  }
  const double d = v.get<double>();
  if (std::isnan(d)) return 0;
  // Both bounds are exact as doubles and are tested before the cast, since casting a double
  // outside the int range is undefined. -2.7 passes both and becomes -2.
  if (d >= 2147483647.0) return std::numeric_limits<int>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(std::trunc(d));
}

// Like the other read functions, this accepts a null pointer and reports through ok whether the
// kind matched. Numbers are not converted: 1 leaves ok false.
bool readBool(const json* v, bool& ok) {
  ok = v && v->is_boolean();
  return ok ? v->get<bool>() : false;
}
int readInt(const json* v, bool& ok) {
  ok = v && v->is_number();
  return ok ? toInt(*v) : INT_FALLBACK;
}
// Integers are accepted too. The fallback is NaN, which compares unequal even to itself, so test
// it with std::isnan.
double readDouble(const json* v, bool& ok) {
  ok = v && v->is_number();
  return ok ? v->get<double>() : std::numeric_limits<double>::quiet_NaN();
}
std::string readString(const json* v, bool& ok) {
  ok = v && v->is_string();
  return ok ? v->get<std::string>() : std::string();
}
// A single number is not taken as a list of one; it leaves ok false. Elements may mix kinds:
// [true, 2.9, 3] gives 1, 2, 3.
std::vector<int> readIntList(const json* v, bool& ok) {
  std::vector<int> out;
  ok = v && v->is_array();
  if (!ok) return out;
  for (const auto& e : *v) {
    if (e.is_boolean())
      out.push_back(e.get<bool>() ? 1 : 0);
    else if (e.is_number())
      out.push_back(toInt(e));
    else
      out.push_back(e.get<int>());  // the library's type error for other kinds
  }
  return out;
}
// Unlike in readIntList, a boolean element throws here, as does any other element that is not a
// number.
std::vector<double> readDoubleList(const json* v, bool& ok) {
  std::vector<double> out;
  ok = v && v->is_array();
  if (!ok) return out;
  for (const auto& e : *v) {
    out.push_back(e.get<double>());
  }
  return out;
}
std::vector<std::string> readStringList(const json* v, bool& ok) {
  std::vector<std::string> out;
  ok = v && v->is_array();
  if (!ok) return out;
  for (const auto& e : *v) {
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

// JSON is tried first, so text such as 123 is a document and never a file name. Any parse failure
// makes the text a file name; if that cannot be read, the reason is printed and BaseException
// thrown.
JSONReader::JSONReader(const std::string& text) {
  try {
    m_document = json::parse(text);
    return;
  } catch (...) {
  }
  m_fileName = text;
  m_document = json();
  const std::string notAFile = torrex::notAFile(text);
  if (!notAFile.empty()) {
    std::cerr << " -> input file <" << text << "> cannot be read: " << notAFile << std::endl;
    throw BaseException();
  }
  std::ifstream in(text);
  if (!in) {
    std::cerr << " -> input file <" << text << "> not found." << std::endl;
    throw BaseException();
  }
  // This parse is outside the try block, so malformed content in the file reaches the caller as
  // the library's parse error.
  m_document = json::parse(in);
}

void JSONReader::reportMissing(const std::string& path) {
  std::cerr << " -> path <" << path << "> not found." << std::endl;
}

// With {"a":{"b":{}},"n":5}, "a/b" and "a/b/c" give null because b is empty, while "n/x" throws.
// The pointer refers into m_document and stays valid as long as the document is not changed.
const json* JSONReader::find(const std::string& path) const {
  const json* cur = &m_document;
  for (const auto& step : splitPath(path)) {
    // Only the root can be null here; nested nulls have already returned through isMissing.
    if (cur->is_null()) return nullptr;
    if (!cur->is_object()) {
      // A step through a plain value or a non-empty array is the library's type error.
      (void)cur->at(step);
    }
    const auto it = cur->find(step);
    if (it == cur->end()) return nullptr;
    cur = &*it;
    if (isMissing(*cur)) return nullptr;
  }
  return cur;
}

// An index outside the array, a path that holds no array and an empty element all give null; a
// non-empty element that is not an object throws. The key is looked up whole, without splitting at
// "/".
const json* JSONReader::findInArray(const std::string& path, int index, const std::string& key) const {
  const json* arr = find(path);
  if (!arr || !arr->is_array() || index < 0 || static_cast<std::size_t>(index) >= arr->size()) return nullptr;
  const json& element = (*arr)[static_cast<std::size_t>(index)];
  if (isMissing(element)) return nullptr;
  if (!element.is_object()) (void)element.at(key);
  const auto it = element.find(key);
  if (it == element.end() || isMissing(*it)) return nullptr;
  return &*it;
}

std::string JSONReader::getFileName() { return m_fileName; }

// The text is the whole document in compact form with its keys sorted, so input that differs only
// in spacing or key order gives the same result.
std::string JSONReader::getHash() { return m_document.dump(); }

// An empty list of paths gives false, not true.
bool JSONReader::checkPaths(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  for (const auto& p : paths)
    if (!find(p)) return false;
  return true;
}

// Builds text such as "list[2]/key" for messages. find does not understand the brackets; it would
// look for a key named "list[2]".
std::string JSONReader::createPathWithinArray(const std::string& path, const int index, const std::string key) {
  return path + "[" + std::to_string(index) + "]" + "/" + key;
}

// {"a":{},"b":1,"c":{"x":2}} gives a and c: only members that are objects count, and an empty one
// is still listed although find treats it as absent. A missing path or plain value gives an empty
// list.
std::vector<std::string> JSONReader::getGroups(const std::string& path) {
  std::vector<std::string> groups;
  const json* v = find(path);
  if (!v || (v->is_number() && *v == 0)) return groups;
  if (v->is_object()) {
    for (auto it = v->begin(); it != v->end(); ++it)
      if (it->is_object()) groups.push_back(it.key());
  } else if (v->is_array()) {
    for (auto it = v->begin(); it != v->end(); ++it)
      if (it->is_object()) groups.push_back(it.key());  // the library's iterator error
  }
  return groups;
}

// Required getters: found tells whether the path exists; a wrong kind keeps found
// true and returns the fallback silently.
#define TORREX_REQUIRED(TYPE, READ, PATHTEXT, LOOKUP) \
  {                                                   \
    const json* v = LOOKUP;                           \
    found = v != nullptr;                             \
    if (!found) reportMissing(PATHTEXT);              \
    bool ok = false;                                  \
    return READ(v, ok);                               \
  }
// The body relies on the getter naming its default def. That default replaces a missing value and
// one of the wrong kind, without a message: with default 5, "7" gives 5, while 7.9 read as int
// gives 7.
#define TORREX_OPTIONAL(READ, LOOKUP) \
  {                                   \
    bool ok = false;                  \
    auto value = READ(LOOKUP, ok);    \
    return ok ? value : def;          \
  }

// Bodies given by a macro are no declarations clang-format can lay out.
// clang-format off
bool JSONReader::getBool(const std::string& path, bool& found) TORREX_REQUIRED(bool, readBool, path, find(path))
bool JSONReader::getOptionalBool(const std::string& path, const bool def) TORREX_OPTIONAL(readBool, find(path))
int JSONReader::getInt(const std::string& path, bool& found) TORREX_REQUIRED(int, readInt, path, find(path))
int JSONReader::getOptionalInt(const std::string& path, const int def) TORREX_OPTIONAL(readInt, find(path))
std::vector<int> JSONReader::getIntList(const std::string& path, bool& found)
    TORREX_REQUIRED(std::vector<int>, readIntList, path, find(path))
std::vector<int> JSONReader::getOptionalIntList(const std::string& path, const std::vector<int> def)
    TORREX_OPTIONAL(readIntList, find(path))
double JSONReader::getDouble(const std::string& path, bool& found)
    TORREX_REQUIRED(double, readDouble, path, find(path))
double JSONReader::getOptionalDouble(const std::string& path, const double def)
    TORREX_OPTIONAL(readDouble, find(path))
std::vector<double> JSONReader::getDoubleList(const std::string& path, bool& found)
    TORREX_REQUIRED(std::vector<double>, readDoubleList, path, find(path))
std::vector<double> JSONReader::getOptionalDoubleList(const std::string& path, const std::vector<double> def)
    TORREX_OPTIONAL(readDoubleList, find(path))
std::string JSONReader::getString(const std::string& path, bool& found)
    TORREX_REQUIRED(std::string, readString, path, find(path))
std::string JSONReader::getOptionalString(const std::string& path, const std::string def)
    TORREX_OPTIONAL(readString, find(path))
std::vector<std::string> JSONReader::getStringList(const std::string& path, bool& found)
    TORREX_REQUIRED(std::vector<std::string>, readStringList, path, find(path))
std::vector<std::string> JSONReader::getOptionalStringList(const std::string& path,
                                                           const std::vector<std::string> def)
    TORREX_OPTIONAL(readStringList, find(path))

int JSONReader::getArrayLength(const std::string& path, bool& found) {
  // An empty array counts as missing, so it is reported with found = false. A value that is no
  // array gives 0 with found = true.
  const json* v = find(path);
  found = v != nullptr;
  if (!found) reportMissing(path);
  return (v && v->is_array()) ? static_cast<int>(v->size()) : 0;
}

int JSONReader::getOptionalArrayLength(const std::string& path) {
  const json* v = find(path);
  return (v && v->is_array()) ? static_cast<int>(v->size()) : 0;
}

// The path text is built only when the lookup fails, since the macro places that argument inside
// the call to reportMissing.
int JSONReader::getIntFromArray(const std::string& path, const int index, const std::string key, bool& found)
    TORREX_REQUIRED(int, readInt, createPathWithinArray(path, index, key), findInArray(path, index, key))
int JSONReader::getOptionalIntFromArray(const std::string& path, const int index, const std::string key,
                                        const int def) TORREX_OPTIONAL(readInt, findInArray(path, index, key))
double JSONReader::getDoubleFromArray(const std::string& path, const int index, const std::string key,
                                      bool& found)
    TORREX_REQUIRED(double, readDouble, createPathWithinArray(path, index, key), findInArray(path, index, key))
double JSONReader::getOptionalDoubleFromArray(const std::string& path, const int index, const std::string key,
                                              const double def)
    TORREX_OPTIONAL(readDouble, findInArray(path, index, key))
std::string JSONReader::getStringFromArray(const std::string& path, const int index, const std::string key,
                                           bool& found)
    TORREX_REQUIRED(std::string, readString, createPathWithinArray(path, index, key),
                    findInArray(path, index, key))
std::string JSONReader::getOptionalStringFromArray(const std::string& path, const int index,
                                                   const std::string key, const std::string def)
    TORREX_OPTIONAL(readString, findInArray(path, index, key))
std::vector<double> JSONReader::getValueListFromArray(const std::string& path, const int index,
                                                      const std::string key, bool& found)
    TORREX_REQUIRED(std::vector<double>, readDoubleList, createPathWithinArray(path, index, key),
                    findInArray(path, index, key))
std::vector<double> JSONReader::getOptionalValueListFromArray(const std::string& path, const int index,
                                                              const std::string key,
                                                              const std::vector<double> def)
    TORREX_OPTIONAL(readDoubleList, findInArray(path, index, key))

// clang-format on
#undef TORREX_REQUIRED
#undef TORREX_OPTIONAL

}  // namespace dataio
