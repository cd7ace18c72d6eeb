/*
 * Walks a document against a schema and reports what it finds to a collection.
 * BaseSchemaValidator::check handles one pair of data and schema nodes: the factory makes a
 * validator for each keyword, and the member names these return decide which members are reported
 * as unused. Mismatches in the data become annotations, whereas a faulty schema ends the walk with
 * an InvalidSchemaException. During a walk, schema nodes are remembered in a table for each
 * thread.
 */
#include <map>
#include <type_traits>

#include "jsv/SchemaValidator.h"
#include "jsv/WalkDepthGuard.h"

namespace jsv {

namespace {

// A schema node by its pointer. Every keyword of every item looks its schema node up
// from the root, through a dozen levels for the deep command-file blocks; within one
// walk the schema does not change, so the schema the walk began with keeps a table of
// the nodes found (the empty schemas of undescribed members are looked up as usual).
const nlohmann::json* schemaNode(const nlohmann::json& schema, const json_pointer& pointer) {
  // Outside a walk the schema may change between calls, and remembered node addresses could then
  // dangle.
  if (!WalkDepthGuard::insideWalk()) return resolvePointer(schema, pointer);
  struct Nodes {
    unsigned long walk = 0;
    const nlohmann::json* schema = nullptr;
    // Keyed by the pointers themselves: forming their texts would cost more than the walk.
    std::map<json_pointer, const nlohmann::json*> byPointer;
  };
  // Each thread has its own table, so walks in different threads need no lock.
  thread_local Nodes nodes;
  // A new walk number makes the addresses from the walk before worthless. The table is emptied and
  // tied to the first schema looked up in this walk.
  if (nodes.walk != WalkDepthGuard::walkNumber()) {
    nodes.byPointer.clear();
    nodes.walk = WalkDepthGuard::walkNumber();
    nodes.schema = &schema;
  }
  // Pointers are unique only within one schema: the root pointer of a temporary empty schema would
  // otherwise find the root of the main one.
  if (nodes.schema != &schema) return resolvePointer(schema, pointer);
  const auto known = nodes.byPointer.find(pointer);
  if (known != nodes.byPointer.end()) return known->second;
  const nlohmann::json* node = resolvePointer(schema, pointer);
  // A null result is stored as well, so asking again for an absent keyword is answered from the
  // table.
  nodes.byPointer.emplace(pointer, node);
  return node;
}

}  // namespace

const nlohmann::json& SchemaValidatorBase::json(const json_pointer& pointer) const {
  // Compares addresses, not contents. Only the very json_pointer object that was registered takes
  // this shortcut; an equal copy goes through the normal look-up.
  if (&pointer == m_knownData) return *m_knownDataNode;
  return m_document->at(pointer);
}

const nlohmann::json& SchemaValidatorBase::schema(const json_pointer& pointer) const {
  if (&pointer == m_knownSchema) return *m_knownSchemaNode;
  const nlohmann::json* node = schemaNode(*m_schema, pointer);
  // Absence is a schema error here, so test keywords that may be missing with validSchemaPath()
  // first.
  if (node == nullptr) throw InvalidSchemaException(pointer, "This item is required.");
  return *node;
}

bool SchemaValidatorBase::validSchemaPath(const json_pointer& pointer) const {
  return schemaNode(*m_schema, pointer) != nullptr;
}

void SchemaValidatorBase::throwIfSizeNotOne(const json_pointer& pointer) const {
  const nlohmann::json& node = schema(pointer);
  // size() counts null as 0, a container's members or elements, and any scalar as 1
  if (node.size() != 1) throw InvalidSchemaException(pointer, "Only single items are supported.");
}

void BaseSchemaValidator::check(const json_pointer& data, const json_pointer& schemaPointer,
                                AbstractAnnotationCollection* collection) const {
  // Must come before the first look-up, which asks the guard whether a walk is in progress before
  // it uses the table.
  const WalkDepthGuard guard;
  const nlohmann::json& node = schema(schemaPointer);
  // A boolean schema decides alone: true accepts any value without a finding, false rejects any
  // value. Either way the members are not examined.
  if (node.is_boolean()) {
    if (!node.get<bool>()) collection->addAnnotation(data, InvalidItem{});
    return;
  }
  if (!node.is_object())
    throw InvalidSchemaException(schemaPointer, "A schema must be defined by either an object or a boolean.");

  const nlohmann::json& value = json(data);
  const SchemaValidatorFactory factory(m_document, m_schema);
  UsedMembers used;
  for (auto it = node.begin(); it != node.end(); ++it) {
    const json_pointer keyword = appendToPointer(schemaPointer, it.key());
    SchemaValidatorVariant validator = factory.createSubSchemaValidator(schemaPointer, it.key());
    // Hands over nodes already found, under the same pointer objects that go to check() below, so
    // that json() and schema() can match them by address. Copies of data or keyword would lose the
    // shortcut.
    absl::visit([&](auto& v) { v.knowNodes(data, value, keyword, it.value()); }, validator);
    // The qualification is needed because the member function check() hides the free one.
    const UsedMembers names = jsv::check(validator, data, keyword, collection);
    used.insert(names.begin(), names.end());
  }

  // Only objects have members to account for, so scalars and arrays are done once their keywords
  // have run.
  if (!value.is_object()) return;
  // Names listed as optional count as used, which keeps them from being reported below even if no
  // keyword claimed them.
  if (node.contains("optional")) {
    const auto optional = readOptionalItems(schemaPointer);
    used.insert(optional.begin(), optional.end());
  }

  const auto properties = node.find("properties");
  for (auto it = value.begin(); it != value.end(); ++it) {
    const json_pointer member = appendToPointer(data, it.key());
    if (used.count(it.key()) == 0) collection->addAnnotation(member, UnusedItem{});
    // Being used and being declared are separate questions: a member that is only listed under
    // "optional" draws no warning, yet it is undeclared and its contents still go through the
    // empty schema.
    const bool declared = properties != node.end() && properties->is_object() && properties->contains(it.key());
    if (!declared) {
      const nlohmann::json emptySchema = nlohmann::json::object();
      // The empty schema has no keywords, so nothing below the member counts as used. For an
      // undeclared b in {"b": {"c": 1}}, the recursion also reports /b/c. It follows nested
      // objects but not the elements of arrays.
      BaseSchemaValidator(m_document, &emptySchema).check(member, json_pointer(), collection);
    }
  }
}

std::unordered_set<std::string> BaseSchemaValidator::readOptionalItems(const json_pointer& schemaPointer) const {
  std::unordered_set<std::string> names;
  const json_pointer optional = appendToPointer(schemaPointer, "optional");
  // A missing keyword means no names and is no error, whereas schema() would throw.
  if (!validSchemaPath(optional)) return names;
  throwIfTypeIsNot<JsonTypeClass::Array>(optional);
  const nlohmann::json& list = schema(optional);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json_pointer element = appendToPointer(optional, std::to_string(i));
    // Checked before the conversion, so that a wrong element is reported as a schema error at its
    // own pointer.
    throwIfTypeIsNot<JsonTypeClass::String>(element);
    names.insert(list[i].get<std::string>());
  }
  return names;
}

