/*
 * Loads the build's settings file once, on the first call of an accessor that needs it, and serves
 * its values as references that stay valid for the rest of the run. Unreadable settings do not
 * stop the game: texts become empty and the time-out takes its default.
 */
#include "data/Define.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/base/Resources.h"

namespace {
constexpr const char* BUILD_SETTINGS = "settings/build.json";
constexpr double DEFAULT_REMOTE_CONFIG_TIMEOUT = 10.0;

// Filled by position in Settings(), so the order of these members is part of the contract. Nearly
// all are strings, and two swapped members would still compile.
struct BuildSettings {
  std::string privacyPolicy, termsOfService, reviewUrl, displayName, packageId, supportAddress, feedbackServer, adsSdkKey, adsRewardKey, bidAppId, bidRewardId;
  std::string remoteConfigUrl;
  double remoteConfigTimeoutSeconds = DEFAULT_REMOTE_CONFIG_TIMEOUT;
  std::string packageName, appName, appVersion, serverUrl, promotionPlatform, storePageUrl;
};

// A value of another type is treated like a missing one: logged and returned as an empty text. A
// text that is present but empty passes without a log line.
std::string Field(const nlohmann::json& doc, const char* key) {
  const auto it = doc.find(key);
  if (it != doc.end() && it->is_string()) return it->get<std::string>();
  spdlog::error("build setting {} missing from {}", key, BUILD_SETTINGS);
  return {};
}

// A missing key quietly gives the fallback, while a present but unusable one is logged first. For
// example 2.5 is taken as it is, but 0, -1 or the text "10" all give the fallback.
double Seconds(const nlohmann::json& doc, const char* key, double fallback) {
  const auto it = doc.find(key);
  if (it != doc.end() && it->is_number() && it->get<double>() > 0) return it->get<double>();
  if (it != doc.end()) spdlog::error("build setting {} in {} is not a positive number of seconds", key, BUILD_SETTINGS);
  return fallback;
}

// The function-local static runs the loader once, even if first calls come from several threads.
// Later changes to the file have no effect until the next start.
const BuildSettings& Settings() {
  static const BuildSettings settings = [] {
    const auto text = Resources::LoadText(BUILD_SETTINGS);
    // With exceptions switched off, malformed JSON yields a discarded value, and a file that could
    // not be loaded yields null. Neither is an object, so both take the branch below.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
      spdlog::error("build settings {} unreadable; links and advert ids are empty", BUILD_SETTINGS);
      // An empty object lets the normal field reading go on: every text is logged as missing and
      // the time-out becomes 10 seconds.
      doc = nlohmann::json::object();
    }
    return BuildSettings{Field(doc, "PrivacyPolicy"),
                         Field(doc, "TermsOfService"),
                         Field(doc, "ReviewUrl"),
                         Field(doc, "DisplayName"),
                         Field(doc, "PackageId"),
                         Field(doc, "SupportAddress"),
                         Field(doc, "FeedbackServer"),
                         Field(doc, "AdsSdkKey"),
                         Field(doc, "AdsRewardKey"),
                         Field(doc, "BidAppId"),
                         Field(doc, "BidRewardId"),
                         Field(doc, "RemoteConfigUrl"),
                         Seconds(doc, "RemoteConfigTimeoutSeconds", DEFAULT_REMOTE_CONFIG_TIMEOUT),
                         Field(doc, "PackageName"),
                         Field(doc, "AppName"),
                         Field(doc, "AppVersion"),
                         Field(doc, "ServerUrl"),
                         Field(doc, "PromotionPlatform"),
                         Field(doc, "StorePageUrl")};
  }();
  return settings;
}
}  // namespace

const std::string& Define::PrivacyPolicy() { return Settings().privacyPolicy; }
const std::string& Define::TermsOfService() { return Settings().termsOfService; }
const std::string& Define::ReviewUrl() { return Settings().reviewUrl; }
const std::string& Define::DisplayName() { return Settings().displayName; }
const std::string& Define::PackageId() { return Settings().packageId; }
const std::string& Define::SupportAddress() { return Settings().supportAddress; }
const std::string& Define::FeedbackServer() { return Settings().feedbackServer; }
const std::string& Define::AdsSdkKey() { return Settings().adsSdkKey; }
const std::string& Define::AdsRewardKey() { return Settings().adsRewardKey; }
const std::string& Define::BidAppId() { return Settings().bidAppId; }
const std::string& Define::BidRewardId() { return Settings().bidRewardId; }
const std::string& Define::RemoteConfigUrl() { return Settings().remoteConfigUrl; }
double Define::RemoteConfigTimeoutSeconds() { return Settings().remoteConfigTimeoutSeconds; }
const std::string& Define::PackageName() { return Settings().packageName; }
const std::string& Define::ServerUrl() { return Settings().serverUrl; }
const std::string& Define::PromotionPlatform() { return Settings().promotionPlatform; }
const std::string& Define::StorePageUrl() { return Settings().storePageUrl; }
const std::string& Define::AppName() { return Settings().appName; }
// Taken from the build's version macro, not from the settings file; the static gives the returned
// reference something lasting to point to.
const std::string& Define::AppVersion() {
  static const std::string version = CUPLORA_VERSION;
  return version;
}
