#include "engine/base/JsonText.h"

#include <string>

namespace JsonText {
namespace {
// Looks at the nesting of arrays and objects (counted outside strings) before the parser does, which
// stops at once where it passes `limit`: TooDeep. A NUL byte anywhere is NotJson: the parser would
// take it for the end of the text and accept whatever follows; inside a string it is not JSON either.
Error Scan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (c == '\0') return Error::NotJson;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return Error::TooDeep;
        break;
      case ']':
      case '}':
        --depth;  // an unbalanced close is the parser's to refuse
        break;
      default:
        break;
    }
  }
  return Error::None;
}

void Set(Error* out, Error value) {
  if (out) *out = value;
}
}  // namespace

std::string Describe(Error error, const Limits& limits) {
  switch (error) {
    case Error::None:
      return "readable";
    case Error::TooLarge:
      return "longer than " + std::to_string(limits.maxBytes) + " bytes";
    case Error::TooDeep:
      return "nested deeper than " + std::to_string(limits.maxDepth);
    case Error::NotJson:
      return "not one JSON document";
    case Error::NotObject:
      return "not a JSON object";
  }
  return "unreadable";
}

std::optional<nlohmann::json> Parse(std::string_view text, const Limits& limits, Error* error) {
  Set(error, Error::None);
  if (text.size() > limits.maxBytes) {
    Set(error, Error::TooLarge);
    return std::nullopt;
  }
  if (const Error found = Scan(text, limits.maxDepth); found != Error::None) {
    Set(error, found);
    return std::nullopt;
  }
  // Strict: anything but white space after the document is a parse error.
  auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    Set(error, Error::NotJson);
    return std::nullopt;
  }
  return doc;
}

std::optional<nlohmann::json> ParseObject(std::string_view text, const Limits& limits, Error* error) {
  auto doc = Parse(text, limits, error);
  if (doc && !doc->is_object()) {
    Set(error, Error::NotObject);
    return std::nullopt;
  }
  return doc;
}

}  // namespace JsonText
