/*
 * Checks the life of the singleton services: creation at first use, refusal of a second object,
 * destruction in reverse order and creation anew afterwards. Two small services write their
 * creation and death into a shared journal, so a test can compare the whole order of events at
 * once. The settings object is checked too, for its change callbacks and for when its instance
 * appears.
 */
#include "data/TWSingleton.h"

#include <gtest/gtest.h>

#include "data/ConfigManager.h"
#include "data/DataFixture.h"
#include "data/GameData.h"
#include "data/TidewellSettings.h"

namespace {

// Built at the first call and shared by both services below; it lasts beyond a single test.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// A service that writes down its creation work and its death.
class JournalService : public TWSingleton<JournalService> {
 public:
  // The default tag lets Instance() build the service without arguments, so tag 0 marks one that
  // was not adopted.
  explicit JournalService(int tag = 0) : m_tag(tag) {}
  ~JournalService() override { Journal().push_back("died " + std::to_string(m_tag)); }
  int m_tag;

 protected:
  void OnCreated() override { Journal().push_back("created " + std::to_string(m_tag)); }
};

// Meant to be created after JournalService. Were the older service destroyed first, this
// destructor would not see the adopted tag 1.
class LaterService : public TWSingleton<LaterService> {
 public:
  ~LaterService() override {
    Journal().push_back("later died");
    // A destructor may still reach for a service created before it: it is alive.
    Journal().push_back("saw " + std::to_string(JournalService::Instance().m_tag));
  }
};

class TWSingletonTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // Cleared after the base set-up, so entries from before the test body do not count.
    Journal().clear();
  }
};

TEST_F(TWSingletonTest, FirstUseCreatesOneInstanceNamedAfterItsType) {
  // Asking through NullableInstance() creates nothing, so this has to come before the first
  // Instance().
  EXPECT_EQ(GameData::NullableInstance(), nullptr);
  GameData& first = GameData::Instance();
  EXPECT_EQ(&GameData::Instance(), &first);
  EXPECT_EQ(GameData::NullableInstance(), &first);
  EXPECT_EQ(first.ObjectName(), "GameData");
  ConfigManager::Instance();
  EXPECT_EQ(TWSingletonRegistry::ObjectNames(), (std::vector<std::string>{"GameData", "ConfigManager"}));
}

TEST_F(TWSingletonTest, ASecondObjectIsDiscardedAndTheFirstStays) {
  JournalService& first = JournalService::Adopt(std::make_unique<JournalService>(1));
  JournalService& again = JournalService::Adopt(std::make_unique<JournalService>(2));
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(JournalService::Instance().m_tag, 1);
  // "died 2" is already there while the first object lives: the refused one is destroyed inside
  // Adopt.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"created 1", "died 2"}));  // no creation work for the copy

  // Also for the services of the game.
  ConfigManager& config = ConfigManager::Instance();
  // A marker value: a replaced object would not carry the 4.
  config.REVIEW_POPUP_LEVEL = 4;
  auto copy = std::unique_ptr<ConfigManager>(nullptr);
  EXPECT_EQ(&ConfigManager::Adopt(std::move(copy)), &config);
  EXPECT_EQ(ConfigManager::Instance().REVIEW_POPUP_LEVEL, 4);
}

TEST_F(TWSingletonTest, DestroyAllGoesNewestFirstAndLaterUseCreatesAnew) {
  JournalService::Adopt(std::make_unique<JournalService>(1));
  // Created second, so it dies first and still reads tag 1 from the older service.
  LaterService::Instance();
  TWSingletonRegistry::DestroyAll();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"created 1", "later died", "saw 1", "died 1"}));
  EXPECT_EQ(JournalService::NullableInstance(), nullptr);
  EXPECT_TRUE(TWSingletonRegistry::ObjectNames().empty());
  EXPECT_EQ(JournalService::Instance().m_tag, 0);  // a fresh one
}

TEST_F(TWSingletonTest, SettingsNotifyOnlyOnChangeOncePerRegistration) {
  int calls = 0;
  const int a = TidewellSettings::RegisterChangeEventCallback([&] { ++calls; });
  TidewellSettings::RegisterChangeEventCallback([&] { ++calls; });
  EXPECT_EQ(TidewellSettings::XorKey(), "");
  TidewellSettings::XorKey("");
  EXPECT_EQ(calls, 0);
  TidewellSettings::XorKey("k1");
  EXPECT_EQ(calls, 2);
  // Setting the same value again notifies nobody, so the count stays at 2.
  TidewellSettings::XorKey("k1");
  EXPECT_EQ(calls, 2);
  // One callback is left, so the two changes below add one call each: 2 + 2 = 4.
  TidewellSettings::UnregisterChangeEventCallback(a);
  TidewellSettings::RijndaelKey("key");
  TidewellSettings::RijndaelIV("iv");
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(TidewellSettings::XorKey(), "k1");
  EXPECT_EQ(TidewellSettings::RijndaelIV(), "iv");
}

// The order of the checks matters: Instance() leaves an object behind, so the null check must come
// first.
TEST_F(TWSingletonTest, SettingsLoadThePackagedAssetWhenThereIsOne) {
  // No asset is packaged: there is no loaded instance until Instance() makes an empty one.
  EXPECT_EQ(TidewellSettings::NullableInstance(), nullptr);
  EXPECT_EQ(TidewellSettings::Instance().rijndaelKey, "");
  EXPECT_NE(TidewellSettings::NullableInstance(), nullptr);
}

}  // namespace
