// "oneOf" in its two forms: the switch form (cases selected by the string value of
// one member) and the exclusive form (exactly one of several members present).
#include <vector>

#include "jsv/SchemaValidator.h"
#include "jsv/WalkDepthGuard.h"

namespace jsv {

UsedMembers OneOfSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                        AbstractAnnotationCollection* collection) const {
  // Switch cases may nest "oneOf" without descending in the data; each such level
  // looks up many schema nodes, so it uses up more of the depth budget.
  const WalkDepthGuard guard(8);
  throwIfTypeIsNot<JsonTypeClass::Array>(keyword);
  const std::size_t count = schema(keyword).size();
  // Without cases there is nothing to choose from, so any data passes and no names are claimed.
  if (count == 0) return UsedMembers();
  // Case 0 sets the form, and the loop below holds the others to it. If case 0 has "properties"
  // and case 1 only "required", the keyword throws.
  const bool switchForm = validSchemaPath(appendToPointer(keyword, "0", "properties"));
  for (std::size_t i = 1; i < count; ++i) {
    if (validSchemaPath(appendToPointer(keyword, std::to_string(i), "properties")) != switchForm)
      throw InvalidSchemaException(keyword,
                                   "The 'properties' keyword must be present in either all or none of the subschemas.");
  }
  if (switchForm) {
    SwitchOneOfSchemaValidator validator(m_document, m_schema);
    // Handing the known nodes over works because the same two pointer objects are passed on to the
    // check; copies would not be recognised.
    validator.knowNodesOf(*this);
    return validator.check(data, keyword, collection);
  }
  NonSwitchOneOfSchemaValidator validator(m_document, m_schema);
  validator.knowNodesOf(*this);
  return validator.check(data, keyword, collection);
}

UsedMembers SwitchOneOfSchemaValidator::check(const json_pointer& data, const json_pointer& schemaPointer,
                                              AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::Array>(schemaPointer);
  if (!value.is_object()) return UsedMembers();
  // Starts by claiming every member. The early returns below keep this full set, since without a
  // selected case it is unknown which members belong.
  UsedMembers result = keys(value);

  const std::string variable = guessSwitchVariableName(schemaPointer);
  const json_pointer switchPointer = appendToPointer(data, variable);
  collection->addAnnotation(switchPointer, RequiredTypeAnnotation{JsonTypeClass::String});
  // Reads all cases before looking at the document, so a malformed case throws even if the data
  // would have selected another one.
  const StringList cases = sortedCases(schemaPointer, variable);
  if (hasDuplicateCases(cases)) throw InvalidSchemaException(schemaPointer, "The cases must be distinct.");
  collection->addAnnotation(switchPointer, EnumRequiredAnnotation{cases});

  const auto member = value.find(variable);
  if (member == value.end()) {
    collection->addAnnotation(switchPointer, MissingItem{});
    collection->addAnnotation(switchPointer, ValidAdditionalKeyAnnotation{variable});
    return result;
  }
  // Must come before the string is extracted below, which would otherwise raise the library's type
  // error.
  if (!member->is_string()) {
    collection->addAnnotation(switchPointer, IncorrectType{JsonTypeClass::String});
    return result;
  }
  const auto number = matchingCaseNumber(member->get<std::string>(), schemaPointer, variable);
  if (!number) {
    collection->addAnnotation(switchPointer, EnumConstraintViolation{cases});
    return result;
  }
  // Replaces the full set with what the selected case claims. The switch variable is added
  // separately, because the case's "properties" are skipped there. With variable "kind", a case
  // requiring "size" and data holding "kind", "size" and "extra", the result is "size" and "kind";
  // "extra" stays unclaimed.
  result = validateCaseSchema(data, appendToPointer(schemaPointer, *number), collection);
  result.insert(variable);
  return result;
}

std::unordered_set<std::string> SwitchOneOfSchemaValidator::keys(const nlohmann::json& object) {
  std::unordered_set<std::string> names;
  for (auto it = object.begin(); it != object.end(); ++it) names.insert(it.key());
  return names;
}

bool SwitchOneOfSchemaValidator::hasDuplicateCases(const SortableWrappedVector<std::string>& cases) {
  // Comparing neighbours is enough only because the list is sorted: a, b, a arrives as a, a, b and
  // is caught at index 1. Starting at 1 lets empty and one-entry lists pass.
  for (std::size_t i = 1; i < cases.size(); ++i)
    if (cases[i - 1] == cases[i]) return true;
  return false;
}

void SwitchOneOfSchemaValidator::checkIfSingleItemSchemaObject(const json_pointer& schemaPointer) const {
  // The type comes first because an array with one entry would also have size one.
  throwIfTypeIsNot<JsonTypeClass::Object>(schemaPointer);
  throwIfSizeNotOne(schemaPointer);
}

std::string SwitchOneOfSchemaValidator::guessSwitchVariableName(const json_pointer& schemaPointer) const {
  const json_pointer properties = appendToPointer(schemaPointer, "0", "properties");
  checkIfSingleItemSchemaObject(properties);
  // Dereferencing begin() needs a non-empty object, which the check above ensures. Only case 0 is
  // consulted; caseValue then demands the same name in every case.
  return schema(properties).begin().key();
}

