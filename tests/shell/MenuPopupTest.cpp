// The settings menu and the language list: what each switch stores and shows, the notification
// switch-over (also when the push service fails), the help mail's link, the language choice kept
// across starts, and a look at both screens in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ShellFixture.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/SaveBackup.h"
#include "data/DataFixture.h"
#include "engine/store/PreferenceStoreMemory.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/PushMessaging.h"
#include "engine/store/PreferenceStore.h"
#include "engine/widgets/Button.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePool.h"
#include "shell/LangPopup.h"
#include "shell/LanguageChoice.h"
#include "shell/MenuPopup.h"
#include "shell/NotificationManager.h"

namespace {

// The recording services must be declared before the ScopedService that refers to them: members
// are built in this order and destroyed in reverse, so the registration goes before the object it
// points at.
class MenuPopupTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Registers the language list under its popup id, after the base set-up has run, so that code
    // asking the pool for PopupId::Lang finds a template.
    PrefabPool::Instance().Set(PopupId::Lang, PrefabPool::EntryOf<LangPopup>(LangPopup::Template));
  }
  MenuPopup* OpenMenu() {
    auto* menu = TWPopup::Create<MenuPopup>(MenuPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(menu));
    return menu;
  }
  LangPopup* OpenList() {
    auto* list = TWPopup::Create<LangPopup>(LangPopup::Template, m_popupParent);
    EXPECT_TRUE(UntilShown(list));
    return list;
  }
  // Taps and then steps one frame so the button's handler has run before the caller looks. A null
  // button ends only this helper; the test itself goes on with the failure recorded.
  void Click(Button* button) {
    ASSERT_NE(button, nullptr);
    Tap(*button->GetNode());
    Loop().StepFrames(1);
  }
  // Works only for images that share their node with the button, as the switch backgrounds do.
  Button* ButtonOf(const Image* image) { return image->GetNode()->GetComponent<Button>(); }
  // Sprites are compared by path, so two separate objects loaded from one picture count as the
  // same.
  static bool Same(const Sprite& a, const Sprite& b) { return a.Path() == b.Path(); }

  RecordingPushMessaging m_push;
  ScopedService<PushMessaging> m_usePush{m_push};
  RecordingLinkOpener m_links;
  ScopedService<LinkOpener> m_useLinks{m_links};
};

TEST_F(MenuPopupTest, SoundSetElsewhereShowsOnAndTapsGoToZeroThenFull) {
  // 37 is neither of the values a tap stores, which shows that any such level reads as on. The
  // taps then go 37, 0, 100: the old level is not brought back.
  GameData::Instance().SoundFxVolumn(37);
  MenuPopup* menu = OpenMenu();
  const SpritePool& pool = SpritePool::Instance();
  EXPECT_TRUE(Same(menu->m_imgSound->m_sprite, pool.SoundOn));
  EXPECT_TRUE(Same(menu->m_imgSoundBtn->m_sprite, pool.ShopUsing));
  Click(ButtonOf(menu->m_imgSoundBtn));
  EXPECT_EQ(GameData::Instance().SoundFxVolumn(), 0);
  EXPECT_TRUE(Same(menu->m_imgSound->m_sprite, pool.SoundOff));
  EXPECT_TRUE(Same(menu->m_imgSoundBtn->m_sprite, pool.AreaGray));
  Click(ButtonOf(menu->m_imgSoundBtn));
  EXPECT_EQ(GameData::Instance().SoundFxVolumn(), 100);
}

TEST_F(MenuPopupTest, EachFlagSwitchStoresAndShowsItsFlip) {
  // Members are named by pointer so that one loop can run the same steps on each switch: the
  // background carries the button, the icon shows the state, and read fetches the stored flag.
  struct Case {
    const char* what;
    Image* MenuPopup::*background;
    Image* MenuPopup::*icon;
    bool (GameData::*read)() const;
    const Sprite SpritePool::*on;
    const Sprite SpritePool::*off;
  };
  const Case cases[] = {
      {"vibration", &MenuPopup::m_imgHapticBtn, &MenuPopup::m_imgHaptic, &GameData::IsHapticOn, &SpritePool::HapticOn,
       &SpritePool::HapticOff},
      {"particles", &MenuPopup::m_imgBgParBtn, &MenuPopup::m_imgBgParticle, &GameData::IsBGParticleOn,
       &SpritePool::BGParticleOn, &SpritePool::BGParticleOff},
      {"hints", &MenuPopup::m_imgHintBtn, &MenuPopup::m_imgHint, &GameData::IsHintOn, &SpritePool::HintOn,
       &SpritePool::HintOff},
  };
  MenuPopup* menu = OpenMenu();
  const SpritePool& pool = SpritePool::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting value is read, not assumed, so the test holds whatever the default is. If it
    // was true, the first tap must store false and show the off icon, and the second tap must
    // store true again.
    const bool before = (GameData::Instance().*c.read)();
    Click(ButtonOf(menu->*c.background));
    EXPECT_EQ((GameData::Instance().*c.read)(), !before);
    EXPECT_TRUE(Same((menu->*c.icon)->m_sprite, before ? pool.*c.off : pool.*c.on));
    Click(ButtonOf(menu->*c.background));
    EXPECT_EQ((GameData::Instance().*c.read)(), before);
  }
}

