/*
 * Defines the findings that validators emit and collections store. Kinds with data are structs
 * holding that data, a read accessor and the operators < and ==, which annotationLess needs to
 * order two findings of the same kind. Severity is not stored but derived from the position in the
 * variant. Filters and converters are static functions without state, so they can be called
 * without an object, and a filter can also serve as a base class.
 */
#pragma once
// Validation findings: twenty kinds in one variant whose alternative index is the
// kind number, their severities, filters and message texts.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include <absl/types/variant.h>
#include <nlohmann/json.hpp>

#include "jsv/JsonTypes.h"

namespace jsv {

// Computed by annotationType() from the alternative index; no annotation stores it.
enum class AnnotationType : std::int32_t { Error = 0, Warning = 1, Info = 2 };

// Used as a template argument, so each sort of bound becomes a separate alternative with its own
// kind number, 3 to 6 in this order.
enum class ExtremumType : std::int32_t { Minimum = 0, ExclusiveMinimum = 1, Maximum = 2, ExclusiveMaximum = 3 };

using StringList = SortableWrappedVector<std::string>;

// Kinds without data are all equal among themselves.
#define JSV_EMPTY_ANNOTATION(Name)                      \
  struct Name {                                         \
    bool operator<(const Name&) const { return false; } \
    bool operator==(const Name&) const { return true; } \
  }

// The expected value is held as text, so two of these sort as strings: "10" comes before "9".
struct ConstConstraintViolation {
  std::string m_expectedValue;
  const std::string& expectedValue() const { return m_expectedValue; }
  bool operator<(const ConstConstraintViolation& o) const { return m_expectedValue < o.m_expectedValue; }
  bool operator==(const ConstConstraintViolation& o) const { return m_expectedValue == o.m_expectedValue; }
};

// Holds the permitted values as text. The message lists them in the order they have here.
struct EnumConstraintViolation {
  StringList m_enumOptions;
  const StringList& enumOptions() const { return m_enumOptions; }
  bool operator<(const EnumConstraintViolation& o) const { return m_enumOptions < o.m_enumOptions; }
  bool operator==(const EnumConstraintViolation& o) const { return m_enumOptions == o.m_enumOptions; }
};

// The message quotes just the first and last items, while order and equality take in the whole
// list.
struct ExclusiveItemViolation {
  StringList m_items;
  const StringList& items() const { return m_items; }
  bool operator<(const ExclusiveItemViolation& o) const { return m_items < o.m_items; }
  bool operator==(const ExclusiveItemViolation& o) const { return m_items == o.m_items; }
};

// T only tells the types apart; the data is the limit itself. The limit must not be NaN, which is
// neither less than nor equal to anything and would upset a sorted set.
template <ExtremumType T>
struct ExtremumConstraintViolation {
  double m_extremum;
  double extremum() const { return m_extremum; }
  bool operator<(const ExtremumConstraintViolation& o) const { return m_extremum < o.m_extremum; }
  bool operator==(const ExtremumConstraintViolation& o) const { return m_extremum == o.m_extremum; }
};

// Holds the type that the value should have had, not the one that was found.
struct IncorrectType {
  JsonTypeClass m_requiredType;
  JsonTypeClass requiredType() const { return m_requiredType; }
  bool operator<(const IncorrectType& o) const { return m_requiredType < o.m_requiredType; }
  bool operator==(const IncorrectType& o) const { return m_requiredType == o.m_requiredType; }
};

// Needs no data, because the pointer stored beside the annotation tells where the item belongs.
JSV_EMPTY_ANNOTATION(MissingItem);

// The items are alternatives to each other: the message asks for one of them, not for all.
struct MissingExclusiveItemsViolation {
  StringList m_items;
  const StringList& items() const { return m_items; }
  bool operator<(const MissingExclusiveItemsViolation& o) const { return m_items < o.m_items; }
  bool operator==(const MissingExclusiveItemsViolation& o) const { return m_items == o.m_items; }
};

// m_name is the property searched for in the elements of an array and m_pointer is where that
// array lies. Aggregate initialisation relies on this member order, and swapping two strings would
// still compile.
struct RequiredInViolation {
  std::string m_name;
  std::string m_pointer;
  const std::string& name() const { return m_name; }
  const std::string& pointer() const { return m_pointer; }
  bool operator<(const RequiredInViolation& o) const {
    // The pointer is compared before the name, so violations that refer to the same array sort
    // next to each other.
    return std::tie(m_pointer, m_name) < std::tie(o.m_pointer, o.m_name);
  }
  bool operator==(const RequiredInViolation& o) const { return m_pointer == o.m_pointer && m_name == o.m_name; }
};

JSV_EMPTY_ANNOTATION(UnusedItem);
JSV_EMPTY_ANNOTATION(InvalidItem);

// Carries the same data as IncorrectType, but its index 13 makes it informational rather than an
// error.
struct RequiredTypeAnnotation {
  JsonTypeClass m_type;
  JsonTypeClass type() const { return m_type; }
  bool operator<(const RequiredTypeAnnotation& o) const { return m_type < o.m_type; }
  bool operator==(const RequiredTypeAnnotation& o) const { return m_type == o.m_type; }
};

// The options are shared: every item that names an element of one array carries the
// same list, which can be long, and copies of an annotation share it too.
struct EnumRequiredAnnotation {
  // Points to an empty list instead of null, because enumOptions() and the comparisons dereference
  // the pointer without testing it.
  EnumRequiredAnnotation() : m_enumOptions(emptyOptions()) {}
  // Deliberately usable as a conversion from a plain list, which is moved into a newly shared one.
  EnumRequiredAnnotation(StringList options) : m_enumOptions(std::make_shared<const StringList>(std::move(options))) {}
  // Joins an existing list without copying its strings. The pointer must not be null.
  explicit EnumRequiredAnnotation(std::shared_ptr<const StringList> options) : m_enumOptions(std::move(options)) {}
  std::shared_ptr<const StringList> m_enumOptions;
  const StringList& enumOptions() const { return *m_enumOptions; }
  bool operator<(const EnumRequiredAnnotation& o) const {
    // The same pointer means the same list, so neither side is less and a long comparison of
    // elements is avoided.
    return m_enumOptions != o.m_enumOptions && *m_enumOptions < *o.m_enumOptions;
  }
  bool operator==(const EnumRequiredAnnotation& o) const {
    // Different pointers may still hold equal lists, so the contents decide once the quick test
    // fails.
    return m_enumOptions == o.m_enumOptions || *m_enumOptions == *o.m_enumOptions;
  }

