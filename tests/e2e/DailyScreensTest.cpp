// The day's screens on the game screen, headless, on an injected clock: the mission and mail
// buttons with their dots, the missions popup (claims, tabs, countdown, the login bonus rows) and
// the mailbox (hours, claims, claim all, delete all, expiry while open), with pictures of each
// state. Set CUPLORA_SHOT_DIR to keep the PNG files and look at them.
#include <string>

#include "data/MissionData.h"
#include "e2e/GameFixture.h"
#include "engine/draw/Image.h"
#include "engine/widgets/ScrollList.h"
#include "kit/AdsManager.h"
#include "kit/HouseAdNetwork.h"
#include "kit/HouseAdView.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePool.h"
#include "meta/DailyCheck.h"
#include "meta/MailPopup.h"
#include "meta/MissionPopup.h"

namespace {

class DailyScreensTest : public GameFixture {
 protected:
  void At(const std::string& when) { m_clock.Set(*DateTime::Parse(when)); }
  Node* Find(const std::string& path) { return Loop().SceneRoot().Find(path); }
  Node* Deep(const std::string& name) { return Loop().SceneRoot().FindDeep(name); }
  static bool Shown(const Node* node) { return node && node->ActiveInHierarchy(); }

  // The game opened at `when` (its daily check runs as the screen is created).
  GameManager& OpenAt(const std::string& when) {
    At(when);
    return Open();
  }
  MissionPopup* OpenMissions() {
    TapNode(*Find("GameScreen/MissionButton"));
    Loop().Advance(0.6);
    return TWPopup::FindPopup<MissionPopup>();
  }
  MailPopup* OpenMail() {
    TapNode(*Find("GameScreen/MailButton"));
    Loop().Advance(0.6);
    return TWPopup::FindPopup<MailPopup>();
  }
  MissionItem* MissionRow(MissionPopup& popup, int mission) {
    Node* row = popup.m_listDaily->RowAt(mission);
    return row ? row->GetComponent<MissionItem>() : nullptr;
  }
  static int Gold() { return GameData::Instance().userData().m_Gold; }
  void Shot(const std::string& name) {
    Picture shot(Loop(), name);
    EXPECT_TRUE(shot.Loaded()) << name;
  }
};

// ---- missions ----

TEST_F(DailyScreensTest, MissionsShowClaimableClaimedAndRunningRows) {
  GameData& data = GameData::Instance();
  OpenAt("2024-05-15 21:30:00");
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_MOVE, 54).AddMissionCount(
      MissionData::MISSION_SORT, 7));
  ASSERT_TRUE(DailyCheck::ClaimLogin(0));
  Gm().CheckAlarm();
  EXPECT_TRUE(Shown(Gm().m_missionAlarm));

  MissionPopup* popup = OpenMissions();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->m_tabs->Selected(), MissionPopup::DAILY_TAB) << "claimable missions, bonus taken";
  EXPECT_EQ(popup->m_txtMissionTimer->m_text, "Resets in 02:30");

  MissionItem* login = MissionRow(*popup, MissionData::MISSION_LOGIN);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(Shown(login->m_btnClaim->GetNode()));
  const int gold = Gold();
  TapButton(login->m_btnClaim);
  EXPECT_EQ(Gold(), gold + 30);
  EXPECT_TRUE(Shown(login->m_imgCheck));
  EXPECT_FALSE(Shown(login->m_btnClaim->GetNode()));
  // A second tap on the same row (a double tap, a recycled row) pays nothing more.
  login->OnClickDaily();
  EXPECT_EQ(Gold(), gold + 30);

  MissionItem* sort = MissionRow(*popup, MissionData::MISSION_SORT);
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->m_txtGauge->m_text, "7/20");
  EXPECT_TRUE(Shown(sort->m_btnMove->GetNode()));
  EXPECT_EQ(sort->m_txtInfo->m_text, "Sort 20 cups");
  Loop().Advance(1.0);
  popup->m_listDaily->SetScrollPosition(0.f);
  Loop().Advance(3.0);
  Shot("missions_daily");

  // The countdown follows the wall clock while the popup shows.
  At("2024-05-15 21:00:30");
  Loop().Advance(1.1);
  EXPECT_EQ(popup->m_txtMissionTimer->m_text, "Resets in 02:59");
  At("2024-05-15 23:59:59");
  Loop().Advance(1.1);
  EXPECT_EQ(popup->m_txtMissionTimer->m_text, "Resets in 00:00");
  // Left open over midnight: still the day's missions, still 00:00 until the next check.
  At("2024-05-16 00:20:00");
  Loop().Advance(1.1);
  EXPECT_EQ(popup->m_txtMissionTimer->m_text, "Resets in 00:00");
}

