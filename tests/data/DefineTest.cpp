#include "data/Define.h"

#include <cctype>

#include <gtest/gtest.h>

namespace {

bool IsHex(const std::string& s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The build settings come from the packaged file and have the forms the advert services expect.
TEST(Define, BuildSettingsAreReadFromTheSettingsFile) {
  EXPECT_EQ(Define::PrivacyPolicy().rfind("https://", 0), 0u);
  EXPECT_EQ(Define::TermsOfService().rfind("https://", 0), 0u);
  EXPECT_NE(Define::ReviewUrl().find("id="), std::string::npos);
  EXPECT_EQ(Define::AdsSdkKey().size(), 86u);
  EXPECT_EQ(Define::AdsRewardKey().size(), 16u);
  EXPECT_TRUE(IsHex(Define::AdsRewardKey()));
  for (const std::string& id : {Define::BidAppId(), Define::BidRewardId()}) {
    ASSERT_EQ(id.size(), 36u);
    EXPECT_TRUE(id[8] == '-' && id[13] == '-' && id[18] == '-' && id[23] == '-') << id;
  }
}

}  // namespace
