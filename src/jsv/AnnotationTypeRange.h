#pragma once
// The annotations of one kind recorded at one pointer of a collection. Only the front
// end's item models look annotations up this way; the validator itself never does.
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>

#include "jsv/AnnotationCollection.h"

namespace jsv {

namespace detail {

template <class T, class... Alternatives>
constexpr std::size_t alternativeIndex(const absl::variant<Alternatives...>*) {
  constexpr bool matches[] = {std::is_same<T, Alternatives>::value...};
  for (std::size_t i = 0; i < sizeof...(Alternatives); ++i)
    if (matches[i]) return i;
  return sizeof...(Alternatives);
}

// The kind number of annotation type T: its alternative index in jsv::Annotation.
template <class T>
constexpr std::size_t kindOf() {
  constexpr std::size_t kind = alternativeIndex<T>(static_cast<const Annotation*>(nullptr));
  static_assert(kind < absl::variant_size<Annotation>::value, "not an annotation kind");
  return kind;
}

// Search key of an equal-range look-up: a pointer's text and a kind number. It
// compares like the leading part of the collection's own order (pointer text as a
// byte string, then kind), so the entries it matches are contiguous.
struct IntRepresentation {
  std::string pointer;
  std::size_t kind;
};

struct IntRepresentationLess {
  static int compare(const AnnotationCollection::Entry& entry, const IntRepresentation& key) {
    const int byPointer = entry.first.to_string().compare(key.pointer);
    if (byPointer != 0) return byPointer;
    const std::size_t kind = entry.second.index();
    return kind < key.kind ? -1 : (kind > key.kind ? 1 : 0);
  }
  bool operator()(const AnnotationCollection::Entry& entry, const IntRepresentation& key) const {
    return compare(entry, key) < 0;
  }
  bool operator()(const IntRepresentation& key, const AnnotationCollection::Entry& entry) const {
    return compare(entry, key) > 0;
  }
};

}  // namespace detail

// A pair of collection iterators usable in a range-for.
struct AnnotationRange {
  AnnotationCollection::const_iterator first;
  AnnotationCollection::const_iterator second;
  AnnotationCollection::const_iterator begin() const { return first; }
  AnnotationCollection::const_iterator end() const { return second; }
  bool empty() const { return first == second; }
};

// The annotations of alternative T recorded at exactly `pointer`, in collection order.
// Bidirectional iterators: linear in iterator steps, logarithmic in comparisons.
template <class T>
AnnotationRange annotationTypeRange(const json_pointer& pointer, const AnnotationCollection& collection) {
  const detail::IntRepresentation key{pointer.to_string(), detail::kindOf<T>()};
  const auto range = std::equal_range(collection.begin(), collection.end(), key, detail::IntRepresentationLess{});
  return AnnotationRange{range.first, range.second};
}

}  // namespace jsv
