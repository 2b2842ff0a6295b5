/*
 * Reads JSON term tables into a list of languages, remembers the current one by name, and looks
 * terms up with a fallback to the reference language. LoadFolder hands each file's text to
 * AddLanguage; Get and GetIn share Lookup, while Find skips the fallback. A change of language
 * runs the callbacks in a list that the Localization owns and its subscriptions reference weakly,
 * so either side may be destroyed first.
 */
#include "engine/base/Localization.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <SDL.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

// Ids start at 1 and count up without reuse, so the 0 of an empty subscription matches no entry,
// and an old id can't remove a newer callback.
struct LanguageSubscription::Listeners {
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> entries;
};

namespace {

// The order of the language list: the languages the game ships, by code. Others follow by code.
constexpr std::array<const char*, 7> LANGUAGE_ORDER = {"en", "ko", "ja", "es", "de", "fr", "pt"};

// An unlisted code ranks 7, one past the last known language.
int OrderOf(const std::string& code) {
  for (size_t i = 0; i < LANGUAGE_ORDER.size(); ++i)
    if (code == LANGUAGE_ORDER[i]) return static_cast<int>(i);
  return static_cast<int>(LANGUAGE_ORDER.size());
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

LanguageSubscription::LanguageSubscription(LanguageSubscription&& other) noexcept
    : m_listeners(std::move(other.m_listeners)), m_id(other.m_id) {
  // The id is a plain copy, so the source is cleared to leave one owner; its destructor then
  // unregisters nothing.
  other.m_listeners.reset();
  other.m_id = 0;
}

LanguageSubscription& LanguageSubscription::operator=(LanguageSubscription&& other) noexcept {
  if (this != &other) {
    // The registration held so far must go first: once its id is overwritten, nothing could remove
    // that callback from the list.
    Reset();
    m_listeners = std::move(other.m_listeners);
    m_id = other.m_id;
    other.m_listeners.reset();
    other.m_id = 0;
  }
  return *this;
}

void LanguageSubscription::Reset() {
  // The lock fails once the Localization is gone, and its list with it; then just the fields are
  // cleared. A second call does nothing.
  if (auto listeners = m_listeners.lock()) {
    std::erase_if(listeners->entries, [&](const auto& e) { return e.first == m_id; });
  }
  m_listeners.reset();
  m_id = 0;
}

Localization::Localization() : m_listeners(std::make_shared<LanguageSubscription::Listeners>()) {}

Localization::~Localization() { Slot().Forget(this); }

int Localization::LoadFolder(std::string_view folder) {
  int added = 0;
  for (const std::string& file : Resources::ListFiles(folder)) {
    // At least six characters means a name before the extension: "a.json" passes, a bare ".json"
    // does not.
    if (file.size() < 6 || Lower(file.substr(file.size() - 5)) != ".json") continue;
    const std::string path = std::string(folder) + "/" + file;
    const auto text = Resources::LoadText(path);
    if (!text) {
      spdlog::error("Localization table unreadable: {}", path);
      continue;
    }
    added += AddLanguage(*text, path) ? 1 : 0;
  }
  // Runs after all files are in, so English wins whatever order they were listed in. A language
  // already chosen is kept, and no change callbacks run here.
  if (m_current.empty() && !m_languages.empty()) {
    const Language* english = FindLanguage(REFERENCE_CODE);
    m_current = english ? english->name : Ordered().front()->name;
  }
  return added;
}

bool Localization::AddLanguage(std::string_view json, std::string_view origin) {
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception. The checks below then prove each field present and of the right type before it is
  // read.
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("language") || !doc["language"].is_string() ||
      !doc.contains("code") || !doc["code"].is_string() || !doc.contains("terms") || !doc["terms"].is_object()) {
    spdlog::error("Localization table invalid: {}", origin);
    return false;
  }
  Language language;
  language.name = doc["language"].get<std::string>();
  language.code = Lower(doc["code"].get<std::string>());
  if (language.name.empty() || language.code.empty()) {
    spdlog::error("Localization table without a language name or code: {}", origin);
    return false;
  }
  // A term that is not a text is dropped alone; the rest of the table still loads, and lookups of
  // that term use the fallback.
  for (const auto& [key, value] : doc["terms"].items()) {
    if (value.is_string()) {
      language.terms.emplace(key, value.get<std::string>());
    } else {
      spdlog::error("Localization term {} of {} is not a text", key, origin);
    }
  }
  auto same = std::find_if(m_languages.begin(), m_languages.end(), [&](const Language& l) { return l.code == language.code; });
  if (same != m_languages.end()) {
    // m_current holds a name, so it has to follow when the new table for the same code spells the
    // name differently. This must come before the assignment, which overwrites the old name.
    if (m_current == same->name) m_current = language.name;
    *same = std::move(language);
  } else {
    // Growing the vector can move the languages, so pointers from FindLanguage or Ordered must not
    // be kept across a call to AddLanguage.
    m_languages.push_back(std::move(language));
  }
  return true;
}

std::vector<const Localization::Language*> Localization::Ordered() const {
  std::vector<const Language*> list;
  for (const auto& l : m_languages) list.push_back(&l);
  // Known languages compare by rank, so "en" (0) comes before "ko" (1); "it" and "zh" both rank 7
  // and are settled by code.
  std::sort(list.begin(), list.end(), [](const Language* a, const Language* b) {
    const int oa = OrderOf(a->code), ob = OrderOf(b->code);
    return oa != ob ? oa < ob : a->code < b->code;
  });
  return list;
}

std::vector<std::string> Localization::Languages() const {
  std::vector<std::string> names;
  for (const Language* l : Ordered()) names.push_back(l->name);
  return names;
}

std::vector<std::string> Localization::LanguageCodes() const {
  std::vector<std::string> codes;
  for (const Language* l : Ordered()) codes.push_back(l->code);
  return codes;
}

// Names must match exactly, codes in any case: "KO" finds "ko", but "korean" does not find
// "Korean". An empty text finds nothing, because AddLanguage refuses empty names and codes.
const Localization::Language* Localization::FindLanguage(std::string_view nameOrCode) const {
  const std::string lower = Lower(nameOrCode);
  for (const auto& l : m_languages)
    if (l.name == nameOrCode || l.code == lower) return &l;
  return nullptr;
}

bool Localization::HasLanguage(std::string_view nameOrCode) const { return FindLanguage(nameOrCode) != nullptr; }

std::string Localization::CurrentCode() const {
  const Language* l = FindLanguage(m_current);
  return l ? l->code : "";
}

bool Localization::SetCurrentLanguage(std::string_view nameOrCode) {
  const Language* l = FindLanguage(nameOrCode);
  if (!l) return false;
  if (l->name == m_current) return true;
  // Set before the callbacks run, so that they already read terms in the new language.
  m_current = l->name;
  // Run the callbacks registered before this change; each may change the list while we go.
  std::vector<int> ids;
  for (const auto& e : m_listeners->entries) ids.push_back(e.first);
  const auto listeners = m_listeners;  // alive even if a callback destroys this object's owner
  for (int id : ids) {
    // Searched again by id each time, since an earlier callback may have removed entries or made
    // the vector reallocate. With ids 1, 2, 3, if callback 1 removes 2 and adds 4, then 1 and 3
    // run, and 4 waits for the next change.
    auto it = std::find_if(listeners->entries.begin(), listeners->entries.end(), [&](const auto& e) { return e.first == id; });
    if (it == listeners->entries.end()) continue;
    const std::function<void()> callback = it->second;  // a copy: the callback may unsubscribe itself
    callback();
  }
  return true;
}

std::string Localization::SystemLanguageCode() {
  std::string code;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the list with an entry whose language is null, so a null here means an empty list.
    // The text is copied before the list is freed.
    if (locales[0].language) code = Lower(locales[0].language);
    SDL_free(locales);
  }
  // "C" and "POSIX" name the neutral locale, not a language, so they count as no answer.
  return code == "c" || code == "posix" ? "" : code;
}

