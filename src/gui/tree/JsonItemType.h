#pragma once
// What kind of value a tree item holds, as its schema describes it; it decides the
// editor the value delegate opens.
#include <string>
#include <vector>

#include <absl/types/variant.h>

namespace gui {
namespace JsonItemType {

struct Unknown {};
struct String {};
struct File {};
struct Enum {
  std::vector<std::string> options;
};
struct IntegerTag {};
struct NumberTag {};
template <class Tag>
struct Numeric {};

// The order of the alternatives is fixed.
using Variant = absl::variant<Unknown, String, File, Enum, Numeric<IntegerTag>, Numeric<NumberTag>>;

}  // namespace JsonItemType
}  // namespace gui
