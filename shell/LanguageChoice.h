#pragma once
// The player's language: stored when chosen in the language list and made current again at the
// next start, before the first text is drawn. A player who never chose one reads the device's
// language (English when the game does not have it); that fallback is never stored, so a later
// choice always wins over the device.

#include <string_view>

class Localization;
class PreferenceStore;

namespace LanguageChoice {

inline constexpr std::string_view KEY = "Language";  // the chosen language's code ("ko")

// Makes the stored language current; without a stored one (or one the game no longer has), the
// device's. True when a stored choice was applied.
bool Restore(Localization& localization, PreferenceStore& store);
// Makes `language` (name or code) current and stores its code. False, nothing changed or stored,
// for a language the game does not have.
bool Choose(std::string_view language, Localization& localization, PreferenceStore& store);
// Whether the player ever chose a language.
bool WasChosen(const PreferenceStore& store);

}  // namespace LanguageChoice