std::string Localization::SystemCountryCode() {
  std::string code;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language && locales[0].country)
      for (const char* c = locales[0].country; *c; ++c) code += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    SDL_free(locales);
  }
  return code;
}

bool Localization::UseSystemLanguage() {
  const std::string before = m_current;
  const std::string code = SystemLanguageCode();
  // A device set to a language without a table, or to none, ends on English. If English is missing
  // too, the current language stays and the result is false.
  if (code.empty() || !SetCurrentLanguage(code)) SetCurrentLanguage(REFERENCE_CODE);
  return m_current != before;
}

std::string Localization::Lookup(std::string_view term, const Language* language) const {
  if (language) {
    if (auto it = language->terms.find(term); it != language->terms.end()) return it->second;
  }
  const Language* english = FindLanguage(REFERENCE_CODE);
  // When the language asked for is English itself, a second search of the same table is skipped.
  if (english && english != language) {
    if (auto it = english->terms.find(term); it != english->terms.end()) return it->second;
  }
  // insert reports true just for a new key, which limits the log to one line per missing term even
  // if it is looked up every frame.
  if (m_loggedMissing.insert(std::string(term)).second) spdlog::error("Localization term missing: {}", term);
  return std::string(term);
}

std::string Localization::Get(std::string_view term) const { return Lookup(term, FindLanguage(m_current)); }

std::string Localization::GetIn(std::string_view term, std::string_view language) const {
  return Lookup(term, FindLanguage(language));
}

// Unlike GetIn, this neither falls back nor logs, so a caller can tell whether a table really has
// the term.
std::optional<std::string> Localization::Find(std::string_view term, std::string_view language) const {
  const Language* l = FindLanguage(language);
  if (!l) return std::nullopt;
  auto it = l->terms.find(term);
  if (it == l->terms.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Localization::Terms(std::string_view language) const {
  std::vector<std::string> keys;
  if (const Language* l = FindLanguage(language))
    for (const auto& [key, value] : l->terms) keys.push_back(key);
  return keys;
}

// The caller must keep the returned subscription: dropping it runs its destructor, which
// unregisters the callback at once.
LanguageSubscription Localization::OnLanguageChanged(std::function<void()> callback) {
  const int id = m_listeners->nextId++;
  m_listeners->entries.emplace_back(id, std::move(callback));
  return LanguageSubscription(m_listeners, id);
}

// The default instance starts in English when that table is present, by LoadFolder's rule;
// following the device's language takes a separate UseSystemLanguage call.
ServiceSlot<Localization>& Localization::Slot() {
  static ServiceSlot<Localization> slot([] {
    auto packaged = std::make_unique<Localization>();
    packaged->LoadFolder(DEFAULT_FOLDER);
    return packaged;
  });
  return slot;
}
