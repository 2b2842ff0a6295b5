#pragma once
// Outside text made fit for the log: what a line may show of an address or of a damaged value. A log
// line is read on a terminal and kept in a file that travels with bug reports, so it never carries a
// credential and never a byte that could forge a line or steer the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace LogText {

// The address without its user information, query and fragment: "https://user:pw@host/a?t=1#x"
// logs as "https://host/a". Anything up to the last '@' before the query counts as user information,
// so a password holding a '/' is dropped too.
std::string Address(std::string_view address);

// At most `maxBytes` bytes of `text` (cut on a character boundary, "…" marking the cut), with every
// control character and byte that is not UTF-8 written as an escape ("\n", "\t", "\x1b", "\u2028")
// and a backslash doubled. Printable characters, also those outside ASCII, stay as they are.
std::string Excerpt(std::string_view text, size_t maxBytes = 80);

}  // namespace LogText
