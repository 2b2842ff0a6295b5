/*
 * Converts a key between three forms: the Key value, its readable name and the window system's
 * code. Letters and digits are worked out by offset, which needs A to Z and Num0 to Num9 to stay
 * gap-free and in order in the enum; other keys come from a linear search of one constant table
 * that serves all three conversions.
 */
#include "engine/base/Keys.h"

#include <array>
#include <cctype>

#include <SDL_keycode.h>

namespace {
// The array size below must equal its number of rows: a spare slot would be zero-filled with an
// empty name, and KeyFromName("") would then return Key::Unknown instead of nothing.
struct Named {
  Key key;
  std::string_view name;
  SDL_Keycode code;
};
// Every named key with its window-system code; letters and digits go by rule below.
constexpr std::array<Named, 26> NAMED = {{
    {Key::Escape, "Escape", SDLK_ESCAPE}, {Key::Back, "Back", SDLK_AC_BACK},
    {Key::Return, "Return", SDLK_RETURN}, {Key::Space, "Space", SDLK_SPACE},
    {Key::Backspace, "Backspace", SDLK_BACKSPACE}, {Key::Tab, "Tab", SDLK_TAB},
    {Key::Delete, "Delete", SDLK_DELETE}, {Key::Home, "Home", SDLK_HOME}, {Key::End, "End", SDLK_END},
    {Key::Left, "Left", SDLK_LEFT}, {Key::Right, "Right", SDLK_RIGHT}, {Key::Up, "Up", SDLK_UP},
    {Key::Down, "Down", SDLK_DOWN}, {Key::F1, "F1", SDLK_F1}, {Key::F2, "F2", SDLK_F2},
    {Key::F3, "F3", SDLK_F3}, {Key::F4, "F4", SDLK_F4}, {Key::F5, "F5", SDLK_F5},
    {Key::F6, "F6", SDLK_F6}, {Key::F7, "F7", SDLK_F7}, {Key::F8, "F8", SDLK_F8},
    {Key::F9, "F9", SDLK_F9}, {Key::F10, "F10", SDLK_F10}, {Key::F11, "F11", SDLK_F11},
    {Key::F12, "F12", SDLK_F12}, {Key::Ctrl, "Ctrl", SDLK_LCTRL},
}};

bool IsLetter(Key k) { return k >= Key::A && k <= Key::Z; }
bool IsDigit(Key k) { return k >= Key::Num0 && k <= Key::Num9; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// The result points into constant text, so it stays valid for the whole run.
std::string_view KeyName(Key key) {
  static constexpr std::string_view LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view DIGITS = "0123456789";
  if (IsLetter(key)) return LETTERS.substr(static_cast<size_t>(key) - static_cast<size_t>(Key::A), 1);
  if (IsDigit(key)) return DIGITS.substr(static_cast<size_t>(key) - static_cast<size_t>(Key::Num0), 1);
  for (const Named& n : NAMED)
    if (n.key == key) return n.name;
  return "Unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be. For "q", 'Q' - 'A' is 16, and Key::A + 16 is Key::Q.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  for (const Named& n : NAMED)
    if (SameText(n.name, name)) return n.key;
  return std::nullopt;
}

Key KeyFromSystemCode(int systemCode) {
  if (systemCode >= SDLK_a && systemCode <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (systemCode - SDLK_a));
  if (systemCode >= SDLK_0 && systemCode <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (systemCode - SDLK_0));
  // The table holds just the left Control code, so the right one is mapped here.
  if (systemCode == SDLK_RCTRL) return Key::Ctrl;
  for (const Named& n : NAMED)
    if (n.code == systemCode) return n.key;
  return Key::Unknown;
}
