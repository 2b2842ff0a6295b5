/*
 * Checks the pass rewards on two layers: first the claim rules on the saved data, through
 * PassClaims, then the popup that shows and triggers them. A test sets the highest stage with
 * Reach, may fill the claim lists with ClaimEvery, and then calls PassClaims or opens the popup
 * and taps it. Everything works on the one GameData instance, so the data must be in place before
 * Open, and the loops over several stages start each case with Fresh.
 */
#include "meta/PassPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/services/Analytics.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "meta/GetGoldPopup.h"
#include "meta/PassReward.h"
#include "shell/ShellFixture.h"

namespace {

using Claims = std::vector<int>;

// Both ends are included: Levels(1, 3) gives {1, 2, 3}. With from above to, the list is empty.
Claims Levels(int from, int to) {
  Claims list;
  for (int i = from; i <= to; ++i) list.push_back(i);
  return list;
}

class PassTest : public ShellFixture {
 protected:
  GameData& Data() { return GameData::Instance(); }
  // A new player: an empty save, a new launch.
  void Fresh() {
    // Emptied before the restart, so that the new launch finds no earlier save to load.
    PreferenceStore::Current().DeleteAll();
    DataFixture::Restart();
  }
  // The highest stage only rises: Reach(5) after Reach(200) leaves the higher one standing. A test
  // that needs a lower stage must call Fresh first.
  void Reach(int maxStage) { Data().Stage(maxStage); }
  // Returned by value, so a copy taken before a claim keeps its old numbers and can be compared
  // with a later one.
  GameData::UserData User() { return Data().userData(); }
  // Marks levels as claimed without going through PassClaims, which is where the rewards are paid.
  // Each call replaces a track's whole list and does not add to it.
  void ClaimEvery(const Claims& levels) {
    Data().PassClaimNormal(levels);
    Data().PassClaimLow(levels);
    Data().PassClaimHigh(levels);
  }