TEST_F(DailyScreensTest, TheMoveCountRowClaimsAndScrollsToTheNextClaimable) {
  GameData& data = GameData::Instance();
  OpenAt("2024-05-15 12:00:00");
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_MOVE, 54));
  MissionPopup* popup = OpenMissions();
  ASSERT_NE(popup, nullptr);
  Loop().Advance(0.5);
  const int gold = Gold();
  popup->OnClaimDaily(MissionData::MISSION_LOGIN, nullptr);
  popup->OnClaimDaily(MissionData::MISSION_LOGIN, nullptr);
  EXPECT_EQ(Gold(), gold + 30);
  Loop().Advance(1.0);
  // The move mission (index 3) is the first claimable one now: centred in the list.
  const ScrollList& list = *popup->m_listDaily;
  EXPECT_NEAR(list.ScrollPosition(),
              std::clamp(list.RowTop(3) + list.RowHeight(3) / 2.f - list.GetNode()->Size().y / 2.f, 0.f, list.MaxScroll()),
              1.f);
  popup->OnClaimDaily(MissionData::MISSION_MOVE, nullptr);
  popup->OnClaimDaily(MissionData::MISSION_ALL, nullptr);  // 2 of 6: not claimable
  EXPECT_EQ(Gold(), gold + 50);
  EXPECT_FALSE(Shown(popup->m_dailyAlarm));
}

struct LoginShot {
  int bonusCount;
  bool taken;
  const char* name;
};

TEST_F(DailyScreensTest, TheLoginTabOnDayOneFourAndSeven) {
  GameData& data = GameData::Instance();
  const LoginShot shots[] = {{0, false, "login_day1"}, {3, false, "login_day4"}, {6, false, "login_day7"},
                             {6, true, "login_day7_taken"}};
  OpenAt("2024-05-15 10:00:00");
  for (const LoginShot& s : shots) {
    SCOPED_TRACE(s.name);
    data.LoginBonusCount(s.bonusCount);
    data.LoginClaim(s.taken);
    MissionPopup* popup = OpenMissions();
    ASSERT_NE(popup, nullptr);
    popup->ChangeTapLogin();
    Loop().Advance(0.5);
    for (int day = 0; day < 7; ++day) {
      const MissionItem& row = *popup->m_loginItems[static_cast<size_t>(day)];
      const bool claimable = day == s.bonusCount && !s.taken;
      EXPECT_EQ(Shown(row.m_btnClaim->GetNode()), claimable || day > s.bonusCount) << day;
      EXPECT_EQ(row.m_btnClaim->IsInteractable(), claimable) << day;
      EXPECT_EQ(Shown(row.m_imgLock), day > s.bonusCount) << day;
      EXPECT_EQ(Shown(row.m_imgAlarm), claimable) << day;
      EXPECT_EQ(row.m_txtInfo->m_text, "Day " + std::to_string(day + 1));
    }
    EXPECT_EQ(Shown(popup->m_loginAlarm), !s.taken);
    Shot(s.name);
    popup->Close();
    Loop().Advance(0.5);
  }
}

TEST_F(DailyScreensTest, ClaimingTheDayPaysOnceAndTurnsTheRowTaken) {
  OpenAt("2024-05-15 10:00:00");
  MissionPopup* popup = OpenMissions();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->m_tabs->Selected(), MissionPopup::DAILY_TAB) << "the login mission is claimable";
  popup->ChangeTapLogin();
  Loop().Advance(0.3);
  MissionItem& day1 = *popup->m_loginItems[0];
  const GameData::UserData before = User();
  TapButton(day1.m_btnClaim);
  day1.OnClickLogin();
  const GameData::UserData after = User();
  EXPECT_EQ(after.m_Gold - before.m_Gold, 300);
  EXPECT_EQ(after.m_undoItem - before.m_undoItem, 2);
  EXPECT_FALSE(Shown(day1.m_btnClaim->GetNode()));
  EXPECT_TRUE(Shown(day1.m_imgCheck));
  EXPECT_FALSE(Shown(popup->m_loginAlarm));
  popup->Close();
  Loop().Advance(0.5);
  // Every claimable thing taken: the mission dot goes once the login mission is claimed too.
  EXPECT_TRUE(Shown(Gm().m_missionAlarm));
  DailyCheck::ClaimMission(MissionData::MISSION_LOGIN);
  Gm().CheckAlarm();
  EXPECT_FALSE(Shown(Gm().m_missionAlarm));
}

// ---- mailbox ----

struct MailHour {
  const char* when;
  int rows;
  const char* name;
};

