/*
 * Maps JSON values onto the validator's small set of types and tests them against the type names a
 * schema may require. A value goes through jsonType first, and isTypeInClass then decides whether
 * that type satisfies a required class. The pointer helpers serve look-ups that must tolerate
 * absent nodes and messages that must name a position. Nothing here keeps state between calls.
 */
#include "jsv/JsonTypes.h"

#include <algorithm>

namespace jsv {

JsonType jsonType(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
    // The library stores integers as signed or unsigned; both must count as Integer. A value
    // written 1.0 is stored as a float and does not.
    case nlohmann::json::value_t::number_unsigned:
      return JsonType::Integer;
    case nlohmann::json::value_t::number_float:
      return JsonType::FloatingPoint;
    case nlohmann::json::value_t::string:
      return JsonType::String;
    case nlohmann::json::value_t::object:
      return JsonType::Object;
    case nlohmann::json::value_t::array:
      return JsonType::Array;
    default:
      return JsonType::Unknown;
  }
}

std::string toString(const JsonType& type) {
  switch (type) {
    case JsonType::Integer:
      return "integer";
    case JsonType::FloatingPoint:
      return "floating point number";
    case JsonType::String:
      return "string";
    case JsonType::Object:
      return "object";
    case JsonType::Array:
      return "array";
    default:
      return "unknown";
  }
}

std::string toString(JsonTypeClass typeClass) {
  switch (typeClass) {
    case JsonTypeClass::Integer:
      return "integer";
    case JsonTypeClass::Number:
      return "number";
    case JsonTypeClass::String:
      return "string";
    case JsonTypeClass::Object:
      return "object";
    case JsonTypeClass::Array:
      return "array";
    default:
      return "unknown";
  }
}

// Inverts toString by trying each class, so the names are spelled in one place. Other text, such
// as "boolean", yields Unknown.
JsonTypeClass classFromString(const std::string& text) {
  for (auto c : {JsonTypeClass::Integer, JsonTypeClass::Number, JsonTypeClass::String, JsonTypeClass::Object,
                 JsonTypeClass::Array})
    if (text == toString(c)) return c;
  return JsonTypeClass::Unknown;
}

bool isTypeInClass(JsonType type, JsonTypeClass typeClass) {
  switch (typeClass) {
    case JsonTypeClass::Integer:
      return type == JsonType::Integer;
    case JsonTypeClass::Number:
      // The widening goes one way: 3 satisfies both Integer and Number, 2.5 only Number.
      return type == JsonType::Integer || type == JsonType::FloatingPoint;
    case JsonTypeClass::String:
      return type == JsonType::String;
    case JsonTypeClass::Object:
      return type == JsonType::Object;
    case JsonTypeClass::Array:
      return type == JsonType::Array;
    default:
      // An Unknown class matches nothing, not even a value whose type is Unknown.
      return false;
  }
}

nlohmann::json generateEmpty(JsonTypeClass typeClass) {
  if (typeClass == JsonTypeClass::Object) return nlohmann::json::object();
  if (typeClass == JsonTypeClass::Array) return nlohmann::json::array();
  return nullptr;
}

// Sorting puts equal entries side by side, which hasDuplicateCases depends on. The wrapper does
// not sort by itself.
SortableWrappedVector<std::string> makeSortable(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return SortableWrappedVector<std::string>(std::move(values));
}

std::string popFromPointer(json_pointer& pointer) {
  std::string last = pointer.back();  // throws 405 on the root before anything changes
  // The token was copied first because back() refers into the pointer. For "/a/b" this returns "b"
  // and leaves "/a".
  pointer.pop_back();
  return last;
}

// The result points into root, so it is usable only while root lives and that node stays in place.
const nlohmann::json* resolvePointer(const nlohmann::json& root, const json_pointer& pointer) {
  // contains() already treats "-", non-canonical indexes, indexes past the end and steps
  // below scalars as absent; an index too large for the platform still throws.
  try {
    return root.contains(pointer) ? &root.at(pointer) : nullptr;
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

std::string locatedPointerText(const json_pointer& pointer) {
  const std::string text = pointer.to_string();
  // The root's pointer text is empty, which would leave a message starting with a bare colon.
  return text.empty() ? "/" : text;
}

}  // namespace jsv
