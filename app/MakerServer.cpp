/*
 * Normalises one server address, puts it into the API settings, and picks the configuration source
 * before starting its fetch.
 */
#include "app/MakerServer.h"

#include "data/ConfigManager.h"
#include "data/Define.h"
#include "kit/ApiManager.h"

void ConnectMakerServer(const std::string& serverUrl) {
  if (serverUrl.empty()) return;
  std::string server = serverUrl;
  while (!server.empty() && server.back() == '/') server.pop_back();
  ApiManager& api = ApiManager::Instance();
  // Edits a copy of the current settings, so Configure keeps the other fields.
  ApiManager::Settings settings = api.GetSettings();
  settings.serverUrl = server;
  settings.feedbackServer = server;
  api.Configure(settings);
  if (Define::RemoteConfigUrl().empty())
    ConfigManager::Instance().UseSource(RemoteConfigSource{server + "/JSON/Config", Define::RemoteConfigTimeoutSeconds()});
  ConfigManager::Instance().InitAsync();
}
