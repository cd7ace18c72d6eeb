/*
 * Reads two JSON texts, checks the first against the second and turns the result into messages and
 * an outcome number. Both texts pass through readJSON, which measures bracket depth before parsing
 * and rethrows parse failures as CannotValidateException. validate then runs the schema validator
 * with a collection for the findings, writes the report and picks the outcome. The failures it
 * catches end as Invalid, with their text sent to outputMessage.
 */
#include "jsv/StreamValidator.h"

#include <cmath>
#include <cstdlib>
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
  // Brackets inside strings do not count, hence the quote and escape tracking. With limit 1,
  // "[[1]]" is refused at its second bracket, while "[1]" passes.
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
      // The text is not parsed yet, so stray closing brackets can occur; a negative depth would
      // let later nesting slip past the limit.
      --depth;
    }
  }
  return false;
}

// "at line L, column C" of the first number of a JSON text that a double cannot hold. The
// parser's overflow error names the number but not where it stands, as its syntax errors do.
std::string overflowPosition(const std::string& text) {
  // Columns count bytes from 1: an overflowing number at offset 6 of its line is reported as
  // column 7.
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n') {
      ++line;
      lineStart = at + 1;
    } else if (c == '"') {
      // Skips the string, so digits in it are not taken for numbers; an escaped quote does not end
      // it.
      for (++at; at < text.size() && text[at] != '"'; ++at)
        if (text[at] == '\\') ++at;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t end = text.find_first_not_of("+-.0123456789eE", at);
      const std::string number = text.substr(at, end - at);
      if (std::isinf(std::strtod(number.c_str(), nullptr)))
        return "at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
      // Stops on the number's last character, because the loop's own increment steps past it.
      at = end == std::string::npos ? text.size() : end - 1;
    }
  }
  return "";
}

nlohmann::json readJSON(std::istream& in, const std::string& what) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string failed = "Parsing the " + what + " file failed: ";
  if (nestingExceeds(text, MAX_NESTING_DEPTH))
    throw CannotValidateException(failed + "arrays and objects are nested deeper than " +
                                  std::to_string(MAX_NESTING_DEPTH) + " levels");
  try {
    // No callback, exceptions on, comments not accepted.
    return nlohmann::json::parse(text, nullptr, true, false);
  } catch (const nlohmann::json::out_of_range& e) {
    // out_of_range derives from json::exception, so its handler must come first to add the
    // position.
    const std::string where = overflowPosition(text);
    throw CannotValidateException(failed + e.what() + (where.empty() ? "" : " " + where));
  } catch (const nlohmann::json::exception& e) {
    throw CannotValidateException(failed + e.what());
  }
}

}  // namespace

int StreamValidator::validate(std::istream& document, std::istream& schema) const {
  try {
    // The document is read first, so if both texts are broken only its failure is reported.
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
    // Errors outrank warnings: one error among many warnings still gives Invalid.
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
