#include "shell/SaveWarningBanner.h"

#include <gtest/gtest.h>

#include "data/Define.h"
#include "data/GameData.h"
#include "engine/DamagedSave.h"
#include "engine/FaultyVfs.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/store/PreferenceStoreSqlite.h"
#include "engine/widgets/Button.h"
#include "shell/ShellFixture.h"

namespace {

class SaveWarningBannerTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The real save, on a disk the test can fill (the fixture's store closed first: an open store
    // holds its file).
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath(), {FaultyVfs::NAME}));
    Loop().RegisterScene("Other", [](Node& scene) { scene.CreateChild("Other"); });
    m_banner = SaveWarningBanner::Attach(Loop());
  }
  void TearDown() override {
    PreferenceStore::Install(nullptr);  // before the disk goes
    ShellFixture::TearDown();
  }

  // The disk fills and the game writes, as a pour does.
  void FillTheDisk() {
    m_vfs.spaceLeft = 0;
    // The write still reports success and the value reads back, although nothing fits on the disk:
    // the game plays on with its values, and only the banner tells of the failure.
    EXPECT_TRUE(Store().SetInt("stage", 5));
    EXPECT_EQ(Store().GetInt("stage"), 5);
  }
  std::string Label(const char* name) const { return m_banner->Panel()->Find(name)->GetComponent<Text>()->GetText(); }

  // As a member it exists before SetUp opens the store by this file system's name, and it outlives
  // TearDown, where the store is dropped.
  FaultyVfs m_vfs;
  SaveWarningBanner* m_banner = nullptr;
};

TEST_F(SaveWarningBannerTest, TellsOnceWhyProgressCannotBeSavedThenGoes) {
  EXPECT_EQ(SaveWarningBanner::Attach(Loop()), m_banner);  // one per loop
  EXPECT_EQ(m_banner->GetNode()->Parent(), &Loop().OverlayRoot());
  Loop().Advance(2.0);
  EXPECT_FALSE(m_banner->IsShowing());  // while the save is kept, nothing shows

  FillTheDisk();
  Loop().StepFrames(1);
  ASSERT_TRUE(m_banner->IsShowing());
  EXPECT_EQ(m_banner->Shown(), SaveProblem::DiskFull);
  EXPECT_EQ(Label("Title"), "Progress can't be saved");
  EXPECT_EQ(Label("Reason"), "The disk is full.");

  // It stays over a change of scene and while the game is paused, on real time.
  Loop().LoadScene("Other");
  // With the time scale at 0 game time stands still, so a banner timed on it would never go away.
  Loop().SetTimeScale(0.f);
  // Still up after the show time plus one fade, gone after a second fade and a 0.1 second margin:
  // the full show time has a fade on either side.
  Loop().Advance(SaveWarningBanner::SHOW_SECONDS + SaveWarningBanner::FADE_SECONDS);
  EXPECT_TRUE(m_banner->IsShowing());
  Loop().Advance(SaveWarningBanner::FADE_SECONDS + 0.1);
  EXPECT_FALSE(m_banner->IsShowing());

  // Once a run: later failed writes do not bring it back.
  EXPECT_TRUE(Store().SetInt("gold", 7));
  Loop().Advance(1.0);
  EXPECT_FALSE(m_banner->IsShowing());
}

