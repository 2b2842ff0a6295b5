/*
 * Carries the language choice between Localization and the preference store under one key: Restore
 * reads it, Choose writes it.
 */
#include "shell/LanguageChoice.h"

#include <spdlog/spdlog.h>

#include "engine/base/Localization.h"
#include "engine/store/PreferenceStore.h"

namespace LanguageChoice {

bool Restore(Localization& localization, PreferenceStore& store) {
  if (WasChosen(store)) {
    const std::string stored = store.GetString(KEY);
    if (localization.SetCurrentLanguage(stored)) return true;
    spdlog::warn("the stored language {} is not among the game's; using the device's", stored);
  }
  localization.UseSystemLanguage();
  return false;
}

bool Choose(std::string_view language, Localization& localization, PreferenceStore& store) {
  if (!localization.HasLanguage(language)) return false;
  localization.SetCurrentLanguage(language);
  // Read back after the switch, so a language given by name is still stored as its code.
  store.SetString(KEY, localization.CurrentCode());
  return true;
}

bool WasChosen(const PreferenceStore& store) { return store.HasKey(KEY); }

}  // namespace LanguageChoice
