#include "jsv/JsonTypes.h"

#include <algorithm>

namespace jsv {

JsonType jsonType(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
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
      return type == JsonType::Integer || type == JsonType::FloatingPoint;
    case JsonTypeClass::String:
      return type == JsonType::String;
    case JsonTypeClass::Object:
      return type == JsonType::Object;
    case JsonTypeClass::Array:
      return type == JsonType::Array;
    default:
      return false;
  }
}

nlohmann::json generateEmpty(JsonTypeClass typeClass) {
  if (typeClass == JsonTypeClass::Object) return nlohmann::json::object();
  if (typeClass == JsonTypeClass::Array) return nlohmann::json::array();
  return nullptr;
}

SortableWrappedVector<std::string> makeSortable(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return SortableWrappedVector<std::string>(std::move(values));
}

std::string popFromPointer(json_pointer& pointer) {
  std::string last = pointer.back();  // throws 405 on the root before anything changes
  pointer.pop_back();
  return last;
}

std::vector<std::string> tokensOf(const json_pointer& pointer) {
  // The library keeps its tokens private; its text form is unambiguous to split.
  const std::string text = pointer.to_string();
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = text.find('/', pos + 1);
    const std::string raw = text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
    std::string token;
    token.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '~' && i + 1 < raw.size()) {
        token += raw[i + 1] == '0' ? '~' : '/';
        ++i;
      } else {
        token += raw[i];
      }
    }
    tokens.push_back(std::move(token));
    if (next == std::string::npos) break;
    pos = next;
  }
  return tokens;
}

namespace {

// A canonical decimal array index: digits only, no leading zero.
bool arrayIndexOf(const std::string& token, std::size_t size, std::size_t* index) {
  if (token.empty() || token.size() > 19) return false;
  if (token.size() > 1 && token[0] == '0') return false;
  std::size_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  if (value >= size) return false;
  *index = value;
  return true;
}

}  // namespace

const nlohmann::json* resolvePointer(const nlohmann::json& root, const json_pointer& pointer) {
  const nlohmann::json* node = &root;
  for (const auto& token : tokensOf(pointer)) {
    if (node->is_object()) {
      const auto it = node->find(token);
      if (it == node->end()) return nullptr;
      node = &*it;
    } else if (node->is_array()) {
      std::size_t index = 0;
      if (!arrayIndexOf(token, node->size(), &index)) return nullptr;
      node = &(*node)[index];
    } else {
      return nullptr;
    }
  }
  return node;
}

std::string locatedPointerText(const json_pointer& pointer) {
  const std::string text = pointer.to_string();
  return text.empty() ? "/" : text;
}

}  // namespace jsv