// A save whose key index lost the player's record used to open as a new player's (100 gold) and
// write a second record; now it is repaired at the start, the record kept, and the player told.
TEST_F(SaveWarningBannerTest, TellsOnceThatADamagedSaveWasRepairedWithThePlayersRecordKept) {
  GameData::Instance().userData(GameData::Instance().userData().GetGold(60));
  Store().SetInt("stage", 12);
  TWSingletonRegistry::DestroyAll();
  PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());  // the file closed
  damaged_save::DropIndexEntry(StorePath(), Define::KEY_USER_DATA);
  ASSERT_EQ(damaged_save::QuickCheck(StorePath()), "ok");
  PreferenceStore::Install(PreferenceStoreSqlite::Open(StorePath(), {FaultyVfs::NAME}));

  EXPECT_EQ(GameData::Instance().userData().m_Gold, 160);
  EXPECT_EQ(GameData::Instance().Stage(), 12);
  Loop().StepFrames(1);
  ASSERT_TRUE(m_banner->IsShowing());
  EXPECT_TRUE(m_banner->ShownRepair());
  EXPECT_EQ(m_banner->Shown(), SaveProblem::None);
  EXPECT_EQ(Label("Title"), "Your save was damaged");
  EXPECT_EQ(Label("Reason"), "It was repaired with everything that could be read.");
  Loop().Advance(SaveWarningBanner::SHOW_SECONDS + 2 * SaveWarningBanner::FADE_SECONDS + 0.1);
  EXPECT_FALSE(m_banner->IsShowing());

  // A save that later cannot be kept still says so.
  FillTheDisk();
  Loop().StepFrames(1);
  ASSERT_TRUE(m_banner->IsShowing());
  EXPECT_EQ(Label("Title"), "Progress can't be saved");
  EXPECT_EQ(Label("Reason"), "The disk is full.");
  PreferenceStore::Install(nullptr);
  EXPECT_EQ(damaged_save::QuickCheck(StorePath()), "ok");
  sqlite3* db = damaged_save::Open(StorePath());
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'user_data'", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);  // one record, no second
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(SaveWarningBannerTest, SpeaksThePlayersLanguageAndFollowsAChange) {
  m_localization.SetCurrentLanguage("ko");
  FillTheDisk();
  Loop().StepFrames(1);
  ASSERT_TRUE(m_banner->IsShowing());
  EXPECT_EQ(Label("Title"), "진행 상황을 저장할 수 없습니다");
  EXPECT_EQ(Label("Reason"), "디스크가 가득 찼습니다.");
  // Changed while the banner is up. No frame is stepped before the label is read, so the text must
  // follow the change at once.
  m_localization.SetCurrentLanguage("de");
  EXPECT_EQ(Label("Reason"), "Der Datenträger ist voll.");
}

TEST_F(SaveWarningBannerTest, ATapSendsItAwayAndTapsBesideItReachTheScreen) {
  int taps = 0;
  Node* board = Loop().SceneRoot().CreateChild("Board");
  board->SetStretch();
  board->AddComponent<Image>(Color::White());
  board->AddComponent<Button>()->AddListener([&] { ++taps; });
  Node* beside = Loop().SceneRoot().CreateChild("Beside");
  // This node has no button of its own. It only gives the tap a position, and the stretched board
  // underneath receives it.
  beside->SetBox({0.5f, 0.5f}, {100.f, 100.f});
  FillTheDisk();
  Loop().StepFrames(1);
  ASSERT_TRUE(m_banner->IsShowing());

  Tap(*beside);  // the middle of the screen, below the banner
  Loop().StepFrames(1);
  EXPECT_EQ(taps, 1);
  Tap(*m_banner->Panel());
  Loop().StepFrames(1);
  EXPECT_EQ(taps, 1);  // the banner took it
  // One fade is enough here, without waiting out the show time, so it was the tap that ended the
  // banner.
  Loop().Advance(SaveWarningBanner::FADE_SECONDS + 0.1);
  EXPECT_FALSE(m_banner->IsShowing());
}

TEST_F(SaveWarningBannerTest, EveryReasonIsTermedInEveryLanguage) {
  const SaveProblem problems[] = {SaveProblem::ReadOnlyFile, SaveProblem::UnreadableFile, SaveProblem::ReadOnlyFolder,
                                  SaveProblem::DiskFull,     SaveProblem::InUse,          SaveProblem::DiskError,
                                  SaveProblem::NotAFile,     SaveProblem::Unavailable};
  EXPECT_TRUE(SaveWarningBanner::ReasonTerm(SaveProblem::None).empty());
  std::set<std::string> terms{SaveWarningBanner::TITLE_TERM, SaveWarningBanner::REPAIRED_TITLE_TERM,
                              SaveWarningBanner::REPAIRED_TERM};
  for (const SaveProblem problem : problems) {
    const std::string term = SaveWarningBanner::ReasonTerm(problem);
    EXPECT_TRUE(terms.insert(term).second) << SaveProblemText(problem) << " shares " << term;
  }
  for (const auto& code : m_localization.LanguageCodes())
    for (const auto& term : terms) EXPECT_TRUE(m_localization.Find(term, code)) << code << " lacks " << term;
}

}  // namespace
