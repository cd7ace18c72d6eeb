/*
 * Composes every message text while the exception is constructed; position faults begin with the
 * located pointer, while the depth fault names only the limit.
 */
#include "jsv/Exceptions.h"

namespace jsv {

InvalidSchemaException::InvalidSchemaException(const json_pointer& pointer, const std::string& message)
    : SchemaValidationException(locatedPointerText(pointer) + ": " + message) {}

InvalidTypeSchemaException::InvalidTypeSchemaException(const json_pointer& pointer, JsonTypeClass required)
    : InvalidSchemaException(pointer, createMessage(required)) {}

std::string InvalidTypeSchemaException::createMessage(JsonTypeClass required) {
  // Picks the article by sound: "a number" and "a string", but "an integer", "an object" and "an
  // array".
  const bool useA = required == JsonTypeClass::Number || required == JsonTypeClass::String;
  return std::string("This keyword requires ") + (useA ? "a" : "an") + " " + toString(required) + " parameter.";
}

NestingDepthException::NestingDepthException()
    : SchemaValidationException("The JSON data is nested deeper than " + std::to_string(MAX_NESTING_DEPTH) +
                                " levels.") {}

}  // namespace jsv
