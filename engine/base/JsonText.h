#pragma once
// The one way a JSON text from outside the program is read: a stage text, a stored record, a
// server's reply. The text is bounded in size and in nesting, holds exactly one document with nothing
// but white space after it, and never makes the reader throw. A document that passes is safe to copy,
// compare and print: those walk it recursively, and its depth is bounded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace JsonText {

inline constexpr size_t MAX_BYTES = size_t{1} << 20;  // 1 MiB: more than any text the game reads
inline constexpr int MAX_DEPTH = 64;                 // arrays and objects inside one another

struct Limits {
  size_t maxBytes = MAX_BYTES;  // longest text read, bytes
  int maxDepth = MAX_DEPTH;     // deepest nesting read; a bare number or text is depth 0
};

enum class Error { None, TooLarge, TooDeep, NotJson, NotObject };

// A short English phrase for the log: "longer than 1048576 bytes", "nested deeper than 64", ...
std::string Describe(Error error, const Limits& limits = {});

// The document; nothing (with the reason in `error`, when given) for a text over the limits, one that
// is not JSON, or one with anything after the document (a NUL byte included).
std::optional<nlohmann::json> Parse(std::string_view text, const Limits& limits = {}, Error* error = nullptr);
// As Parse, and nothing unless the document is an object.
std::optional<nlohmann::json> ParseObject(std::string_view text, const Limits& limits = {}, Error* error = nullptr);

}  // namespace JsonText
