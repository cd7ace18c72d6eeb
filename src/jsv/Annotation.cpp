/*
 * Orders annotations, derives their severity and turns them into message text. The severity
 * follows from the variant's alternative index alone, and the filters and converters build on it.
 * Text is formed in three layers: one annotation, then the annotation with its pointer, then a
 * whole collection joined by newlines. An empty string means that there is nothing to report and
 * is passed up through the layers, so informational kinds leave no trace in a report.
 */
#include "jsv/Annotation.h"

#include <cstdio>

#include "jsv/AnnotationCollection.h"

namespace jsv {

bool annotationLess(const Annotation& a, const Annotation& b) {
  // Differing kinds must be settled first: the visitor below reads b as the alternative that a
  // holds, and absl::get fails on a mismatch.
  if (a.index() != b.index()) return a.index() < b.index();
  return absl::visit(
      [&b](const auto& left) {
        using T = std::decay_t<decltype(left)>;
        return left < absl::get<T>(b);
      },
      a);
}

AnnotationType annotationType(const Annotation& annotation) {
  const std::size_t kind = annotation.index();
  // Index 11 is UnusedItem, the only warning. Testing it first lets the next line take 0 to 10 and
  // 12 as errors in one range; 13 to 19 are informational.
  if (kind == 11) return AnnotationType::Warning;
  if (kind <= 12) return AnnotationType::Error;
  return AnnotationType::Info;
}

bool IssueFilter::filter(const Annotation& annotation) { return annotationType(annotation) != AnnotationType::Info; }

bool InfoFilter::filter(const Annotation& annotation) { return annotationType(annotation) == AnnotationType::Info; }

namespace {

std::string fixedPoint(double value) {
  // The first call only measures. For 0.5 the text is "0.500000", so size is 8 and the buffer gets
  // 9 characters to hold the terminating null, which resize() then drops.
  const int size = std::snprintf(nullptr, 0, "%f", value);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(&text[0], text.size(), "%f", value);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// " 'a', 'b'," with the final character turned into a full stop.
std::string listSentence(std::string sentence, const StringList& list) {
  // For a and b the text grows by " 'a', 'b'," and the last comma becomes the full stop. With an
  // empty list the colon of the lead-in is replaced instead, so the lead-in must not be empty.
  for (const auto& element : list) sentence += " '" + element + "',";
  sentence.back() = '.';
  return sentence;
}

std::string typePhrase(JsonTypeClass typeClass) {
  switch (typeClass) {
    case JsonTypeClass::Integer:
      return "an integer";
    case JsonTypeClass::Number:
      return "a number";
    case JsonTypeClass::String:
      return "a string";
    case JsonTypeClass::Object:
      return "an object";
    case JsonTypeClass::Array:
      return "an array";
    default:
      return "of a different type";
  }
}

// Visitor with an overload for each error and warning kind. Informational kinds fall to the
// template at the end, and so would a new kind without an overload, giving an empty sentence.
struct SentenceOf {
  std::string operator()(const ConstConstraintViolation& a) const {
    return "This value must be equal to '" + a.expectedValue() + "'.";
  }
  std::string operator()(const EnumConstraintViolation& a) const {
    return listSentence("This value must be equal to one of the following:", a.enumOptions());
  }
  std::string operator()(const ExclusiveItemViolation& a) const {
    // Names only the two ends of the list. A single item is therefore quoted twice, and an empty
    // list gives two empty pairs of quotes.
    const std::string first = a.items().empty() ? std::string() : a.items().front();
    const std::string last = a.items().empty() ? std::string() : a.items().back();
    return "Only one of the following two items is allowed: '" + first + "', '" + last + "'.";
  }
  std::string operator()(const ExtremumConstraintViolation<ExtremumType::Minimum>& a) const {
    return "This value must be greater than or equal to " + fixedPoint(a.extremum()) + ".";
  }
  std::string operator()(const ExtremumConstraintViolation<ExtremumType::ExclusiveMinimum>& a) const {
    return "This value must be greater than " + fixedPoint(a.extremum()) + ".";
  }
  std::string operator()(const ExtremumConstraintViolation<ExtremumType::Maximum>& a) const {
    return "This value must be less than or equal to " + fixedPoint(a.extremum()) + ".";
  }
  std::string operator()(const ExtremumConstraintViolation<ExtremumType::ExclusiveMaximum>& a) const {
    return "This value must be less than " + fixedPoint(a.extremum()) + ".";
  }
  std::string operator()(const IncorrectType& a) const {
    return "This value must be " + typePhrase(a.requiredType()) + ".";
  }
  std::string operator()(const MissingItem&) const { return "This item is required but missing."; }
  std::string operator()(const MissingExclusiveItemsViolation& a) const {
    return listSentence("One of the following items must be provided:", a.items());
  }
  std::string operator()(const RequiredInViolation& a) const {
    return "This value must match a '" + a.name() + "' in '" + a.pointer() + "'.";
  }
  std::string operator()(const UnusedItem&) const { return "The value of this item will not be used."; }
  std::string operator()(const InvalidItem&) const { return "This item is invalid."; }
  template <class Info>
  std::string operator()(const Info&) const {
    return std::string();
  }
};

}  // namespace

std::string DefaultAnnotationToMessageConverter::toMessage(const Annotation& annotation) {
  const AnnotationType type = annotationType(annotation);
  // Leaves before the prefix is chosen, because a bare "Warning: " would look like a message to
  // the callers that test for an empty string.
  if (type == AnnotationType::Info) return std::string();
  const std::string prefix = type == AnnotationType::Error ? "Error: " : "Warning: ";
  return prefix + absl::visit(SentenceOf{}, annotation);
}

std::string DefaultLocatedAnnotationToMessageConverter::toMessage(const std::pair<json_pointer, Annotation>& entry) {
  const std::string message = DefaultAnnotationToMessageConverter::toMessage(entry.second);
  // Tested before the pointer is put in front, since the combined text would no longer be empty.
  if (message.empty()) return message;
  return locatedPointerText(entry.first) + ": " + message;
}

std::string DefaultAnnotationCollectionToMessageConverter::toMessage(const AnnotationCollection& collection) {
  std::string report;
  for (const auto& entry : collection) {
    const std::string line = DefaultLocatedAnnotationToMessageConverter::toMessage(entry);
    if (!line.empty()) report += line + "\n";
  }
  // Removes the newline after the last line, so newlines only separate entries. The test is needed
  // because pop_back() requires a character.
  if (!report.empty()) report.pop_back();
  return report;
}

}  // namespace jsv
