#pragma once
// The keys the game knows, in the engine's own terms: the window's key events are translated into
// these (engine/base/Keys.cpp), so nothing above the engine needs SDL's key codes. Letters and digits by
// their character, the rest by name; Back is the platform's back key (Android), Escape its desktop
// stand-in; Ctrl is either Control key.

#include <optional>
#include <string_view>

enum class Key {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Back, Return, Space, Backspace, Tab, Delete, Home, End,
  Ctrl,  // either Control key
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The key's name as a person reads it: "Q", "7", "Escape", "Left", "F5"; "Unknown" for Unknown.
std::string_view KeyName(Key key);
// The key of that name (case-insensitive: "q", "Escape", "escape"), or nothing.
std::optional<Key> KeyFromName(std::string_view name);
// The window system's key code (an SDL keycode) as a Key; Unknown when the game has no use for it.
Key KeyFromSystemCode(int systemCode);
