// "type", "const", "enum", "minimum"/"maximum" and the keywords that check nothing.
#include <algorithm>
#include <vector>

#include "jsv/SchemaValidator.h"

namespace jsv {

// A bad schema is reported by throwing, a mismatch in the data by an annotation. The keyword's own
// type is tested before its value is read as a string.
void TypeSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::String>(keyword);
  const JsonTypeClass required = classFromString(schema(keyword).get<std::string>());
  if (required == JsonTypeClass::Unknown) throw InvalidSchemaException(keyword, "The provided type is invalid.");
  // Recorded whether or not the value matches; only the mismatch below is conditional.
  collection->addAnnotation(data, RequiredTypeAnnotation{required});
  if (!isTypeInClass(jsonType(value), required)) collection->addAnnotation(data, IncorrectType{required});
}

// Only string constants are accepted. A value of another type is a violation like a different
// string, and get_ref runs only after is_string has confirmed the type.
void ConstSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                 AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::String>(keyword);
  const std::string& expected = schema(keyword).get_ref<const std::string&>();
  if (value.is_string() && value.get_ref<const std::string&>() == expected) return;
  collection->addAnnotation(data, ConstConstraintViolation{expected});
}

void EnumSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::Array>(keyword);
  const nlohmann::json& list = schema(keyword);
  std::vector<std::string> options;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The pointer to the element is built only for a wrong one, so the error names the entry, such
    // as index 2, and not the whole list.
    if (!list[i].is_string()) throwIfTypeIsNot<JsonTypeClass::String>(appendToPointer(keyword, std::to_string(i)));
    options.push_back(list[i].get<std::string>());
  }
  // Must be worked out before the options are moved away below. An empty list allows no value.
  const bool allowed = value.is_string() &&
                       std::find(options.begin(), options.end(), value.get_ref<const std::string&>()) != options.end();
  const StringList sorted = makeSortable(std::move(options));
  if (!allowed) collection->addAnnotation(data, EnumConstraintViolation{sorted});
  // Added for allowed values too, and after the violation if there is one.
  collection->addAnnotation(data, EnumRequiredAnnotation{sorted});
}

// The bound is checked before the data, so a bad schema is reported even when the value is no
// number. Such a value gets no annotation here.
template <ExtremumType T>
void ExtremumSchemaValidator<T>::check(const json_pointer& data, const json_pointer& keyword,
                                       AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  this->template throwIfTypeIsNot<JsonTypeClass::Number>(keyword);
  const double bound = this->schema(keyword).template get<double>();
  if (!value.is_number()) return;
  const double v = value.get<double>();
  bool passes = false;
  // Only the inclusive kinds accept the bound itself: with a bound of 5, the value 5 passes
  // Minimum and fails ExclusiveMinimum.
  switch (T) {
    case ExtremumType::Minimum:
      passes = v >= bound;
      break;
    case ExtremumType::ExclusiveMinimum:
      passes = v > bound;
      break;
    case ExtremumType::Maximum:
      passes = v <= bound;
      break;
    case ExtremumType::ExclusiveMaximum:
      passes = v < bound;
      break;
  }
  if (!passes) collection->addAnnotation(data, ExtremumConstraintViolation<T>{bound});
}

// The body of check stands in this source file, so other files can link only to the kinds
// instantiated here. A new kind needs a line here and a case in the switch.
template class ExtremumSchemaValidator<ExtremumType::Minimum>;
template class ExtremumSchemaValidator<ExtremumType::ExclusiveMinimum>;
template class ExtremumSchemaValidator<ExtremumType::Maximum>;
template class ExtremumSchemaValidator<ExtremumType::ExclusiveMaximum>;

// Accepts whatever value the keyword has and leaves the collection untouched.
void NoCheckSchemaValidator::check(const json_pointer&, const json_pointer&, AbstractAnnotationCollection*) const {}

}  // namespace jsv
