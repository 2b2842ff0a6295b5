/*
 * Turns the advert settings JSON into a HouseAdSettings value, beginning with the defaults and
 * replacing them field by field. Load fetches the packaged text and hands it to Parse, which reads
 * each key through a Reader. A bad field costs only itself, while a missing or unreadable document
 * gives all defaults.
 */
#include "kit/HouseAdSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/JsonText.h"
#include "engine/base/Resources.h"

namespace {

// Holds a reference and a view, so it must not outlive the parsed document or the origin text.
struct Reader {
  const nlohmann::json& doc;
  std::string_view origin;

  // An absent key gives null and its default stays without a log. A key present with a JSON null
  // is found, then rejected as the wrong type.
  const nlohmann::json* Find(const char* key) const {
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
  }
  void Bad(const char* key, const char* what) const {
    spdlog::error("advert setting {} in {} is not {}; the default is kept", key, origin, what);
  }
  void Text(const char* key, std::string& out) const {
    if (const auto* v = Find(key)) {
      // An empty text is refused like a wrong type, so a name cannot be blanked from the file.
      if (v->is_string() && !v->get<std::string>().empty()) out = v->get<std::string>();
      else Bad(key, "a text");
    }
  }
  void Flag(const char* key, bool& out) const {
    if (const auto* v = Find(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else Bad(key, "true or false");
    }
  }
  template <class T>
  void Number(const char* key, T& out, double min, double max, const char* what) const {
    if (const auto* v = Find(key)) {
      // Both bounds are inclusive and whole numbers are accepted. Values outside are rejected, not
      // clamped: a fillRate of 1.5 keeps the default 1, and does not become the upper bound.
      if (v->is_number() && v->get<double>() >= min && v->get<double>() <= max) out = static_cast<T>(v->get<double>());
      else Bad(key, what);
    }
  }
  void Rate(const char* key, float& out) const { Number(key, out, 0.0, 1.0, "a share from 0 to 1"); }
  void Seconds(const char* key, float& out) const { Number(key, out, 0.0, 3600.0, "a number of seconds"); }
  void Money(const char* key, double& out) const { Number(key, out, 0.0, 1000.0, "an amount of dollars"); }
};

}  // namespace

HouseAdSettings HouseAdSettings::Load() {
  const auto text = Resources::LoadText(FILE_PATH);
  if (!text) {
    spdlog::error("advert settings {} missing; the defaults are used", FILE_PATH);
    return {};
  }
  return Parse(*text, FILE_PATH);
}

HouseAdSettings HouseAdSettings::Parse(std::string_view json, std::string_view origin) {
  HouseAdSettings s;
  const auto doc = JsonText::ParseObject(json);
  if (!doc) {
    spdlog::error("advert settings {} unreadable; the defaults are used", origin);
    return s;
  }
  // `doc` stays alive until the return, which the Reader relies on.
  const Reader r{*doc, origin};
  r.Text("mediationName", s.mediationName);
  r.Text("networkName", s.networkName);
  r.Flag("networkAvailable", s.networkAvailable);
  r.Seconds("initSeconds", s.initSeconds);
  r.Seconds("loadSeconds", s.loadSeconds);
  r.Rate("fillRate", s.fillRate);
  r.Rate("loadFailureRate", s.loadFailureRate);
  r.Rate("displayFailureRate", s.displayFailureRate);
  r.Seconds("advertSeconds", s.advertSeconds);
  r.Money("revenueUsd", s.revenueUsd);
  r.Seconds("bidSeconds", s.bidSeconds);
  r.Rate("bidFailureRate", s.bidFailureRate);
  r.Money("bidPriceUsd", s.bidPriceUsd);
  return s;
}
