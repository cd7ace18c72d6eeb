#pragma once
// Schema faults: the schema cannot be used at a schema position.
#include <stdexcept>
#include <string>

#include "jsv/JsonTypes.h"

namespace jsv {

class SchemaValidationException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvalidSchemaException : public SchemaValidationException {
 public:
  InvalidSchemaException(const json_pointer& pointer, const std::string& message);
};

class InvalidTypeSchemaException : public InvalidSchemaException {
 public:
  InvalidTypeSchemaException(const json_pointer& pointer, JsonTypeClass required);
  static std::string createMessage(JsonTypeClass required);
};

// The walk went deeper than the validator allows; keeps the call stack bounded
// for documents that were parsed elsewhere.
class NestingDepthException : public SchemaValidationException {
 public:
  NestingDepthException();
};

// Deepest nesting of arrays and objects that texts and walks may have; command
// files need about a dozen levels.
constexpr int MAX_NESTING_DEPTH = 256;

}  // namespace jsv
