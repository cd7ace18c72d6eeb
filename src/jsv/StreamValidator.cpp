#include "jsv/StreamValidator.h"

#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "jsv/AnnotationCollection.h"
#include "jsv/SchemaValidator.h"

namespace jsv {

namespace {

class CannotValidateException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deepest bracket nesting of a JSON text, stopping as soon as `limit` is passed.
// Values nested deeper than the validator walks are refused before they are built.
bool nestingExceeds(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

nlohmann::json readJSON(std::istream& in, const std::string& what) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string failed = "Parsing the " + what + " file failed: ";
  if (nestingExceeds(text, MAX_NESTING_DEPTH))
    throw CannotValidateException(failed + "arrays and objects are nested deeper than " +
                                  std::to_string(MAX_NESTING_DEPTH) + " levels");
  try {
    return nlohmann::json::parse(text, nullptr, true, false);
  } catch (const nlohmann::json::exception& e) {
    throw CannotValidateException(failed + e.what());
  }
}

}  // namespace

int StreamValidator::validate(std::istream& document, std::istream& schema) const {
  try {
    const nlohmann::json data = readJSON(document, "JSON data");
    const nlohmann::json schemaRoot = readJSON(schema, "JSON schema");
    FilteredAnnotationCollection<IssueFilter> collection;
    try {
      BaseSchemaValidator(&data, &schemaRoot).check(json_pointer(""), json_pointer(""), &collection);
    } catch (const InvalidSchemaException& e) {
      outputMessage("An error occurred while validating the JSON file using the provided schema:");
      outputMessage(e.what());
      return ValidationOutcome::Invalid;
    } catch (const NestingDepthException& e) {
      outputMessage(e.what());
      return ValidationOutcome::Invalid;
    }
    outputMessage(DefaultAnnotationCollectionToMessageConverter::toMessage(collection));
    if (numberOf(AnnotationType::Error, collection) > 0) return ValidationOutcome::Invalid;
    if (numberOf(AnnotationType::Warning, collection) > 0) return ValidationOutcome::WarningsOnly;
    return ValidationOutcome::Valid;
  } catch (const CannotValidateException& e) {
    outputMessage(e.what());
    return ValidationOutcome::Invalid;
  }
}

void StreamValidator::outputMessage(const std::string& text) const {
  if (m_out == nullptr || text.empty()) return;
  *m_out << text << std::endl;
}

}  // namespace jsv
