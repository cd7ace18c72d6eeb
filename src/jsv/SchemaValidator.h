#pragma once
// The validator core: one schema node (BaseSchemaValidator), the keyword validators
// of the dialect, the keyword table (SchemaValidatorFactory) and the dispatcher.
#include <string>
#include <unordered_set>

#include <absl/types/optional.h>
#include <absl/types/variant.h>
#include <nlohmann/json.hpp>

#include "jsv/AnnotationCollection.h"
#include "jsv/Exceptions.h"
#include "jsv/JsonTypes.h"

namespace jsv {

// Names of data-object members that a keyword takes responsibility for.
using UsedMembers = std::unordered_set<std::string>;

class SchemaValidatorBase {
 public:
  SchemaValidatorBase(const nlohmann::json* document, const nlohmann::json* schema)
      : m_document(document), m_schema(schema) {}

  // Document node; an unresolvable pointer raises the JSON library's error.
  const nlohmann::json& json(const json_pointer& pointer) const;
  // Schema node; an unresolvable pointer is a schema fault ("This item is required.").
  const nlohmann::json& schema(const json_pointer& pointer) const;
  bool validSchemaPath(const json_pointer& pointer) const;
  void throwIfSizeNotOne(const json_pointer& pointer) const;
  template <JsonTypeClass C>
  void throwIfTypeIsNot(const json_pointer& pointer) const {
    if (!isTypeInClass(jsonType(schema(pointer)), C)) throw InvalidTypeSchemaException(pointer, C);
  }

  // Nodes the caller has already found: json() and schema() answer for those very
  // pointer objects (the same objects, not equal ones, which the caller keeps alive
  // while this validator checks) without walking from the root again.
  void knowNodes(const json_pointer& data, const nlohmann::json& dataNode, const json_pointer& schema,
                 const nlohmann::json& schemaNode) {
    m_knownData = &data;
    m_knownDataNode = &dataNode;
    m_knownSchema = &schema;
    m_knownSchemaNode = &schemaNode;
  }
  // The nodes another validator of the same pointers knows.
  void knowNodesOf(const SchemaValidatorBase& other) {
    m_knownData = other.m_knownData;
    m_knownDataNode = other.m_knownDataNode;
    m_knownSchema = other.m_knownSchema;
    m_knownSchemaNode = other.m_knownSchemaNode;
  }

