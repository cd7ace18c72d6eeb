// "items" and the cross-reference keyword "requiredIn".
#include <algorithm>
#include <vector>

#include "jsv/SchemaValidator.h"

namespace jsv {

void ItemsSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                 AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  if (!value.is_array()) return;
  for (std::size_t i = 0; i < value.size(); ++i)
    BaseSchemaValidator(m_document, m_schema).check(appendToPointer(data, std::to_string(i)), keyword, collection);
}

void RequiredInSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                      AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);

  const json_pointer refPointer = appendToPointer(keyword, "$array_ref");
  throwIfTypeIsNot<JsonTypeClass::String>(refPointer);
  json_pointer reference;
  try {
    reference = json_pointer(schema(refPointer).get<std::string>());
  } catch (const nlohmann::json::exception&) {
    throw InvalidSchemaException(refPointer, "This JSON pointer is invalid.");
  }

  const json_pointer propertyPointer = appendToPointer(keyword, "itemProperty");
  throwIfTypeIsNot<JsonTypeClass::String>(propertyPointer);
  const std::string& property = schema(propertyPointer).get_ref<const std::string&>();

  // An unresolvable reference (also below a scalar, or through a non-index array
  // step) counts as absent rather than ending the validation.
  const nlohmann::json* referenced = resolvePointer(*m_document, reference);
  if (referenced != nullptr && referenced->is_array()) {
    std::vector<std::string> candidates;
    for (const auto& element : *referenced) {
      if (!element.is_object()) continue;
      const auto it = element.find(property);
      if (it != element.end() && it->is_string()) candidates.push_back(it->get<std::string>());
    }
    const StringList sorted = makeSortable(std::move(candidates));
    collection->addAnnotation(data, EnumRequiredAnnotation{sorted});
    if (value.is_string() && std::binary_search(sorted.begin(), sorted.end(), value.get_ref<const std::string&>()))
      return;
  }
  collection->addAnnotation(data, RequiredInViolation{property, reference.to_string()});
}

}  // namespace jsv
