#pragma once
// Localized texts: one term table per language (assets/locale/<code>.json, {"language": "English",
// "code": "en", "terms": {"Ui_Level": "Stage {0}", …}}), the languages in a fixed order, the current
// language and the callbacks that let visible texts follow a change of it.
//
// A term missing in the current language falls back to English, and one missing in English too
// reads as its own key (logged once per key), so a screen never shows an empty label. One instance is
// current (Localization::Current(), loaded from assets/locale/ on first use) unless a test installs
// its own. Loop thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/LocalizationFormat.h"
#include "engine/base/Service.h"

class Localization;

// Keeps a language-change callback registered for as long as it lives (move-only). A text widget
// holds one; destroying the widget unregisters it. Safe to destroy after the Localization is gone.
class LanguageSubscription {
 public:
  LanguageSubscription() = default;
  ~LanguageSubscription() { Reset(); }
  LanguageSubscription(LanguageSubscription&& other) noexcept;
  LanguageSubscription& operator=(LanguageSubscription&& other) noexcept;
  LanguageSubscription(const LanguageSubscription&) = delete;
  LanguageSubscription& operator=(const LanguageSubscription&) = delete;

  void Reset();  // unregisters now
  bool Active() const { return !m_listeners.expired(); }

 private:
  friend class Localization;
  struct Listeners;
  LanguageSubscription(std::weak_ptr<Listeners> listeners, int id) : m_listeners(std::move(listeners)), m_id(id) {}
  std::weak_ptr<Listeners> m_listeners;
  int m_id = 0;
};

class Localization {
 public:
  static constexpr const char* REFERENCE_CODE = "en";  // the language every other falls back to
  static constexpr const char* DEFAULT_FOLDER = "locale";

  Localization();  // no languages yet
  ~Localization();
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // Loads every .json term table of a packaged folder; a file that is not one is skipped and logged.
  // Returns how many languages were added or replaced. The first language loaded becomes current
  // when none is (English when it is among them).
  int LoadFolder(std::string_view folder = DEFAULT_FOLDER);
  // Adds (or replaces, by code) one language from the text of a term table. False, logged, when the
  // text is not a term table; `origin` names it in the log.
  bool AddLanguage(std::string_view json, std::string_view origin = "term table");

  // Language names ("English", "Korean", …) in the fixed order of the language list: the known
  // languages first in their set order, then any others by code.
  std::vector<std::string> Languages() const;
  std::vector<std::string> LanguageCodes() const;  // in the same order
  bool HasLanguage(std::string_view nameOrCode) const;

  const std::string& CurrentLanguage() const { return m_current; }  // its name; "" before loading
  std::string CurrentCode() const;
  // Makes a language current by name ("Korean") or code ("ko"); false, and nothing changes, for an
  // unknown one. When it really changes, every change callback runs once, in the order added.
  bool SetCurrentLanguage(std::string_view nameOrCode);
  // The device's language when there is a table for it, else English. True when it changed.
  bool UseSystemLanguage();
  // The operating system's preferred language code ("ko"), lower case; "" when it says nothing.
  static std::string SystemLanguageCode();
  // The country of the operating system's preferred locale ("KR"), upper case; "" when it names none.
  static std::string SystemCountryCode();

  // The term in the current language, with the fallbacks described above.
  std::string Get(std::string_view term) const;
  // The term in a given language (name or code), with the same fallbacks.
  std::string GetIn(std::string_view term, std::string_view language) const;
  // The term in exactly that language, or nothing.
  std::optional<std::string> Find(std::string_view term, std::string_view language) const;
  // Every term key of a language, sorted.
  std::vector<std::string> Terms(std::string_view language) const;

  // Get(term) used as a format: Format("Ui_Level", 12) → "Stage 12".
  template <typename... Args>
  std::string Format(std::string_view term, const Args&... args) const {
    return FormatText(Get(term), args...);
  }

  // Runs `callback` after every change of the current language while the subscription lives. A
  // callback may subscribe, unsubscribe (itself too) or read terms; one added during a change first
  // runs at the next change.
  [[nodiscard]] LanguageSubscription OnLanguageChanged(std::function<void()> callback);

  // The instance the program uses: the installed one, else one that loads assets/locale/ on first use.
  static Localization& Current() { return Slot().Current(); }
  static void SetCurrent(Localization* localization) { Slot().Install(localization); }  // not owned; nullptr: the default
  static ServiceSlot<Localization>& Slot();

 private:
  struct Language {
    std::string name;
    std::string code;
    std::map<std::string, std::string, std::less<>> terms;
  };
  const Language* FindLanguage(std::string_view nameOrCode) const;
  std::vector<const Language*> Ordered() const;
  std::string Lookup(std::string_view term, const Language* language) const;

  std::vector<Language> m_languages;
  std::string m_current;
  std::shared_ptr<LanguageSubscription::Listeners> m_listeners;
  mutable std::set<std::string, std::less<>> m_loggedMissing;
};