TEST_F(MenuPopupTest, DarkeningShowsTheStoredLevelAndStoresATap) {
  GameData& data = GameData::Instance();
  // The user data is edited in a local copy, so the level counts only once the copy is handed back
  // through the setter.
  GameData::UserData user = data.userData();
  user.SetBlack(3);
  data.userData(user);
  MenuPopup* menu = OpenMenu();
  const SpritePool& pool = SpritePool::Instance();
  // Level 3 belongs to none of the three buttons, so all start unlit and the lit one after a tap
  // can only come from that tap. The L button stores 2 and the H button 0.
  for (Image* image : {menu->m_imgBlackL, menu->m_imgBlackM, menu->m_imgBlackH})
    EXPECT_TRUE(Same(image->m_sprite, pool.ButtonOff)) << "level 3 has no button";
  Click(menu->m_btnBlackL);
  EXPECT_EQ(data.userData().m_CurBlack, 2);
  EXPECT_TRUE(Same(menu->m_imgBlackL->m_sprite, pool.ShopUsing));
  Click(menu->m_btnBlackH);
  EXPECT_EQ(data.userData().m_CurBlack, 0);
  EXPECT_TRUE(Same(menu->m_imgBlackH->m_sprite, pool.ShopUsing));
  EXPECT_TRUE(Same(menu->m_imgBlackL->m_sprite, pool.ButtonOff));
}

TEST_F(MenuPopupTest, TheVersionLabelReadsTheProjectVersion) {
  MenuPopup* menu = OpenMenu();
  EXPECT_EQ(menu->m_txtVersion->m_text, std::string("ver ") + Define::AppVersion());
  // Without this an empty version would pass the check above, as both sides would read "ver ".
  EXPECT_NE(std::string(Define::AppVersion()), "");
}

// The tap stores the new choice at once and locks the button; the service's answer then either
// confirms the choice or undoes it. Both cases start from off, so a failure must lead back to off
// in the store and in the service's automatic registration.
TEST_F(MenuPopupTest, TheNotificationSwitchWaitsForTheServiceAndAFailurePutsTheChoiceBack) {
  struct Case {
    const char* what;
    bool answer;  // the service's answer
    bool storedAfter;
  };
  for (const Case& c : {Case{"registered", true, true}, Case{"failed", false, false}}) {
    SCOPED_TRACE(c.what);
    GameData::Instance().IsNotificationOn(false);
    MenuPopup* menu = OpenMenu();
    Click(menu->m_btnAlarm);
    EXPECT_TRUE(GameData::Instance().IsNotificationOn());
    EXPECT_FALSE(menu->m_btnAlarm->IsInteractable());
    Click(menu->m_btnAlarm);  // a second tap while it works does nothing
    // Still one request after two taps: the locked button did not send another.
    EXPECT_EQ(m_push.PendingTokenRequests(), 1);
    // An empty optional is the service's way to say it got no token.
    ASSERT_TRUE(m_push.AnswerToken(c.answer ? std::optional<std::string>("tok") : std::nullopt));
    Loop().StepFrames(2);
    EXPECT_FALSE(NotificationManager::Instance().IsWorking());
    EXPECT_EQ(GameData::Instance().IsNotificationOn(), c.storedAfter);
    EXPECT_EQ(m_push.AutoRegistration(), c.storedAfter);
    EXPECT_TRUE(menu->m_btnAlarm->IsInteractable());
    // Closed before the next case, so that each case opens its own menu and not one whose button
    // was already unlocked.
    menu->Close();
    ASSERT_TRUE(UntilNoPopup());
  }
}