// Accepts exactly one shape, {"properties": {variable: {"const": text}}}, and throws at the first
// level that differs. A case that uses another variable name fails when variableSchema is looked
// up. The returned reference points into the schema.
const std::string& SwitchOneOfSchemaValidator::caseValue(const json_pointer& schemaPointer, std::size_t index,
                                                         const std::string& variable) const {
  const json_pointer properties = appendToPointer(schemaPointer, std::to_string(index), "properties");
  checkIfSingleItemSchemaObject(properties);
  const json_pointer variableSchema = appendToPointer(properties, variable);
  checkIfSingleItemSchemaObject(variableSchema);
  const json_pointer constPointer = appendToPointer(variableSchema, "const");
  throwIfTypeIsNot<JsonTypeClass::String>(constPointer);
  return schema(constPointer).get_ref<const std::string&>();
}

SortableWrappedVector<std::string> SwitchOneOfSchemaValidator::sortedCases(const json_pointer& schemaPointer,
                                                                           const std::string& variable) const {
  std::vector<std::string> values;
  const std::size_t count = schema(schemaPointer).size();
  // The values are copied, so sorting leaves the schema's own order untouched.
  for (std::size_t i = 0; i < count; ++i) values.push_back(caseValue(schemaPointer, i, variable));
  return makeSortable(std::move(values));
}

absl::optional<std::string> SwitchOneOfSchemaValidator::matchingCaseNumber(const std::string& value,
                                                                           const json_pointer& schemaPointer,
                                                                           const std::string& variable) const {
  const std::size_t count = schema(schemaPointer).size();
  // Searches in schema order, because the sorted list has lost the case numbers. With cases "wet",
  // "dry" and value "wet" this gives "0", while the sorted position would be 1. The number is
  // returned as text to serve as a pointer token.
  for (std::size_t i = 0; i < count; ++i)
    if (caseValue(schemaPointer, i, variable) == value) return std::to_string(i);
  return absl::nullopt;
}

UsedMembers SwitchOneOfSchemaValidator::validateCaseSchema(const json_pointer& data, const json_pointer& caseSchema,
                                                           AbstractAnnotationCollection* collection) const {
  throwIfTypeIsNot<JsonTypeClass::Object>(caseSchema);
  UsedMembers used;
  const SchemaValidatorFactory factory(m_document, m_schema);
  const nlohmann::json& node = schema(caseSchema);
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& keyword = it.key();
    if (keyword == "properties") continue;  // served the selection; not a "const" check
    // Anything else, such as "type", throws instead of being ignored. Findings of keywords visited
    // earlier are already in the collection by then.
    if (keyword != "required" && keyword != "oneOf")
      throw InvalidSchemaException(appendToPointer(caseSchema, keyword),
                                   "Only the keywords 'properties', 'required' and 'oneOf' are supported here.");
    const SchemaValidatorVariant validator = factory.createSubSchemaValidator(caseSchema, keyword);
    // The namespace is needed because the member function check hides the free one. A nested
    // "oneOf" re-enters OneOfSchemaValidator with the same data pointer, and its depth guard
    // bounds that recursion.
    const UsedMembers names = jsv::check(validator, data, appendToPointer(caseSchema, keyword), collection);
    // Merges the claims of "required" and a nested "oneOf"; a name claimed by both is kept once.
    used.insert(names.begin(), names.end());
  }
  return used;
}

UsedMembers NonSwitchOneOfSchemaValidator::check(const json_pointer& data, const json_pointer& keyword,
                                                 AbstractAnnotationCollection* collection) const {
  const nlohmann::json& value = json(data);
  throwIfTypeIsNot<JsonTypeClass::Array>(keyword);
  UsedMembers present;
  if (!value.is_object()) return present;
  std::vector<std::string> alternatives;
  const nlohmann::json& cases = schema(keyword);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case is {"required": [name]}; the pointers are formed to say what is not.
    const nlohmann::json* names =
        cases[i].is_object() && cases[i].contains("required") ? &cases[i]["required"] : nullptr;
    // Tests the shape directly so that well-formed cases need no pointers. Each way to fail here
    // has its counterpart among the checks below, in the same order, and the reads after this
    // block rely on those throwing.
    if (names == nullptr || !names->is_array() || names->size() != 1 || !(*names)[0].is_string()) {
      const json_pointer required = appendToPointer(keyword, std::to_string(i), "required");
      throwIfTypeIsNot<JsonTypeClass::Array>(required);
      throwIfSizeNotOne(required);
      throwIfTypeIsNot<JsonTypeClass::String>(appendToPointer(required, "0"));
    }
    const std::string& name = (*names)[0].get_ref<const std::string&>();
    alternatives.push_back(name);
    // Being a set, it counts a name once even if two cases list it.
    if (value.contains(name)) present.insert(name);
  }
  // Needs the full list of alternatives, which is why they were gathered whether present or not.
  if (present.empty()) {
    collection->addAnnotation(data, MissingExclusiveItemsViolation{makeSortable(std::move(alternatives))});
  } else if (present.size() > 1) {
    // The set has no defined order, so sorting keeps the finding stable. With cases a, b, c and
    // data holding c and a, it lists a, c.
    collection->addAnnotation(
        data, ExclusiveItemViolation{makeSortable(std::vector<std::string>(present.begin(), present.end()))});
  }
  // Conflicting members are claimed as well, so the caller gets all of them along with the
  // violation.
  return present;
}

}  // namespace jsv
