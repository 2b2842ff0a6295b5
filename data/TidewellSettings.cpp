/*
 * Keeps one settings object, filled from a packaged JSON asset when that can be read and created
 * with default values when it cannot. NullableInstance() does the loading and Instance() adds the
 * fallback. The setters go through Assign, which stores a changed value and then runs the
 * registered callbacks. Those callbacks and the load flag live in a static State apart from the
 * object, so registrations outlast its destruction.
 */
#include "data/TidewellSettings.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Resources.h"

namespace {
struct State {
  bool loadTried = false;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  int nextId = 1;
};

State& S() {
  static State state;
  return state;
}

// The packaged asset: a JSON object whose present fields are texts.
std::unique_ptr<TidewellSettings> LoadAsset() {
  const auto text = Resources::LoadText(std::string("settings/") + TidewellSettings::SettingsAssetName + ".json");
  if (!text) return nullptr;
  const auto doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // Text that does not parse yields a discarded value, which is not an object either, so this one
  // test covers both.
  if (!doc.is_object()) return nullptr;
  auto settings = std::make_unique<TidewellSettings>();
  const std::pair<const char*, std::string*> fields[] = {
      {"rijndaelKey", &settings->rijndaelKey}, {"rijndaelIV", &settings->rijndaelIV}, {"xorKey", &settings->xorKey}};
  for (const auto& [name, field] : fields) {
    const auto it = doc.find(name);
    if (it == doc.end()) continue;
    if (!it->is_string()) return nullptr;
    *field = it->get<std::string>();
  }
  return settings;
}

void Assign(std::string TidewellSettings::*field, std::string_view value) {
  auto& settings = TidewellSettings::Instance();
  if (settings.*field == value) return;
  settings.*field = std::string(value);
  TidewellSettings::SettingsChanged();
}
}  // namespace

// Lets the next access read the asset again after the registry has destroyed the instance.
TidewellSettings::~TidewellSettings() { S().loadTried = false; }

TidewellSettings* TidewellSettings::NullableInstance() {
  if (TidewellSettings* settings = TWSingleton::NullableInstance()) return settings;
  State& s = S();
  if (s.loadTried) return nullptr;
  // A missing asset is looked for once; later calls return nullptr while no instance exists.
  s.loadTried = true;
  std::unique_ptr<TidewellSettings> loaded = LoadAsset();
  return loaded ? &Adopt(std::move(loaded)) : nullptr;
}

TidewellSettings& TidewellSettings::Instance() {
  if (TidewellSettings* settings = NullableInstance()) return *settings;
  return TWSingleton::Instance();
}

void TidewellSettings::RijndaelKey(std::string_view value) { Assign(&TidewellSettings::rijndaelKey, value); }
void TidewellSettings::RijndaelIV(std::string_view value) { Assign(&TidewellSettings::rijndaelIV, value); }
void TidewellSettings::XorKey(std::string_view value) { Assign(&TidewellSettings::xorKey, value); }

void TidewellSettings::SettingsChanged() {
  // An entry removed by an earlier callback still runs in this round; one added waits for the next
  // change.
  const auto callbacks = S().callbacks;  // a callback may change the list
  for (const auto& [id, callback] : callbacks)
    if (callback) callback();
}

int TidewellSettings::RegisterChangeEventCallback(std::function<void()> callback) {
  auto& s = S();
  const int id = s.nextId++;
  s.callbacks.emplace_back(id, std::move(callback));
  return id;
}

void TidewellSettings::UnregisterChangeEventCallback(int id) {
  auto& callbacks = S().callbacks;
  const auto it = std::find_if(callbacks.begin(), callbacks.end(), [id](const auto& entry) { return entry.first == id; });
  if (it != callbacks.end()) callbacks.erase(it);
}

// Forgets callbacks, ids and the load flag, but leaves a living instance in place.
void TidewellSettings::ResetForTests() { S() = State(); }