 protected:
  const nlohmann::json* m_document;
  const nlohmann::json* m_schema;
  const json_pointer* m_knownData = nullptr;
  const nlohmann::json* m_knownDataNode = nullptr;
  const json_pointer* m_knownSchema = nullptr;
  const nlohmann::json* m_knownSchemaNode = nullptr;
};

class BaseSchemaValidator : public SchemaValidatorBase {
 public:
  using SchemaValidatorBase::SchemaValidatorBase;
  void check(const json_pointer& data, const json_pointer& schema, AbstractAnnotationCollection* collection) const;
  std::unordered_set<std::string> readOptionalItems(const json_pointer& schema) const;
};

#define JSV_KEYWORD_VALIDATOR(Name, Result)                             \
  class Name : public SchemaValidatorBase {                             \
   public:                                                              \
    using SchemaValidatorBase::SchemaValidatorBase;                     \
    Result check(const json_pointer& data, const json_pointer& keyword, \
                 AbstractAnnotationCollection* collection) const;       \
  }

JSV_KEYWORD_VALIDATOR(ConstSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(EnumSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(ItemsSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(NoCheckSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(OneOfSchemaValidator, UsedMembers);
JSV_KEYWORD_VALIDATOR(PropertiesSchemaValidator, void);
class RequiredInSchemaValidator : public SchemaValidatorBase {
 public:
  using SchemaValidatorBase::SchemaValidatorBase;
  void check(const json_pointer& data, const json_pointer& keyword, AbstractAnnotationCollection* collection) const;

 private:
  // The string member `name` (at `pointer`) of the keyword's parameter object; a
  // missing or mistyped one raises what the schema look-up of `pointer` raises.
  const nlohmann::json& parameter(const json_pointer& keyword, const json_pointer& pointer,
                                  const std::string& name) const;
};
JSV_KEYWORD_VALIDATOR(RequiredSchemaValidator, UsedMembers);
JSV_KEYWORD_VALIDATOR(TypeSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(OptionalSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(FormatSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(DescriptionSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(DefaultValueSchemaValidator, void);
JSV_KEYWORD_VALIDATOR(NonSwitchOneOfSchemaValidator, UsedMembers);

#undef JSV_KEYWORD_VALIDATOR

template <ExtremumType T>
class ExtremumSchemaValidator : public SchemaValidatorBase {
 public:
  using SchemaValidatorBase::SchemaValidatorBase;
  void check(const json_pointer& data, const json_pointer& keyword, AbstractAnnotationCollection* collection) const;
};

// "oneOf" whose cases select by the string value of one member (the switch variable).
class SwitchOneOfSchemaValidator : public SchemaValidatorBase {
 public:
  using SchemaValidatorBase::SchemaValidatorBase;
  UsedMembers check(const json_pointer& data, const json_pointer& schema,
                    AbstractAnnotationCollection* collection) const;
  static std::unordered_set<std::string> keys(const nlohmann::json& object);
  static bool hasDuplicateCases(const SortableWrappedVector<std::string>& cases);
  void checkIfSingleItemSchemaObject(const json_pointer& schema) const;
  std::string guessSwitchVariableName(const json_pointer& schema) const;
  SortableWrappedVector<std::string> sortedCases(const json_pointer& schema, const std::string& variable) const;
  absl::optional<std::string> matchingCaseNumber(const std::string& value, const json_pointer& schema,
                                                 const std::string& variable) const;
  UsedMembers validateCaseSchema(const json_pointer& data, const json_pointer& caseSchema,
                                 AbstractAnnotationCollection* collection) const;

 private:
  // The case value of case `index`, after the schema checks every case must pass.
  const std::string& caseValue(const json_pointer& schema, std::size_t index, const std::string& variable) const;
};

// Alternative index = keyword code of the keyword table; the order must not change.
using SchemaValidatorVariant = absl::variant<BaseSchemaValidator,                                      // 0
                                             ConstSchemaValidator,                                     // 1
                                             EnumSchemaValidator,                                      // 2
                                             ExtremumSchemaValidator<ExtremumType::Minimum>,           // 3
                                             ExtremumSchemaValidator<ExtremumType::Maximum>,           // 4
                                             ExtremumSchemaValidator<ExtremumType::ExclusiveMinimum>,  // 5
                                             ExtremumSchemaValidator<ExtremumType::ExclusiveMaximum>,  // 6
                                             ItemsSchemaValidator,                                     // 7
                                             NoCheckSchemaValidator,                                   // 8
                                             OneOfSchemaValidator,                                     // 9
                                             PropertiesSchemaValidator,                                // 10
                                             RequiredInSchemaValidator,                                // 11
                                             RequiredSchemaValidator,                                  // 12
                                             TypeSchemaValidator,                                      // 13
                                             OptionalSchemaValidator,                                  // 14
                                             FormatSchemaValidator,                                    // 15
                                             DescriptionSchemaValidator,                               // 16
                                             DefaultValueSchemaValidator>;                             // 17

class SchemaValidatorFactory {
 public:
  SchemaValidatorFactory(const nlohmann::json* document, const nlohmann::json* schema)
      : m_document(document), m_schema(schema) {}

  SchemaValidatorVariant createBaseSchemaValidator() const;
  bool readBoolIfPresent(const json_pointer& pointer) const;
  SchemaValidatorVariant createSubSchemaValidator(const json_pointer& schemaObject, const std::string& keyword) const;

 private:
  const nlohmann::json* m_document;
  const nlohmann::json* m_schema;
};

// Runs the held validator; the used-member set of "required" and "oneOf", else empty.
UsedMembers check(const SchemaValidatorVariant& validator, const json_pointer& data, const json_pointer& keyword,
                  AbstractAnnotationCollection* collection);

}  // namespace jsv