  // Three frames and 0.6 seconds pass before the popup is handed back, so a test finds its rows
  // built and can tap at once.
  PassPopup* Open() {
    auto* popup = TWPopup::Create<PassPopup>(PassPopup::Template, m_popupParent);
    Loop().StepFrames(3);
    Loop().Advance(0.6);
    return popup;
  }
  // A player's tap, and the frame that takes it.
  void Press(const Node& node) {
    Tap(node);
    Loop().StepFrames(2);
  }
  // Tracks are numbered as in m_rewards: 0 is normal, 1 low, 2 high. The row is dereferenced at
  // once and must not be null.
  static Node* Cell(PassItem* row, int track) {
    return row->m_rewards[static_cast<size_t>(track)].m_btnReward->GetNode();
  }
};

// ---- the rules on the data ----

TEST_F(PassTest, ALevelIsReachedOnlyOnceTheHighestStageIsAboveItsThreshold) {
  struct Case {
    int maxStage;
    int lastReached;  // 0: none
  };
  // A level opens above ten times its number: stage 10 opens nothing, 11 opens level 1, 200 stops
  // at 19 and 201 opens 20. The 250 case stands first and would carry over into the lower ones
  // without Fresh.
  for (const Case c : {Case{250, 20}, Case{1, 0}, Case{10, 0}, Case{11, 1}, Case{201, 20}, Case{101, 10},
                       Case{200, 19}}) {
    Fresh();
    Reach(c.maxStage);
    for (int level = 1; level <= 20; ++level)
      EXPECT_EQ(PassClaims::Reached(level), level <= c.lastReached) << "MaxStage " << c.maxStage << " level " << level;
    // MaxLevel stops at 19 even when level 20 is reached, so stages 201 and 250 both give 19. The
    // last level has a row of its own, m_passLast.
    EXPECT_EQ(PassClaims::MaxLevel(0), std::min(c.lastReached, 19)) << c.maxStage;
  }
  // Replaying an early stage keeps what the highest stage reached.
  Reach(5);
  EXPECT_TRUE(PassClaims::Reached(19));
  EXPECT_FALSE(PassClaims::Reached(20));
}

TEST_F(PassTest, ASingleClaimPaysItsTrackOnceAndOnlyWhenReached) {
  Reach(101);
  const GameData::UserData before = User();

  // Level 10 normal: 500 gold, logged with its track's placement.
  PassGrant grant = PassClaims::Claim(10, PassReward::REWARD_NORMAL);
  EXPECT_EQ(grant.claims, 1);
  EXPECT_EQ(grant.gold, 500);
  EXPECT_EQ(User().m_Gold, before.m_Gold + 500);
  ASSERT_EQ(m_analytics.EventsNamed("GetGold").size(), 1u);
  EXPECT_EQ(Data().PassClaimNormal(), Claims{10});

  // A second tap, or a late second call: nothing.
  grant = PassClaims::Claim(10, PassReward::REWARD_NORMAL);
  EXPECT_EQ(grant.claims, 0);
  EXPECT_EQ(User().m_Gold, before.m_Gold + 500);
  EXPECT_EQ(Data().PassClaimNormal(), Claims{10});

  // Item-only rewards log nothing; the other tracks of the level are their own.
  grant = PassClaims::Claim(1, PassReward::REWARD_LOW);
  EXPECT_EQ(grant.hint, 6);
  EXPECT_EQ(User().m_hintItem, before.m_hintItem + 6);
  grant = PassClaims::Claim(1, PassReward::REWARD_HIGH);
  EXPECT_EQ(User().m_cupAddItem, before.m_cupAddItem + 4);
  EXPECT_EQ(m_analytics.EventsNamed("GetGold").size(), 1u);

  // Level 11 needs stage 111; levels outside 1 … 20 and unknown tracks are nobody's.
  for (const auto& [level, track] : {std::pair{11, 0}, std::pair{0, 0}, std::pair{21, 1}, std::pair{2, 3},
                                     std::pair{2, -1}})
    EXPECT_EQ(PassClaims::Claim(level, track).claims, 0) << level << "/" << track;
  EXPECT_EQ(Data().PassClaimLow(), Claims{1});
  EXPECT_EQ(Data().PassClaimHigh(), Claims{1});
}

TEST_F(PassTest, ClaimAllAtStage101PaysTheTenFirstLevelsOnEveryTrackWithoutAGoldEvent) {
  Reach(101);
  const GameData::UserData before = User();
  const PassGrant grant = PassClaims::ClaimAll();
  EXPECT_EQ(grant.claims, 30);
  EXPECT_EQ(grant.gold, 3100);  // 500 + 1000 at level 10, 700 and 900 high at levels 8 and 9
  EXPECT_EQ(User().m_Gold, before.m_Gold + 3100);
  EXPECT_TRUE(m_analytics.EventsNamed("GetGold").empty());
  EXPECT_EQ(Data().PassClaimNormal(), Levels(1, 10));
  EXPECT_EQ(Data().PassClaimLow(), Levels(1, 10));
  EXPECT_EQ(Data().PassClaimHigh(), Levels(1, 10));
  // Undo: 2+2+4+4 normal, 6+6+10+10 low, 10+10+20 high; hint likewise; add-cup 2 + 4 + 4 + 8.
  EXPECT_EQ(User().m_undoItem, before.m_undoItem + 12 + 32 + 40);
  EXPECT_EQ(User().m_hintItem, before.m_hintItem + 12 + 32 + 40);
  EXPECT_EQ(User().m_cupAddItem, before.m_cupAddItem + 2 + 4 + 4 + 8);
  EXPECT_FALSE(Data().hasPassClaim());

  // Nothing is left: a second claim-all pays nothing.
  EXPECT_EQ(PassClaims::ClaimAll().claims, 0);
  EXPECT_EQ(User().m_Gold, before.m_Gold + 3100);
}

TEST_F(PassTest, ClaimAllSkipsWhatWasClaimedOneByOne) {
  Reach(31);
  PassClaims::Claim(2, PassReward::REWARD_HIGH);  // 10 hint
  // Read after the single claim, so its 10 hints are not part of the sum below.
  const int hints = User().m_hintItem;
  const PassGrant grant = PassClaims::ClaimAll();
  // Stage 31 opens levels 1 to 3, nine cells in all, and one is already taken.
  EXPECT_EQ(grant.claims, 8);
  EXPECT_EQ(User().m_hintItem, hints + 2 + 6 + 2 + 6);  // levels 1 and 3, normal and low
  // New levels are appended in the order of claiming and the list is not sorted: 2 was first, then
  // 1 and 3.
  EXPECT_EQ(Data().PassClaimHigh(), (Claims{2, 1, 3}));
}

TEST_F(PassTest, TheLastLevelOwnsItsSkinsWithoutSelectingThem) {
  Reach(201);
  PassClaims::Claim(20, PassReward::REWARD_LOW);
  PassClaims::Claim(20, PassReward::REWARD_HIGH);
  const GameData::UserData user = User();
  EXPECT_EQ(user.m_OwnCups, (Claims{0, 2}));
  // Plug 2 is the gift every player owns, so the two claims added cup 2, plug 3 and background 3.
  EXPECT_EQ(user.m_OwnPlugs, (Claims{0, 2, 3}));
  EXPECT_EQ(user.m_OwnBGs, (Claims{0, 3}));
  EXPECT_EQ(user.m_CurCup, 0);
  EXPECT_EQ(user.m_CurPlug, 0);
  EXPECT_EQ(user.m_CurBg, 0);
}

// A store that records whether each write came inside a transaction.
class RecordingStore : public PreferenceStoreMemory {
 public:
  bool BeginGroup() override {
    ++depth;
    return true;
  }
  bool CommitGroup() override {
    --depth;
    ++commits;
    return true;
  }
  bool Set(std::string_view key, const PreferenceValue& value) override {
    // Depth is read at the moment of the write; a write before BeginGroup or after CommitGroup is
    // marked as outside.
    writes.push_back({std::string(key), depth > 0});
    return PreferenceStoreMemory::Set(key, value);
  }
  struct Write {
    std::string key;
    bool inside;
  };
  int depth = 0, commits = 0;
  std::vector<Write> writes;
};

TEST_F(PassTest, TheClaimMarkAndThePaymentAreOneTransaction) {
  auto owned = std::make_unique<RecordingStore>();
  // Ownership goes to PreferenceStore with Install; this plain pointer stays for reading the
  // records and is valid while the store is installed.
  RecordingStore* store = owned.get();
  PreferenceStore::Install(std::move(owned));
  Reach(201);
  // Writes the current record into the new store before the recording is cleared, so this save
  // does not count among the claim's writes.
  Data().userData(Data().userData());
  for (const auto& claim : {std::function<void()>([] { PassClaims::Claim(20, PassReward::REWARD_HIGH); }),
                            std::function<void()>([] { PassClaims::ClaimAll(); })}) {
    store->writes.clear();
    store->commits = 0;
    claim();
    // Without a single write the loop below would pass with nothing checked.
    ASSERT_FALSE(store->writes.empty());
    for (const auto& w : store->writes) EXPECT_TRUE(w.inside) << w.key;
    // One commit means the mark and the payment are stored together. With two, a stop in between
    // could leave a level marked but unpaid, or paid and open to a second claim.
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(store->depth, 0);
  }
}

TEST_F(PassTest, TheListScrollsToTheFirstLevelLeftToClaim) {
  struct Case {
    int maxStage;
    Claims claimedEverywhere;
    int position;  // position 0 holds level 1
  };
  // The result is a list position, one less than the level. With levels 1 to 3 claimed at stage
  // 101 it is 3, which is level 4. With nothing left it rests on the last reached level, 10 at
  // position 9. At stage 250 it stops at 18, level 19, whether level 20 is claimed or not.
  for (const Case& c : {Case{1, {}, 0}, Case{101, {}, 0}, Case{101, Levels(1, 3), 3}, Case{101, Levels(1, 10), 9},
                        Case{250, Levels(1, 20), 18}, Case{250, Levels(1, 19), 18}}) {
    Fresh();
    Reach(c.maxStage);
    ClaimEvery(c.claimedEverywhere);
    EXPECT_EQ(PassClaims::ScrollTarget(PassClaims::MaxLevel(0)), c.position) << c.maxStage;
  }
  // One track missing is enough to stop there.
  Fresh();
  Reach(101);
  ClaimEvery(Levels(1, 10));
  // Replaces the low list with one that lacks level 4; normal and high still hold all ten.
  Data().PassClaimLow({1, 2, 3, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(PassClaims::ScrollTarget(10), 3);
}

// ---- the popup ----

TEST_F(PassTest, RowsShowReachedClaimableAndLockedLevels) {
  Reach(101);
  PassClaims::Claim(2, PassReward::REWARD_LOW);
  PassPopup* popup = Open();
  EXPECT_EQ(popup->m_maxLevel, 10);
  EXPECT_FALSE(popup->m_objBar->ActiveSelf());
  EXPECT_TRUE(popup->m_btnClaimAll->IsInteractable());

  PassItem* ten = popup->Row(10);
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->m_txtLevel->GetText(), "100");
  EXPECT_EQ(ten->m_rewards[0].m_txtReward->GetText(), "x500");
  EXPECT_EQ(ten->m_rewards[1].m_txtReward->GetText(), "x1000");
  EXPECT_EQ(ten->m_rewards[2].m_txtReward->GetText(), "x8");
  EXPECT_TRUE(ten->m_objBar->ActiveSelf());  // the row marker sits on the highest reached level
  for (int t = 0; t < 3; ++t) {
    const PassItem::Reward& cell = ten->m_rewards[static_cast<size_t>(t)];
    EXPECT_TRUE(cell.m_btnReward->IsInteractable());
    EXPECT_TRUE(cell.m_objAlarm->ActiveSelf());
    EXPECT_FALSE(cell.m_objLock->ActiveSelf());
    EXPECT_FALSE(cell.m_objClaimed->ActiveSelf());
  }
  EXPECT_EQ(ten->m_imgLevel->m_color, PassItem::ACTIVE_COLOR);

  PassItem* two = popup->Row(2);
  EXPECT_TRUE(two->m_rewards[1].m_objClaimed->ActiveSelf());
  EXPECT_FALSE(two->m_rewards[1].m_objAlarm->ActiveSelf());
  EXPECT_FALSE(two->m_rewards[1].m_btnReward->Enabled());
  EXPECT_TRUE(two->m_imgTopBar->GetNode()->ActiveSelf());

  PassItem* eleven = popup->Row(11);
  ASSERT_NE(eleven, nullptr);
  for (int t = 0; t < 3; ++t) {
    const PassItem::Reward& cell = eleven->m_rewards[static_cast<size_t>(t)];
    EXPECT_FALSE(cell.m_btnReward->IsInteractable());
    EXPECT_TRUE(cell.m_objLock->ActiveSelf());
    EXPECT_FALSE(cell.m_objAlarm->ActiveSelf());
  }
  EXPECT_EQ(eleven->m_imgLevel->m_color, PassItem::INACTIVE_COLOR);
  EXPECT_FALSE(popup->Row(1)->m_imgTopBar->GetNode()->ActiveSelf());  // nothing above level 1
  EXPECT_FALSE(popup->m_passLast->m_imgBotBar->GetNode()->ActiveSelf());  // nothing below level 20
}

TEST_F(PassTest, TappingACellClaimsItOnceAndTheGoldFliesIntoTheStrip) {
  Reach(101);
  ClaimEvery(Levels(1, 9));  // the list opens on level 10
  PassPopup* popup = Open();
  const int gold = User().m_Gold;
  PassItem* ten = popup->Row(10);
  ASSERT_NE(ten, nullptr);
  Loop().Advance(0.6);
  Press(*Cell(ten, 0));
  Press(*Cell(ten, 0));  // a double tap
  // The data holds the gold right after the taps, before the flight has run. The strip's text is
  // read only after three more seconds.
  EXPECT_EQ(User().m_Gold, gold + 500);
  EXPECT_EQ(Data().PassClaimNormal(), Levels(1, 10));
  EXPECT_TRUE(ten->m_rewards[0].m_objClaimed->ActiveSelf());
  Loop().Advance(3.0);
  EXPECT_EQ(popup->m_aniGold->m_goldText->GetText(), std::to_string(gold + 500));
}

TEST_F(PassTest, ClaimAllClaimsEveryReachedRowAndIsSpentUntilShownAgain) {
  Reach(31);
  PassPopup* popup = Open();
  Press(*popup->m_btnClaimAll->GetNode());
  EXPECT_FALSE(popup->m_btnClaimAll->IsInteractable());
  for (int level = 1; level <= 3; ++level)
    for (const auto& cell : popup->Row(level)->m_rewards) EXPECT_TRUE(cell.m_objClaimed->ActiveSelf()) << level;
  EXPECT_FALSE(popup->Row(4)->m_rewards[0].m_objClaimed->ActiveSelf());

  // Claiming the last reached level one by one leaves claim-all on until the popup shows again.
  popup->Close();
  Loop().Advance(0.5);
  Reach(41);
  popup = Open();
  for (int t = 0; t < 3; ++t) Press(*Cell(popup->Row(4), t));
  EXPECT_FALSE(Data().hasPassClaim());
  EXPECT_TRUE(popup->m_btnClaimAll->IsInteractable());
  popup->Close();
  Loop().Advance(0.5);
  popup = Open();
  EXPECT_FALSE(popup->m_btnClaimAll->IsInteractable());
}

TEST_F(PassTest, WithNoLevelReachedThePopupMarkerShowsAndNothingIsClaimable) {
  Reach(1);
  PassPopup* popup = Open();
  EXPECT_EQ(popup->m_maxLevel, 0);
  EXPECT_TRUE(popup->m_objBar->ActiveSelf());
  // Level 1 has its threshold at stage 10 and is reached from 11 on.
  EXPECT_EQ(popup->m_txtUnlock->GetText(), "Clear stage 10 to unlock");
  EXPECT_FALSE(popup->m_btnClaimAll->IsInteractable());
  EXPECT_FALSE(popup->Row(1)->m_objBar->ActiveSelf());
  EXPECT_FALSE(popup->Row(1)->m_rewards[0].m_btnReward->IsInteractable());
}

// Pictures of the pass as a player sees it: nothing reached, half way with some claims, all reached.
TEST_F(PassTest, Pictures) {
  struct Shot {
    int maxStage;
    Claims claimed;
    const char* name;
    const char* language;
  };
  const Shot shots[] = {
      {1, {}, "pass_stage1", "en"},
      {101, Levels(1, 4), "pass_stage101", "en"},
      {201, Levels(1, 17), "pass_stage201", "en"},
      {101, Levels(1, 2), "pass_stage101_ko", "ko"},
      {101, Levels(1, 2), "pass_stage101_ja", "ja"},
      {101, Levels(1, 2), "pass_stage101_de", "de"},
  };
  for (const Shot& s : shots) {
    Fresh();
    m_localization.SetCurrentLanguage(s.language);
    Reach(s.maxStage);
    ClaimEvery(s.claimed);
    // Only the 201 shot gets here. Levels 18 and 19 stay open in it, and of level 20 only the
    // normal cell is claimed, so the picture has both claimed and claimable cells.
    if (s.maxStage > 200) PassClaims::Claim(20, PassReward::REWARD_NORMAL);
    PassPopup* popup = Open();
    Loop().Advance(1.0);
    Picture shot(Loop(), s.name);
    ASSERT_TRUE(shot.Loaded()) << s.name;
    // The title band and the claim-all button are drawn (not a black or empty frame).
    EXPECT_GT(Picture::Brightness(shot.At(360.f, 640.f)), 40) << s.name;
    popup->Close();
    Loop().Advance(0.5);
  }
}

}  // namespace