SchemaValidatorVariant SchemaValidatorFactory::createBaseSchemaValidator() const {
  return BaseSchemaValidator(m_document, m_schema);
}

bool SchemaValidatorFactory::readBoolIfPresent(const json_pointer& pointer) const {
  const nlohmann::json* node = schemaNode(*m_schema, pointer);
  // Absent counts as false, so "minimum" without its exclusive flag includes the limit.
  if (node == nullptr) return false;
  if (!node->is_boolean()) throw InvalidSchemaException(pointer, "This keyword requires a boolean parameter.");
  return node->get<bool>();
}

SchemaValidatorVariant SchemaValidatorFactory::createSubSchemaValidator(const json_pointer& schemaObject,
                                                                        const std::string& keyword) const {
  const nlohmann::json* d = m_document;
  const nlohmann::json* s = m_schema;
  if (keyword == "type") return TypeSchemaValidator(d, s);
  if (keyword == "const") return ConstSchemaValidator(d, s);
  if (keyword == "enum") return EnumSchemaValidator(d, s);
  if (keyword == "minimum") {
    // The flag beside the keyword picks the type, and with it the kind of finding. "minimum": 5
    // with "exclusiveMinimum": true gives the exclusive validator, so 5 itself is not allowed.
    if (readBoolIfPresent(appendToPointer(schemaObject, "exclusiveMinimum")))
      return ExtremumSchemaValidator<ExtremumType::ExclusiveMinimum>(d, s);
    return ExtremumSchemaValidator<ExtremumType::Minimum>(d, s);
  }
  if (keyword == "maximum") {
    if (readBoolIfPresent(appendToPointer(schemaObject, "exclusiveMaximum")))
      return ExtremumSchemaValidator<ExtremumType::ExclusiveMaximum>(d, s);
    return ExtremumSchemaValidator<ExtremumType::Maximum>(d, s);
  }
  // The two flags were already taken into account by "minimum" and "maximum" above. They still
  // need an entry here, or they would be refused as unsupported.
  if (keyword == "exclusiveMinimum" || keyword == "exclusiveMaximum" || keyword == "$schema")
    return NoCheckSchemaValidator(d, s);
  if (keyword == "required") return RequiredSchemaValidator(d, s);
  if (keyword == "properties") return PropertiesSchemaValidator(d, s);
  if (keyword == "items") return ItemsSchemaValidator(d, s);
  if (keyword == "requiredIn") return RequiredInSchemaValidator(d, s);
  if (keyword == "oneOf") return OneOfSchemaValidator(d, s);
  if (keyword == "default") return DefaultValueSchemaValidator(d, s);
  if (keyword == "format") return FormatSchemaValidator(d, s);
  if (keyword == "optional") return OptionalSchemaValidator(d, s);
  if (keyword == "description") return DescriptionSchemaValidator(d, s);
  // An unknown keyword stops the validation instead of being ignored, so each keyword a schema
  // uses needs a branch above.
  throw InvalidSchemaException(json_pointer(), "The keyword '" + keyword + "' is not supported.");
}

// Evens out the validators' return types: those that claim member names return them, and for the
// others the caller gets an empty set.
UsedMembers check(const SchemaValidatorVariant& validator, const json_pointer& data, const json_pointer& keyword,
                  AbstractAnnotationCollection* collection) {
  return absl::visit(
      [&](const auto& v) -> UsedMembers {
        using R = decltype(v.check(data, keyword, collection));
        // The choice must be made at compile time, because a validator returning nothing would not
        // compile in the first branch.
        if constexpr (std::is_same_v<R, UsedMembers>) {
          return v.check(data, keyword, collection);
        } else {
          v.check(data, keyword, collection);
          return UsedMembers();
        }
      },
      validator);
}

}  // namespace jsv
