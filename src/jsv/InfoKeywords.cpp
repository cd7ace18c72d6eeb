// "description", "default" and "format": schema checks and infos for editing tools.
#include "jsv/SchemaValidator.h"

namespace jsv {

void DescriptionSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                       AbstractAnnotationCollection* collection) const {
  // Must precede the string read below: a non-string parameter then surfaces as a schema fault
  // naming the keyword, not as the JSON library's own type error.
  throwIfTypeIsNot<JsonTypeClass::String>(keyword);
  collection->addAnnotation(data, DescriptionAnnotation{schema(keyword).get<std::string>()});
}

void DefaultValueSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                        AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = schema(keyword);
  const JsonType type = jsonType(value);
  // Null and booleans classify as Unknown, so a default of true is rejected just like an object or
  // array.
  if (type != JsonType::Integer && type != JsonType::FloatingPoint && type != JsonType::String)
    throw InvalidSchemaException(keyword, "Only string and numeric default values are supported.");
  collection->addAnnotation(data, DefaultValueAnnotation{value});
}

void FormatSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                  AbstractAnnotationCollection* collection) const {
  throwIfTypeIsNot<JsonTypeClass::String>(keyword);
  // The comparison is exact and case-sensitive, so "URI" throws too. Taking the reference relies
  // on the type check above.
  if (schema(keyword).get_ref<const std::string&>() != "uri")
    throw InvalidSchemaException(keyword, "Only the 'uri' format is currently supported.");
  // Only marks the position; the document's text is not examined here.
  collection->addAnnotation(data, StringIsURIAnnotation{});
}

}  // namespace jsv
