#pragma once
// A fresh world for one test of the player data and the services: a temporary data folder with the
// real SQLite store in it, no service instance alive, a fixed clock (Wednesday 2024-05-15 12:00
// local, UTC+9) and a seeded random generator, and recording analytics, attribution and store
// services (their twins, engine/base/Service.h) that start empty. Restart() closes the store and reopens
// it, the way a new launch of the app would.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/TWSingleton.h"
#include "data/TidewellSettings.h"
#include "engine/base/Clock.h"
#include "engine/base/DataDir.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Random.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/StoreReview.h"
#include "engine/store/PreferenceStoreSqlite.h"

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag = "cuplora-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

class DataFixture : public ::testing::Test {
 protected:
  static DateTime Start() { return DateTime{2024, 5, 15, 12, 0, 0}; }

  void SetUp() override {
    ResetServices();
    m_previousDataDir = DataDir::Path();
    DataDir::Set(m_folder.Path());
    OpenStore();
    Clock::SetCurrent(&m_clock);
    Random::SetCurrent(&m_random);
  }

  void TearDown() override {
    ResetServices();
    PreferenceStore::Install(nullptr);
    Clock::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    DataDir::Set(m_previousDataDir);
  }

  // A new launch: every service dies, the store is closed and opened again.
  void Restart() {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
    OpenStore();
  }

  PreferenceStore& Store() { return PreferenceStore::Current(); }
  std::filesystem::path StorePath() const { return m_folder.Path() / PreferenceStoreSqlite::FILE_NAME; }

  TempFolder m_folder;
  FixedClock m_clock{Start(), 9 * 60};
  Random m_random{12345};
  RecordingAnalytics m_analytics;
  RecordingAttribution m_attribution;
  RecordingStoreReview m_store;

 private:
  std::filesystem::path m_previousDataDir;
  ScopedService<Analytics> m_useAnalytics{m_analytics};
  ScopedService<Attribution> m_useAttribution{m_attribution};
  ScopedService<StoreReview> m_useStore{m_store};

  void OpenStore() { PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath())); }

  static void ResetServices() {
    TWSingletonRegistry::DestroyAll();
    TidewellSettings::ResetForTests();
    MainQueue::Current().RunPending();
  }
};
