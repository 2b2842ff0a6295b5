/*
 * Fills the fields of ConfigManager from a table that pairs each remote key with a field and a
 * default. InitAsync hands the defaults to the RemoteConfig object and starts a fetch; its
 * callback runs Continue, which activates what arrived, and then FetchValues, which copies the
 * values. The caller follows this through a shared InitTask. UseSource replaces the RemoteConfig
 * object, so it has to come before InitAsync.
 */
#include "data/ConfigManager.h"

#include <limits>
#include <variant>

#include <spdlog/spdlog.h>

#include "data/Define.h"

namespace {
// The remote settings: key, and the field with its built-in default.
struct Setting {
  const char* key;
  // A pointer to member lets one loop fill fields of two types; the alternative held tells
  // FetchValues how to read the value. A third type needs a branch there too.
  std::variant<int ConfigManager::*, bool ConfigManager::*> field;
  // Repeats the field's initialiser in the header, so the two have to be changed together.
  nlohmann::json fallback;
};

const std::vector<Setting>& Settings() {
  static const std::vector<Setting> settings = {
      {"SHOP_ADS_COOLTIME", &ConfigManager::SHOP_ADS_COOLTIME, 30},
      {"AUTO_HINT_ENABLED", &ConfigManager::AUTO_HINT_ENABLED, true},
      {"REVIEW_POPUP_LEVEL", &ConfigManager::REVIEW_POPUP_LEVEL, 10},
  };
  return settings;
}
}  // namespace

ConfigManager::ConfigManager()
    : m_remote(std::make_unique<RemoteConfig>(
          RemoteConfigSource{Define::RemoteConfigUrl(), Define::RemoteConfigTimeoutSeconds()})) {}

void ConfigManager::UseSource(RemoteConfigSource source) { m_remote = std::make_unique<RemoteConfig>(std::move(source)); }

std::shared_ptr<const ConfigManager::InitTask> ConfigManager::InitAsync(std::function<void()> done) {
  auto task = std::make_shared<InitTask>();
  std::vector<std::pair<std::string, nlohmann::json>> defaults;
  for (const auto& s : Settings()) defaults.emplace_back(s.key, s.fallback);
  m_remote->SetDefaults(std::move(defaults));
  // The callback shares ownership of the task, so the task lives on if the caller drops it. `this`
  // is a plain pointer: the manager must still exist when the fetch answers.
  m_remote->FetchAsync(0.0, [this, task, done = std::move(done)](RemoteFetchOutcome outcome) {
    Continue(outcome, task);
    if (done) done();
  });
  return task;
}

// The outcome only picks a log line; lastFetchStatus decides on activation. FetchValues also runs
// after a failed or pending fetch, so Succeeded means that reading raised no exception, not that
// new data came.
void ConfigManager::Continue(RemoteFetchOutcome outcome, const std::shared_ptr<InitTask>& task) {
  try {
    switch (outcome) {
      case RemoteFetchOutcome::Canceled:
        spdlog::error("Fetch canceled.");
        break;
      case RemoteFetchOutcome::Failed:
        spdlog::error("Fetch encountered an error.");
        break;
      case RemoteFetchOutcome::Completed:
        spdlog::error("Fetch completed successfully!");
        break;
    }
    const auto info = m_remote->Info();
    if (!info) {
      spdlog::error("Remote config fetch info is missing.");
    } else {
      switch (info->lastFetchStatus) {
        case RemoteFetchStatus::Success:
          m_remote->Activate();
          spdlog::error("Remote data loaded and ready (last fetch time {}).", DateTime::FromTicks(info->fetchTime).ToString());
          break;
        case RemoteFetchStatus::Failure:
          if (info->failureReason == RemoteFetchFailure::Throttled)
            spdlog::error("Fetch throttled until {}", DateTime::FromTicks(info->throttledEndTime).ToString());
          else
            spdlog::error("Fetch failed for unknown reason");
          break;
        case RemoteFetchStatus::Pending:
          spdlog::error("Latest Fetch call still pending.");
          break;
      }
    }
    FetchValues();
    task->m_state = InitTask::State::Succeeded;
  } catch (const std::exception& e) {
    spdlog::error("remote configuration not loaded: {}", e.what());
    task->m_state = InitTask::State::Failed;
  }
}

void ConfigManager::FetchValues() {
  for (const auto& s : Settings()) {
    const RemoteConfigValue value = m_remote->GetValue(s.key);
    bool read = false;
    if (const auto* field = std::get_if<int ConfigManager::*>(&s.field)) {
      // The service's integers are 64-bit: one beyond an int is no value of this setting (narrowed,
      // 4294967301 would read as 5).
      const auto v = value.LongValue();
      if (v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()) {
        this->*(*field) = static_cast<int>(*v);
        read = true;
      }
    } else if (const auto v = value.BooleanValue()) {
      this->*std::get<bool ConfigManager::*>(s.field) = *v;
      read = true;
    }
    // A key the source did not send has another source than Remote and is passed over without a
    // log line.
    if (!read && value.source() == RemoteConfigValue::Source::Remote)
      spdlog::error("remote setting {} has a value of the wrong type; the default stays", s.key);
  }
  spdlog::error("Remote config values fetched");
}
