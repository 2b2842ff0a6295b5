#include "engine/Analytics.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/Attribution.h"

namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ServiceLogTest : public DataFixture {};

TEST_F(ServiceLogTest, AnalyticsEventsKeepTheirTypedParametersInOrder) {
  Analytics::LogEvent("StageStart", {{"level", 7}});
  Analytics::LogEvent("ad_impression", {{"ad_platform", "Local"},
                                        {"ad_source", std::string("House")},
                                        {"value", 0.25},
                                        {"currency", "USD"}});
  Analytics::LogEvent("ShopAdsOverTwo");
  Analytics::SetUserProperty("LaunchCount", "3");
  Analytics::LogScreenView({{"Splash", "Splash"}});

  const auto& events = Analytics::Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "StageStart");
  EXPECT_TRUE(events[0].Param("level")->IsInt());
  EXPECT_EQ(events[0].Param("level")->Int(), 7);
  EXPECT_TRUE(events[1].Param("value")->IsDouble());
  EXPECT_EQ(events[1].params[3].name, "currency");
  EXPECT_TRUE(events[2].params.empty());
  EXPECT_EQ(events[3].name, Analytics::SCREEN_VIEW_EVENT);
  EXPECT_EQ(Analytics::UserProperties().at("LaunchCount"), "3");
  EXPECT_EQ(Analytics::EventsNamed("StageStart").size(), 1u);

  EXPECT_EQ(LinesOf(m_folder.Path() / "analytics.jsonl"),
            (std::vector<std::string>{
                R"({"time":"2024-05-15 12:00:00","event":"StageStart","params":{"level":7}})",
                R"({"time":"2024-05-15 12:00:00","event":"ad_impression","params":{"ad_platform":"Local","ad_source":"House","value":0.25,"currency":"USD"}})",
                R"({"time":"2024-05-15 12:00:00","event":"ShopAdsOverTwo","params":{}})",
                R"({"time":"2024-05-15 12:00:00","user_property":"LaunchCount","value":"3"})",
                R"({"time":"2024-05-15 12:00:00","event":"screen_view","params":{"Splash":"Splash"}})",
            }));
}

TEST_F(ServiceLogTest, TheLogAppendsAcrossRunsAndTheMemoryRecordIsBounded) {
  Analytics::LogEvent("RVStart", {{"Placement", "Shop - Free Coin"}, {"level", 3}});
  Analytics::Reset();  // a new run
  for (size_t i = 0; i < Analytics::RECORD_LIMIT + 10; ++i) Analytics::LogEvent("StageStart", {{"level", int(i)}});
  EXPECT_EQ(Analytics::Events().size(), Analytics::RECORD_LIMIT);
  EXPECT_EQ(Analytics::Events().front().Param("level")->Int(), 10);
  EXPECT_EQ(LinesOf(m_folder.Path() / "analytics.jsonl").size(), Analytics::RECORD_LIMIT + 11);
}

TEST_F(ServiceLogTest, AnalyticsIsAvailableWhenItsLogCanBeWritten) {
  EXPECT_EQ(Analytics::CheckDependencies(), AnalyticsDependencyStatus::Available);
  Analytics::ForceDependencyStatus(AnalyticsDependencyStatus::UnavailableOther);
  EXPECT_EQ(Analytics::CheckDependencies(), AnalyticsDependencyStatus::UnavailableOther);

  Analytics::Reset();
  DataDir::Set(m_folder.Path() / "file-not-folder");
  std::filesystem::remove(m_folder.Path() / "file-not-folder");
  std::ofstream(m_folder.Path() / "file-not-folder") << "x";
  EXPECT_EQ(Analytics::CheckDependencies(), AnalyticsDependencyStatus::UnavailableOther);
  Analytics::LogEvent("StageStart", {{"level", 1}});  // still recorded, never fails the caller
  EXPECT_EQ(Analytics::Events().size(), 1u);
}

TEST_F(ServiceLogTest, AttributionRecordsEventsAndCrossPromotionCalls) {
  std::vector<std::string> opened;
  Attribution::SetStoreOpener([&](const std::string& app) { opened.push_back(app); });
  Attribution::SendEvent("af_ad_view", {{"af_adrev_ad_type", "Reward"}});
  Attribution::SendEvent("StageReach_50");
  Attribution::RecordCrossPromotionImpression("com.example.other", "com.cuplora.game", {{"af_siteid", "video"}});
  Attribution::RecordCrossPromotionClick("com.example.other", "com.cuplora.game", {{"af_siteid", "video"}});

  const auto& records = Attribution::Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(*records[0].Value("af_adrev_ad_type"), "Reward");
  EXPECT_EQ(records[3].kind, AttributionRecord::Kind::CrossPromotionClick);
  EXPECT_EQ(opened, std::vector<std::string>{"com.example.other"});
  EXPECT_EQ(LinesOf(m_folder.Path() / "attribution.jsonl"),
            (std::vector<std::string>{
                R"({"time":"2024-05-15 12:00:00","event":"af_ad_view","values":{"af_adrev_ad_type":"Reward"}})",
                R"({"time":"2024-05-15 12:00:00","event":"StageReach_50","values":{}})",
                R"({"time":"2024-05-15 12:00:00","cross_promotion":"impression","app":"com.example.other","campaign":"com.cuplora.game","values":{"af_siteid":"video"}})",
                R"({"time":"2024-05-15 12:00:00","cross_promotion":"click","app":"com.example.other","campaign":"com.cuplora.game","values":{"af_siteid":"video"}})",
            }));
}

}  // namespace
