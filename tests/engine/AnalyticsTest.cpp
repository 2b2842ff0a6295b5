/*
 * Feeds the same calls to two kinds of analytics and attribution service: the local ones, which
 * write JSON lines to the data folder, and the fixture's recording ones, which keep what they are
 * given in memory. The files are read back and compared line by line, while the recorded events
 * are looked up by position, name and parameter. The folder, the recording services and the store
 * come from DataFixture. The expected lines all carry one time, so the tests need a clock that
 * stands still.
 */
#include "engine/services/Analytics.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "engine/services/Attribution.h"

namespace {

// A file that cannot be opened gives an empty list, so a missing log shows up as a failed
// comparison. The newline that ends the last record adds no empty line.
std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ServiceLogTest : public DataFixture {};

TEST_F(ServiceLogTest, AnalyticsEventsKeepTheirTypedParametersInOrder) {
  LocalAnalytics local;
  // The list's type is spelled out because the two addresses have different types, from which a
  // bare braced list could not be deduced.
  for (Analytics* service : std::initializer_list<Analytics*>{&local, &m_analytics}) {
    service->LogEvent("StageStart", {{"level", 7}});
    service->LogEvent("ad_impression", {{"ad_platform", "Local"},
                                        {"ad_source", std::string("House")},
                                        {"value", 0.25},
                                        {"currency", "USD"}});
    service->LogEvent("ShopAdsOverTwo");
    service->SetUserProperty("LaunchCount", "3");
    service->LogScreenView({{"Splash", "Splash"}});
  }

  const auto& events = m_analytics.Events();
  // Five calls leave four events: the user property is kept apart, while the screen view counts as
  // an event.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "StageStart");
  EXPECT_TRUE(events[0].Param("level")->IsInt());
  EXPECT_EQ(events[0].Param("level")->Int(), 7);
  EXPECT_TRUE(events[1].Param("value")->IsDouble());
  EXPECT_EQ(events[1].params[3].name, "currency");
  EXPECT_TRUE(events[2].params.empty());
  EXPECT_EQ(events[3].name, Analytics::SCREEN_VIEW_EVENT);
  EXPECT_EQ(m_analytics.UserProperties().at("LaunchCount"), "3");
  EXPECT_EQ(m_analytics.EventsNamed("StageStart").size(), 1u);

  // Whole lines are compared, which also fixes the order of the keys and the form of the numbers:
  // 7 stays an integer and 0.25 a fraction.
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
  // This temporary is gone at the end of the statement and plays the earlier run; its line must
  // still be there after the next service has written.
  LocalAnalytics().LogEvent("RVStart", {{"Placement", "Shop - Free Coin"}, {"level", 3}});
  LocalAnalytics nextRun;
  for (size_t i = 0; i < RecordingAnalytics::RECORD_LIMIT + 10; ++i) {
    nextRun.LogEvent("StageStart", {{"level", int(i)}});
    m_analytics.LogEvent("StageStart", {{"level", int(i)}});
  }
  // Levels run from 0 to the limit + 9, so dropping the ten oldest leaves level 10 in front. The
  // file drops nothing: the limit + 10 lines of this run and one of the run before make the limit
  // + 11.
  EXPECT_EQ(m_analytics.Events().size(), RecordingAnalytics::RECORD_LIMIT);
  EXPECT_EQ(m_analytics.Events().front().Param("level")->Int(), 10);
  EXPECT_EQ(LinesOf(m_folder.Path() / "analytics.jsonl").size(), RecordingAnalytics::RECORD_LIMIT + 11);
}

TEST_F(ServiceLogTest, AnalyticsIsAvailableWhenItsLogCanBeWritten) {
  EXPECT_EQ(LocalAnalytics().CheckDependencies(), AnalyticsDependencyStatus::Available);
  EXPECT_EQ(m_analytics.CheckDependencies(), AnalyticsDependencyStatus::Available);
  m_analytics.SetDependencyStatus(AnalyticsDependencyStatus::UnavailableOther);
  EXPECT_EQ(Analytics::Current().CheckDependencies(), AnalyticsDependencyStatus::UnavailableOther);

  DataDir::Set(m_folder.Path() / "file-not-folder");
  // The path is cleared first because the stream could not open a folder. With a plain file in the
  // data folder's place, no log can be created beneath it.
  std::filesystem::remove(m_folder.Path() / "file-not-folder");
  std::ofstream(m_folder.Path() / "file-not-folder") << "x";
  LocalAnalytics unwritable;
  EXPECT_EQ(unwritable.CheckDependencies(), AnalyticsDependencyStatus::UnavailableOther);
  unwritable.LogEvent("StageStart", {{"level", 1}});  // never fails the caller
}

TEST_F(ServiceLogTest, AttributionRecordsEventsAndCrossPromotionCalls) {
  LocalAttribution local;
  for (Attribution* service : std::initializer_list<Attribution*>{&local, &m_attribution}) {
    service->SendEvent("af_ad_view", {{"af_adrev_ad_type", "Reward"}});
    service->SendEvent("StageReach_50");
    service->RecordCrossPromotionImpression("com.example.other", "com.cuplora.game", {{"af_siteid", "video"}});
    service->RecordCrossPromotionClick("com.example.other", "com.cuplora.game", {{"af_siteid", "video"}});
  }

  const auto& records = m_attribution.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(*records[0].Value("af_adrev_ad_type"), "Reward");
  EXPECT_EQ(records[3].kind, AttributionRecord::Kind::CrossPromotionClick);
  // Each click shows the promoted app's store page, whichever attribution service recorded it.
  EXPECT_EQ(m_store.StorePages(), (std::vector<std::string>{"com.example.other", "com.example.other"}));
  // The impression and the click carry the same app, campaign and values, so only the
  // cross_promotion field tells them apart.
  EXPECT_EQ(LinesOf(m_folder.Path() / "attribution.jsonl"),
            (std::vector<std::string>{
                R"({"time":"2024-05-15 12:00:00","event":"af_ad_view","values":{"af_adrev_ad_type":"Reward"}})",
                R"({"time":"2024-05-15 12:00:00","event":"StageReach_50","values":{}})",
                R"({"time":"2024-05-15 12:00:00","cross_promotion":"impression","app":"com.example.other","campaign":"com.cuplora.game","values":{"af_siteid":"video"}})",
                R"({"time":"2024-05-15 12:00:00","cross_promotion":"click","app":"com.example.other","campaign":"com.cuplora.game","values":{"af_siteid":"video"}})",
            }));
}

}  // namespace