TEST_F(DailyScreensTest, TheMailboxByTheHour) {
  const MailHour hours[] = {{"2024-05-15 07:59:00", 0, "mail_0759"},
                            {"2024-05-15 08:00:00", 2, "mail_0800"},
                            {"2024-05-15 17:59:00", 2, ""},
                            {"2024-05-15 18:00:00", 3, "mail_1800"}};
  OpenAt("2024-05-15 07:00:00");
  for (const MailHour& h : hours) {
    SCOPED_TRACE(h.when);
    At(h.when);
    Gm().CheckAlarm();
    EXPECT_EQ(Shown(Gm().m_mailAlarm), h.rows > 0);
    // The kept popup builds its rows again on every showing.
    MailPopup* popup = OpenMail();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(static_cast<int>(popup->m_mailItems.size()), h.rows);
    EXPECT_EQ(Shown(popup->m_objEmpty), h.rows == 0);
    if (h.rows > 0) {
      EXPECT_EQ(popup->m_mailItems[0]->m_index, 0);
      EXPECT_TRUE(Shown(popup->m_mailItems[0]->m_objAds));
    }
    Loop().Advance(0.5);
    if (*h.name) Shot(h.name);
    popup->Close();
    Loop().Advance(0.5);
  }
}

TEST_F(DailyScreensTest, ClaimAllDeleteAllAndTheEmptyBox) {
  OpenAt("2024-05-15 19:00:00");
  GameData& data = GameData::Instance();
  const std::vector<int> list = data.MailList();
  MailPopup* popup = OpenMail();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->m_mailItems.size(), 3u);
  TapNode(*Deep("ClaimAll"));
  popup->OnClickClaimAll();  // a second press pays nothing more
  EXPECT_TRUE(data.GetMailClaim(list[1]));
  EXPECT_TRUE(data.GetMailClaim(list[2]));
  EXPECT_FALSE(data.GetMailClaim(0)) << "the advert mail is claimed only by its advert";
  EXPECT_FALSE(data.hasMailClaim());
  Loop().Advance(1.5);
  Shot("mail_after_claim_all");

  // Delete all with the advert mail unclaimed: only the claimed ones go.
  TapNode(*Deep("DeleteAll"));
  EXPECT_TRUE(data.GetMailDelete(list[1]));
  EXPECT_FALSE(data.GetMailDelete(0));
  EXPECT_FALSE(Shown(popup->m_objEmpty));
  EXPECT_TRUE(Shown(popup->m_mailItems[0]->GetNode()));
  EXPECT_FALSE(Shown(popup->m_mailItems[1]->GetNode()));

  // The day ends with the box open: on the first pass after midnight the rows go, the box is empty.
  At("2024-05-16 00:00:03");
  Loop().Advance(1.1);
  EXPECT_TRUE(popup->m_mailItems.empty());
  EXPECT_TRUE(Shown(popup->m_objEmpty));
  EXPECT_TRUE(data.GetMailDelete(0));
  Loop().Advance(0.5);
  Shot("mail_empty");
}

TEST_F(DailyScreensTest, TheMailTimerCountsToTheEndOfTheMailsDay) {
  OpenAt("2024-05-15 21:30:00");
  MailPopup* popup = OpenMail();
  ASSERT_NE(popup, nullptr);
  ASSERT_FALSE(popup->m_mailItems.empty());
  EXPECT_EQ(popup->m_mailItems[0]->m_txtTimer->m_text, "Expires in 02:30");
  At("2024-05-15 21:00:30");
  Loop().Advance(1.1);
  EXPECT_EQ(popup->m_mailItems[0]->m_txtTimer->m_text, "Expires in 02:59");
}

TEST_F(DailyScreensTest, AWinFoundTwiceCountsTheStageMissionOnce) {
  SaveBoard(7, {"R", "RRR"}, 10);
  OpenAt("2024-05-15 12:00:00");
  PourFor(0, 1, 1.0);
  Gm().CheckSorted(WinCheck::OpenClearScreen);  // the second sealing pour's check
  EXPECT_EQ(GameData::Instance().DailyMission().m_missionCounts[MissionData::MISSION_STAGE], 1);
}

}  // namespace

namespace {
TEST_F(DailyScreensTest, TheGameScreenShowsTheDayButtonsWithTheirDots) {
  OpenAt("2024-05-15 09:00:00");
  EXPECT_TRUE(Shown(Gm().m_missionAlarm));
  EXPECT_TRUE(Shown(Gm().m_mailAlarm));
  Shot("game_day_buttons");
  DailyCheck::ClaimMission(MissionData::MISSION_LOGIN);
  DailyCheck::ClaimLogin(0);
  for (const auto& [slot, mail] : GameData::Instance().MailSlots()) DailyCheck::ClaimMail(mail);
  MailPopup* popup = OpenMail();
  ASSERT_NE(popup, nullptr);
  popup->Close();
  Loop().Advance(0.5);
  EXPECT_FALSE(Shown(Gm().m_missionAlarm));
  EXPECT_FALSE(Shown(Gm().m_mailAlarm));
}
}  // namespace

