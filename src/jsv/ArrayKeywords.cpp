// "items" and the cross-reference keyword "requiredIn".
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "jsv/SchemaValidator.h"
#include "jsv/WalkDepthGuard.h"

namespace jsv {

namespace {

// The sorted string values of `property` in the object elements of `array`. Every item
// that names an element of one array asks for the same list, so a walk (during which
// the document does not change) gathers it once and shares it. A list equal to the one
// of the walk before is that list, so that callers who compare the findings of two
// walks find them equal at once.
std::shared_ptr<const StringList> candidates(const nlohmann::json& array, const std::string& property) {
  const auto gather = [&] {
    std::vector<std::string> values;
    for (const auto& element : array) {
      if (!element.is_object()) continue;
      const auto it = element.find(property);
      if (it != element.end() && it->is_string()) values.push_back(it->get<std::string>());
    }
    return std::make_shared<const StringList>(makeSortable(std::move(values)));
  };
  if (!WalkDepthGuard::insideWalk()) return gather();
  using Key = std::pair<const nlohmann::json*, std::string>;
  struct Lists {
    unsigned long walk = 0;
    std::map<Key, std::shared_ptr<const StringList>> byArray;
    std::map<Key, std::shared_ptr<const StringList>> before;
  };
  thread_local Lists lists;
  if (lists.walk != WalkDepthGuard::walkNumber()) {
    lists.before = std::move(lists.byArray);
    lists.byArray.clear();
    lists.walk = WalkDepthGuard::walkNumber();
  }
  const Key key{&array, property};
  std::shared_ptr<const StringList>& list = lists.byArray[key];
  if (list) return list;
  list = gather();
  const auto earlier = lists.before.find(key);
  if (earlier != lists.before.end() && *earlier->second == *list) list = earlier->second;
  return list;
}

}  // namespace

void ItemsSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                 AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  if (!value.is_array()) return;
  const nlohmann::json& items = schema(keyword);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json_pointer element = appendToPointer(data, std::to_string(i));
    BaseSchemaValidator validator(m_document, m_schema);
    validator.knowNodes(element, value[i], keyword, items);
    validator.check(element, keyword, collection);
  }
}

const nlohmann::json& RequiredInSchemaValidator::parameter(const json_pointer& keyword, const json_pointer& pointer,
                                                           const std::string& name) const {
  const nlohmann::json& parameters = schema(keyword);
  if (parameters.is_object()) {
    const auto member = parameters.find(name);
    if (member != parameters.end() && member->is_string()) return *member;
  }
  throwIfTypeIsNot<JsonTypeClass::String>(pointer);
  return schema(pointer);
}

void RequiredInSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                      AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);

  const json_pointer refPointer = appendToPointer(keyword, "$array_ref");
  const nlohmann::json& referenceText = parameter(keyword, refPointer, "$array_ref");
  json_pointer reference;
  try {
    reference = json_pointer(referenceText.get<std::string>());
  } catch (const nlohmann::json::exception&) {
    throw InvalidSchemaException(refPointer, "This JSON pointer is invalid.");
  }

  const json_pointer propertyPointer = appendToPointer(keyword, "itemProperty");
  const std::string& property = parameter(keyword, propertyPointer, "itemProperty").get_ref<const std::string&>();

  // An unresolvable reference (also below a scalar, or through a non-index array
  // step) counts as absent rather than ending the validation.
  const nlohmann::json* referenced = resolvePointer(*m_document, reference);
  if (referenced != nullptr && referenced->is_array()) {
    const std::shared_ptr<const StringList> sorted = candidates(*referenced, property);
    collection->addAnnotation(data, EnumRequiredAnnotation{sorted});
    if (value.is_string() && std::binary_search(sorted->begin(), sorted->end(), value.get_ref<const std::string&>()))
      return;
  }
  collection->addAnnotation(data, RequiredInViolation{property, reference.to_string()});
}

}  // namespace jsv
