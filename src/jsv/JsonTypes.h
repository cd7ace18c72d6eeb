#pragma once
// Type classification of JSON values and small pointer helpers shared by the validator.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace jsv {

using json_pointer = nlohmann::json::json_pointer;

// The type of a document value as the validator sees it.
enum class JsonType : std::int32_t {
  Unknown = 0,  // null, true and false
  Integer = 1,
  FloatingPoint = 2,
  String = 3,
  Object = 4,
  Array = 5
};

// The type names a schema may require; an integer also counts as a number.
enum class JsonTypeClass : std::int32_t { Unknown = 0, Integer = 1, Number = 2, String = 3, Object = 4, Array = 5 };

JsonType jsonType(const nlohmann::json& value);
std::string toString(const JsonType& type);
std::string toString(JsonTypeClass typeClass);
JsonTypeClass classFromString(const std::string& text);
bool isTypeInClass(JsonType type, JsonTypeClass typeClass);
nlohmann::json generateEmpty(JsonTypeClass typeClass);

// A list kept in ascending order; compares lexicographically like the vector it is.
template <class T>
class SortableWrappedVector : public std::vector<T> {
 public:
  SortableWrappedVector() = default;
  explicit SortableWrappedVector(std::vector<T> values) : std::vector<T>(std::move(values)) {}
};

// Sorts by byte-wise comparison; equal entries stay.
SortableWrappedVector<std::string> makeSortable(std::vector<std::string> values);

// A copy of `base` with the (unescaped) tokens appended.
template <class... Tokens>
json_pointer appendToPointer(const json_pointer& base, const Tokens&... tokens) {
  json_pointer result = base;
  (result.push_back(std::string(tokens)), ...);
  return result;
}

// Removes and returns the last token; an empty pointer raises the JSON library's
// out-of-range error 405 and stays as it was.
std::string popFromPointer(json_pointer& pointer);

// The node at the pointer, or nullptr when any step does not resolve; never throws.
const nlohmann::json* resolvePointer(const nlohmann::json& root, const json_pointer& pointer);

// Pointer text as messages print it: the RFC 6901 form, "/" for the root.
std::string locatedPointerText(const json_pointer& pointer);

}  // namespace jsv