namespace {
// The longest texts of the day's screens in the other languages' fonts.
TEST_F(DailyScreensTest, TheDayScreensInOtherLanguages) {
  OpenAt("2024-05-15 19:00:00");
  for (const char* language : {"de", "ja", "ko"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(Localization::Current().SetCurrentLanguage(language));
    MissionPopup* missions = OpenMissions();
    ASSERT_NE(missions, nullptr);
    missions->ChangeTapDaily();
    Loop().Advance(0.5);
    Shot(std::string("missions_daily_") + language);
    missions->ChangeTapLogin();
    Loop().Advance(0.2);
    Shot(std::string("login_") + language);
    missions->Close();
    Loop().Advance(0.5);
    MailPopup* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_NE(mail->m_mailItems[0]->m_txtTimer->m_text.find("05:00"), std::string::npos);
    Shot(std::string("mail_") + language);
    mail->Close();
    Loop().Advance(0.5);
  }
}
}  // namespace

namespace {
// The advert mail's advert ends after midnight, when its row has expired and gone: the reward is
// paid to the store all the same and nothing touches the row.
TEST_F(DailyScreensTest, TheAdvertMailsRewardAfterItsRowExpiredIsPaidWithoutTheRow) {
  OpenAt("2024-05-15 23:59:30");
  AdsManager& ads = AdsManager::Instance();
  for (int i = 0; i < 100 && !ads.IsRewardVideoLoaded(); ++i) Loop().Advance(0.5);
  ASSERT_TRUE(ads.IsRewardVideoLoaded());
  MailPopup* popup = OpenMail();
  ASSERT_NE(popup, nullptr);
  ASSERT_FALSE(popup->m_mailItems.empty());
  const int gold = Gold();
  TapButton(popup->m_mailItems[0]->m_objClaim);
  ASSERT_TRUE(ads.IsFullscreenAdsShowing());
  At("2024-05-16 00:00:05");
  Loop().Advance(40.0);  // the advert plays to its end; meanwhile the mails expire
  EXPECT_TRUE(popup->m_mailItems.empty());
  auto* network = dynamic_cast<HouseAdNetwork*>(&ads.Mediation());
  ASSERT_NE(network, nullptr);
  ASSERT_NE(network->ShowingAdvert(), nullptr);
  network->ShowingAdvert()->Close();
  Loop().Advance(1.0);
  EXPECT_FALSE(ads.IsFullscreenAdsShowing());
  EXPECT_TRUE(popup->m_mailItems.empty());
  EXPECT_EQ(Gold(), gold + 300);
  EXPECT_TRUE(GameData::Instance().GetMailClaim(0));
}
}  // namespace

namespace {
// Every showing chooses the tab: the bonus when only it waits, the missions when only they do,
// and otherwise the tab it showed last.
TEST_F(DailyScreensTest, EachShowingChoosesTheTabByWhatWaits) {
  OpenAt("2024-05-15 12:00:00");
  struct Case {
    bool claimMission, claimBonus;
    int pick;  // the tab first shown then, -1: the one shown before
  };
  const Case cases[] = {{false, false, -1}, {true, false, MissionPopup::LOGIN_TAB}, {false, true, -1}};
  MissionPopup* popup = OpenMissions();
  ASSERT_NE(popup, nullptr);
  popup->Close();
  Loop().Advance(0.5);
  for (const Case& c : cases) {
    if (c.claimMission) DailyCheck::ClaimMission(MissionData::MISSION_LOGIN);
    if (c.claimBonus) DailyCheck::ClaimLogin(0);
    const int before = popup->m_tabs->Selected();
    ASSERT_EQ(OpenMissions(), popup) << "the kept popup comes back";
    EXPECT_EQ(popup->m_tabs->Selected(), c.pick < 0 ? before : c.pick);
    popup->Close();
    Loop().Advance(0.5);
  }
  // Something claimable among the missions again, bonus taken: the missions.
  GameData& data = GameData::Instance();
  data.DailyMission(data.DailyMission().AddMissionCount(MissionData::MISSION_STAGE, 5));
  OpenMissions();
  EXPECT_EQ(popup->m_tabs->Selected(), MissionPopup::DAILY_TAB);
}
}  // namespace