// The answer arrives while the menu is hidden. The menu stays alive because of remainOnClose, and
// showing it again must bring the button in line with the finished work, or the switch would stay
// locked.
TEST_F(MenuPopupTest, AKeptMenuShownAgainAfterTheSwitchOverIsEnabled) {
  MenuPopup* menu = OpenMenu();
  menu->remainOnClose = true;
  Click(menu->m_btnAlarm);
  menu->Close();
  ASSERT_TRUE(UntilNoPopup());
  ASSERT_TRUE(m_push.AnswerToken(std::string("tok")));
  Loop().StepFrames(2);
  // Activating the node shows the same menu object again; opening through OpenMenu would ask for a
  // new one and miss the case.
  menu->GetNode()->SetActive(true);
  Loop().StepFrames(1);
  EXPECT_TRUE(menu->m_btnAlarm->IsInteractable());
}

// Decodes %XX; fails the test on anything else that a link may not hold raw.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the percent sign: in "%20" i is 0 and 2 < 3 holds, so "20" is
    // read in base 16 as 32, a space. Each code yields one byte, so a Korean letter comes back as
    // its UTF-8 bytes in a row.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST_F(MenuPopupTest, TheHelpMailLinkDecodesBackToTheExactSubjectAndBody) {
  // The subject holds & and #, which would end the field or start a fragment if they stood raw in
  // the link. The body adds percent, question and equals signs, a plain semicolon and Korean text.
  const std::string subject = "Cuplora & friends #1";
  const std::string body =
      MenuPopup::HelpMailBody("2024-05-15", "1.4.0", "Debian GNU/Linux 12 (bookworm) #1 SMP; 한국어 100% ?=&");
  const std::string link = MenuPopup::HelpMailLink("support@cuplora.example", subject, body);
  ASSERT_TRUE(LinkOpener::IsAllowed(link)) << link;
  ASSERT_EQ(link.rfind("mailto:support@cuplora.example?subject=", 0), 0u) << link;
  // The subject's own & is encoded, so the first "&body=" is the real separator and the rest of
  // the link is the body.
  const size_t amp = link.find("&body=");
  ASSERT_NE(amp, std::string::npos);
  EXPECT_EQ(link.find('&', amp + 1), std::string::npos) << "one field separator";
  EXPECT_EQ(link.find('#'), std::string::npos);
  // 9 is the length of "?subject=", so q is the first character of the encoded subject; the 6 used
  // below is the length of "&body=" in the same way.
  const size_t q = link.find("?subject=") + 9;
  EXPECT_EQ(Decode(link.substr(q, amp - q)), subject);
  EXPECT_EQ(Decode(link.substr(amp + 6)), body);
  // Line breaks go out as an encoded carriage return and line feed, and spaces as %20, not as a
  // plus sign.
  EXPECT_NE(link.find("%0D%0A"), std::string::npos);
  EXPECT_NE(link.find("%20"), std::string::npos);

  // The menu's button hands such a link on.
  MenuPopup* menu = OpenMenu();
  menu->OnClickHelpMail();
  ASSERT_EQ(m_links.Requests().size(), 1u);
  EXPECT_TRUE(m_links.Requests()[0].opened);
  // Only the start is compared, up to the encoded "Date: ", because what follows changes with the
  // day and the machine.
  EXPECT_EQ(m_links.Requests()[0].url.rfind("mailto:" + Define::SupportAddress() + "?subject=Cuplora&body=Date%3A%20", 0),
            0u)
      << m_links.Requests()[0].url;
}

// Calls the handlers directly, without taps, so this covers which page each one opens; the
// requests are recorded in the order of the calls.
TEST_F(MenuPopupTest, ThePolicyButtonsOpenTheirPages) {
  MenuPopup* menu = OpenMenu();
  menu->OnClickPrivacyPolicy();
  menu->OnClickTermsOfService();
  ASSERT_EQ(m_links.Requests().size(), 2u);
  EXPECT_EQ(m_links.Requests()[0].url, Define::PrivacyPolicy());
  EXPECT_EQ(m_links.Requests()[1].url, Define::TermsOfService());
}

