// "properties", "required" and "optional".
#include "jsv/SchemaValidator.h"

namespace jsv {

namespace {

// Walks a list of member names in a "required" or "optional" parameter; each element
// is type-checked only when it is reached, so earlier findings are already recorded.
template <class Visit>
void forEachName(const SchemaValidatorBase& base, const nlohmann::json& list, const json_pointer& keyword,
                 Visit visit) {
  // The callers have already checked that the list is an array; order and repeated names are
  // passed on as they stand.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The element's pointer is formed only to name an element that is no string.
    if (!list[i].is_string()) base.throwIfTypeIsNot<JsonTypeClass::String>(appendToPointer(keyword, std::to_string(i)));
    visit(list[i].get_ref<const std::string&>());
  }
}

}  // namespace

void PropertiesSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                      AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  // The parameter is checked before the data's type is considered, so a malformed schema throws
  // even when the document holds no object here.
  throwIfTypeIsNot<JsonTypeClass::Object>(keyword);
  if (!value.is_object()) return;
  const nlohmann::json& declared = schema(keyword);
  // Walks the declared names, not the document's members, so a member the schema does not declare
  // passes unnoticed here.
  for (auto it = declared.begin(); it != declared.end(); ++it) {
    const auto member = value.find(it.key());
    if (member != value.end()) {
      const json_pointer memberData = appendToPointer(data, it.key());
      const json_pointer memberSchema = appendToPointer(keyword, it.key());
      BaseSchemaValidator validator(m_document, m_schema);
      // The validator keeps the addresses of these two pointers, so both must outlive the check
      // and be passed on as the same objects. With data "/a", keyword "/properties" and member "b"
      // they are "/a/b" and "/properties/b".
      validator.knowNodes(memberData, *member, memberSchema, it.value());
      validator.check(memberData, memberSchema, collection);
    } else {
      // Absence is no violation for this keyword; the name is only offered as a key that could be
      // added.
      collection->addAnnotation(data, ValidAdditionalKeyAnnotation{it.key()});
    }
  }
}

// Returns just the listed names that are present. For ["a", "b"] and data {"a": 1} at the root,
// the result is {"a"}, "/b" is marked missing, and "b" is offered as a key of the root.
UsedMembers RequiredSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                           AbstractAnnotationCollection* collection) const {
  UsedMembers used;
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::Array>(keyword);
  if (!value.is_object()) return used;
  forEachName(*this, schema(keyword), keyword, [&](const std::string& name) {
    if (value.contains(name)) {
      used.insert(name);
    } else {
      collection->addAnnotation(appendToPointer(data, name), MissingItem{});
      collection->addAnnotation(data, ValidAdditionalKeyAnnotation{name});
    }
  });
  return used;
}

void OptionalSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                    AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::Array>(keyword);
  if (!value.is_object()) return;
  forEachName(*this, schema(keyword), keyword, [&](const std::string& name) {
    // Recorded whether or not the member exists, so this pointer may not resolve in the document.
    collection->addAnnotation(appendToPointer(data, name), OptionalItemAnnotation{});
    if (!value.contains(name)) collection->addAnnotation(data, ValidAdditionalKeyAnnotation{name});
  });
}

}  // namespace jsv
