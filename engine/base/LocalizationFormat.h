#pragma once
// Composite formatting of localized texts: "{0}", "{1:00}", "{0:N0}", "{0,5}", "{{" and "}}", the
// placeholder forms the term tables are written in. A free function, pure; safe anywhere.
//
// Format items: {index[,width][:format]}. Numbers take the standard forms D (zero-padded integer),
// F (fixed decimals), N (grouped with decimals), X (hex), and custom patterns of 0, #, "," and "."
// such as "00", "#,##0" or "0.0"; reals round half away from zero. A placeholder whose index has no
// argument, or that is malformed, is kept as written, so a translator's slip shows up on screen
// instead of breaking the text.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of a format: an integer, a real number or a text (copied).
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };

  template <typename T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>) && (!std::is_same_v<T, char>)
  FormatArg(T value) : m_kind(Kind::Integer), m_integer(static_cast<int64_t>(value)) {}
  FormatArg(double value) : m_kind(Kind::Real), m_real(value) {}
  FormatArg(float value) : m_kind(Kind::Real), m_real(value) {}
  FormatArg(const char* text) : m_kind(Kind::Text), m_text(text ? text : "") {}
  FormatArg(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text) {}

  Kind GetKind() const { return m_kind; }
  int64_t Integer() const { return m_integer; }
  double Real() const { return m_real; }
  const std::string& Text() const { return m_text; }

 private:
  Kind m_kind;
  int64_t m_integer = 0;
  double m_real = 0.0;
  std::string m_text;
};

std::string FormatText(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatText(format, std::span<const FormatArg>(list.data(), list.size()));
}