 private:
  static const std::shared_ptr<const StringList>& emptyOptions() {
    // Created once on first use, then shared by all default-constructed annotations.
    static const auto empty = std::make_shared<const StringList>();
    return empty;
  }
};

JSV_EMPTY_ANNOTATION(OptionalItemAnnotation);
JSV_EMPTY_ANNOTATION(StringIsURIAnnotation);

struct DescriptionAnnotation {
  std::string m_description;
  const std::string& description() const { return m_description; }
  bool operator<(const DescriptionAnnotation& o) const { return m_description < o.m_description; }
  bool operator==(const DescriptionAnnotation& o) const { return m_description == o.m_description; }
};

struct DefaultValueAnnotation {
  nlohmann::json m_value;
  const nlohmann::json& value() const { return m_value; }
  bool operator<(const DefaultValueAnnotation& o) const { return m_value < o.m_value; }
  // Built from < alone, so that equality agrees with the order used in the set: two values are
  // equal when neither sorts before the other.
  bool operator==(const DefaultValueAnnotation& o) const { return !(m_value < o.m_value) && !(o.m_value < m_value); }
};

struct ValidAdditionalKeyAnnotation {
  std::string m_key;
  const std::string& key() const { return m_key; }
  bool operator<(const ValidAdditionalKeyAnnotation& o) const { return m_key < o.m_key; }
  bool operator==(const ValidAdditionalKeyAnnotation& o) const { return m_key == o.m_key; }
};

#undef JSV_EMPTY_ANNOTATION

// Alternative index = kind number; the order of the alternatives must not change.
using Annotation = absl::variant<ConstConstraintViolation,                                     // 0
                                 EnumConstraintViolation,                                      // 1
                                 ExclusiveItemViolation,                                       // 2
                                 ExtremumConstraintViolation<ExtremumType::Minimum>,           // 3
                                 ExtremumConstraintViolation<ExtremumType::ExclusiveMinimum>,  // 4
                                 ExtremumConstraintViolation<ExtremumType::Maximum>,           // 5
                                 ExtremumConstraintViolation<ExtremumType::ExclusiveMaximum>,  // 6
                                 IncorrectType,                                                // 7
                                 MissingItem,                                                  // 8
                                 MissingExclusiveItemsViolation,                               // 9
                                 RequiredInViolation,                                          // 10
                                 UnusedItem,                                                   // 11
                                 InvalidItem,                                                  // 12
                                 RequiredTypeAnnotation,                                       // 13
                                 EnumRequiredAnnotation,                                       // 14
                                 OptionalItemAnnotation,                                       // 15
                                 StringIsURIAnnotation,                                        // 16
                                 DescriptionAnnotation,                                        // 17
                                 DefaultValueAnnotation,                                       // 18
                                 ValidAdditionalKeyAnnotation>;                                // 19

// Kind order first, then the kind's own data.
bool annotationLess(const Annotation& a, const Annotation& b);

// Looks only at the alternative index, so moving an alternative would silently change severities.
AnnotationType annotationType(const Annotation& annotation);

// Lets errors and warnings through. The static filter() is what FilteredAnnotationCollection
// expects of its base F.
struct IssueFilter {
  static bool filter(const Annotation& annotation);
};

// The exact complement of IssueFilter: an annotation passes one of the two and never both.
struct InfoFilter {
  static bool filter(const Annotation& annotation);
};

// A declaration is enough for the reference parameter below. Including the collection's header
// here would be circular, since it includes this one.
class AnnotationCollection;

// Joins severity and sentence, as in "Error: This item is invalid."; informational kinds give an
// empty string.
struct DefaultAnnotationToMessageConverter {
  static std::string toMessage(const Annotation& annotation);
};

// Puts the location and a colon before the message, but keeps an empty message empty.
struct DefaultLocatedAnnotationToMessageConverter {
  static std::string toMessage(const std::pair<json_pointer, Annotation>& entry);
};

// Gives one line for each error or warning, in collection order and without a trailing newline.
struct DefaultAnnotationCollectionToMessageConverter {
  static std::string toMessage(const AnnotationCollection& collection);
};

}  // namespace jsv