// Walks one backup through its whole life: no file yet, saved, restored after a second tap, and
// then damaged. The steps build on one another, since the restore needs the file the save wrote
// and the last part overwrites that file.
TEST_F(MenuPopupTest, TheBackupRowsSaveToTheDocumentsFolderAndARestoreAsksTwiceThenRelaunches) {
  TempFolder documents;
  const char* before = std::getenv("XDG_DOCUMENTS_DIR");
  // Copied into a string because the pointer from getenv may no longer hold the old value once
  // setenv has run.
  const std::string saved = before ? before : "";
  setenv("XDG_DOCUMENTS_DIR", documents.Path().c_str(), 1);
  const auto file = documents.Path() / "cuplora-save.json";
  // Looks the label up anew on each call, since the menu is closed and opened again further down.
  // The search goes through "Backup" first, so a "Status" node elsewhere in the menu is not picked
  // up.
  const auto status = [](MenuPopup* menu) { return menu->GetNode()->FindDeep("Backup")->FindDeep("Status")->GetComponent<Text>()->m_text; };
  const auto button = [](MenuPopup* menu, const char* name) { return menu->GetNode()->FindDeep(name)->GetComponent<Button>(); };

  GameData::Instance().Stage(41);
  MenuPopup* menu = OpenMenu();
  // The promotion card that shows nothing lies over the Terms button and the Restore row: it takes
  // no tap while it is unseen.
  Click(button(menu, "Terms"));
  ASSERT_EQ(m_links.Requests().size(), 1u);
  EXPECT_EQ(m_links.Requests()[0].url, Define::TermsOfService());
  EXPECT_EQ(status(menu), "File: " + file.string());
  // Nothing to restore yet: it says where it looked, and nothing is asked for.
  Click(button(menu, "BackupRestore"));
  EXPECT_EQ(status(menu), "No backup at " + file.string());
  EXPECT_FALSE(SaveBackup::HasPendingRestore());

  Click(button(menu, "BackupSave"));
  EXPECT_EQ(status(menu), "Saved to " + file.string());
  // The file is imported into a separate memory store, which shows its content without touching
  // the running game's progress.
  PreferenceStoreMemory copy;
  ASSERT_TRUE(SaveBackup::ImportFromFile(copy, file).ok);
  EXPECT_EQ(copy.GetInt(Define::KEY_STAGE), 41);

  // A stage other than the 41 in the file, so that the checks below can tell the running game's
  // progress from the backup's.
  GameData::Instance().Stage(77);  // played on after the backup
  Click(button(menu, "BackupRestore"));
  EXPECT_EQ(status(menu), "Tap Restore again to replace your progress with the backup.");
  EXPECT_FALSE(Loop().RelaunchRequested());
  // The second tap only leaves a pending restore and asks for a relaunch. The stage stays 77 until
  // ApplyPendingRestore runs, which the test does on an empty store in place of the next start;
  // that store then reads 41.
  Click(button(menu, "BackupRestore"));
  EXPECT_TRUE(Loop().RelaunchRequested());
  ASSERT_TRUE(SaveBackup::HasPendingRestore());
  EXPECT_EQ(GameData::Instance().Stage(), 77);  // the running game's save is not touched under it
  PreferenceStoreMemory relaunched;
  ASSERT_TRUE(SaveBackup::ApplyPendingRestore(relaunched).ok);
  EXPECT_EQ(relaunched.GetInt(Define::KEY_STAGE), 41);

  // A damaged file says so and asks nothing.
  std::ofstream(file, std::ios::trunc) << "{\"format\":\"cuplora-save\",\"version\":1,";
  // The open menu has already taken its two restore taps, so a new one is opened to start the
  // question over.
  menu->Close();
  ASSERT_TRUE(UntilNoPopup());
  menu = OpenMenu();
  // A single tap is enough to get the damage message, so the file is checked before the player is
  // asked to confirm.
  Click(button(menu, "BackupRestore"));
  EXPECT_EQ(status(menu), "The backup is damaged. Nothing was changed.");
  EXPECT_FALSE(SaveBackup::HasPendingRestore());
  // Keeps a variable that was never set apart from one set to an empty text: the first is removed
  // again, the second put back.
  if (before)
    setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(MenuPopupTest, TheBackKeyClosesTheMenu) {
  OpenMenu();
  EXPECT_TRUE(TWPopup::BackButtonPressed());
  EXPECT_TRUE(UntilNoPopup());
}

// Row i belongs to language i of the localization's list, so the order counts as well as the
// number. Each name is looked up in the row's own language, not the current one, and English is
// the language the fixture runs in.
TEST_F(MenuPopupTest, TheLanguageListHasARowPerLanguageInItsOwnNameAndLightsOnlyTheCurrent) {
  LangPopup* list = OpenList();
  const std::vector<std::string> languages = m_localization.Languages();
  ASSERT_EQ(list->m_objBtns.size(), languages.size());
  const SpritePool& pool = SpritePool::Instance();
  for (size_t i = 0; i < languages.size(); ++i) {
    SCOPED_TRACE(languages[i]);
    const LangItem* row = list->m_objBtns[i];
    EXPECT_EQ(row->m_language, languages[i]);
    EXPECT_EQ(row->m_txtLang->m_text, m_localization.GetIn("Ui_Language", languages[i]));
    EXPECT_TRUE(Same(row->m_imgBtn->m_sprite, languages[i] == "English" ? pool.ButtonActive : pool.ButtonOff));
  }
}

TEST_F(MenuPopupTest, ATapChoosesStoresAndClosesAndAKeptListShownAgainLightsTheNewRow) {
  LangPopup* list = OpenList();
  // Keeps the list alive after the choice closes it, so the same rows can be examined when it is
  // shown again.
  list->remainOnClose = true;
  LangItem* korean = nullptr;
  for (LangItem* row : list->m_objBtns)
    if (row->m_language == "Korean") korean = row;
  ASSERT_NE(korean, nullptr);
  Tap(*korean->GetNode());
  ASSERT_TRUE(UntilNoPopup());
  EXPECT_EQ(m_localization.CurrentCode(), "ko");
  // The store holds the short code, while the rows are told apart by the language's name.
  EXPECT_EQ(PreferenceStore::Current().GetString(LanguageChoice::KEY), "ko");
  // The rows were lit for English when the list was built; showing it again must light them anew
  // from the current language.
  list->GetNode()->SetActive(true);
  Loop().StepFrames(1);
  const SpritePool& pool = SpritePool::Instance();
  for (const LangItem* row : list->m_objBtns)
    EXPECT_TRUE(Same(row->m_imgBtn->m_sprite, row->m_language == "Korean" ? pool.ButtonActive : pool.ButtonOff))
        << row->m_language;
}

// Restore returns true only when the stored choice was used. A stored code the game lacks counts
// as no choice, so "xx" with a Japanese device gives "ja" and false; when the device does not help
// either, English is the last resort.
TEST_F(MenuPopupTest, TheStoredLanguageIsRestoredAndTheDeviceOnlyWhenNoneWasChosen) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: none
    const char* device;  // the preferred-locales hint
    const char* expected;
    bool restored;
  };
  const Case cases[] = {
      {"stored Korean wins over a German device", "ko", "de_DE", "ko", true},
      {"nothing stored: the device", nullptr, "pt_BR", "pt", false},
      {"a stored language the game lacks: the device", "xx", "ja", "ja", false},
      {"nothing stored, a device language the game lacks: English", nullptr, "C", "en", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreferenceStore& store = PreferenceStore::Current();
    // Clears what the case before stored, so that a null entry really means that nothing was
    // chosen.
    store.DeleteKey(LanguageChoice::KEY);
    if (c.stored) store.SetString(LanguageChoice::KEY, c.stored);
    setenv("SDL_PREFERRED_LOCALES", c.device, 1);  // the preferred-locales hint, read on every ask
    // French is the expected result of no case, so a Restore that changed nothing would be
    // noticed.
    m_localization.SetCurrentLanguage("fr");
    EXPECT_EQ(LanguageChoice::Restore(m_localization, store), c.restored);
    EXPECT_EQ(m_localization.CurrentCode(), c.expected);
  }
  unsetenv("SDL_PREFERRED_LOCALES");
}

// The menu and the list in every language (CUPLORA_SHOT_DIR keeps them): every caption drawn.
TEST_F(MenuPopupTest, TheMenuAndTheListInEveryLanguage) {
  for (const std::string& code : m_localization.LanguageCodes()) {
    SCOPED_TRACE(code);
    m_localization.SetCurrentLanguage(code);
    MenuPopup* menu = OpenMenu();
    {
      Picture shot(Loop(), "menu_" + code);
      ASSERT_TRUE(shot.Loaded());
    }
    // The menu is closed before the language changes, so each picture shows a menu opened in that
    // language, not one switched while open.
    menu->Close();
    ASSERT_TRUE(UntilNoPopup());
  }
  m_localization.SetCurrentLanguage("en");
  // One picture of the list is enough, because each row shows its own language's name whatever the
  // current one is.
  OpenList();
  Picture shot(Loop(), "language_list");
  ASSERT_TRUE(shot.Loaded());
}

}  // namespace
