#pragma once
// The settings menu of the game screen: five switches (sound, notifications, vibration, background
// effects, automatic hints), the switches that help a player see and play (colour-blind marks,
// reduced motion), the three darkening levels, the version, and the buttons to the language list,
// the stage select, the help mail, the two policy pages and the backup. Everything shown is read
// from the store on every showing (a kept menu opened again shows what is stored now); every change
// is stored at once. The back key closes it.
//
// Node names, under MenuPopup/Panel: Switches/{Sound,Alarm,Haptic,BGParticle,Hint} (each a button
// with Icon and Caption), Access/{ColourMarks,ReducedMotion}, Darkness/{BlackL,BlackM,BlackH},
// Language, Stage, Help, Privacy, Terms, Version, Backup/{BackupSave,BackupRestore,Status} (a backup
// of the progress in a fixed file of the documents folder, its path shown; a restore asks for a
// second tap and then starts the game again on the backup), CrossPromotion (the maker's promotion
// card, placement "Menu": it shows nothing until a
// promotion shows, starts with every showing of the menu and stops when the menu goes; while it
// shows, the panel is taller, the two policy buttons stack on the left and the card sits beside
// them).

#include <string>
#include <string_view>

#include "engine/base/Localization.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class Button;
class CrossPromotion;
class Image;
class Text;

class MenuPopup : public TWPopup {
 public:
  // The panel, and the panel that makes room for a promotion card (the language list, opened over
  // the menu, covers the larger, so the menu's own close button never shows beside the list's).
  // The second row of switches and the backup row make the panel taller than its first design.
  static constexpr float ACCESS_ROW = 104.f;
  static constexpr Vector2 PANEL{660.f, 1020.f + ACCESS_ROW};
  static constexpr Vector2 PANEL_WITH_CARD{660.f, 1124.f + ACCESS_ROW};

  static void Template(Node& root);

  void OnClickSound();
  void OnClickAlarm();
  void OnClickHaptic();
  void OnClickBGParticle();
  void OnClickHint();
  // The colour-blind marks: a symbol per colour on every unit of water.
  void OnClickColourMarks();
  // Reduced motion: pours without the flight, no shake, no confetti or bubbles, grants as fades.
  void OnClickReducedMotion();
  void OnClickSetBlack(int level);
  void OnClickLang();
  // Opens the stage select over the game screen and closes the menu.
  void OnClickStage();
  void OnClickHelpMail();
  void OnClickPrivacyPolicy();
  void OnClickTermsOfService();
  // Writes the backup file (SaveBackup::DocumentsFile) and says where, or why not.
  void OnClickBackupSave();
  // First tap: checks the backup file whole and asks for a second tap (or says why it cannot be
  // restored; nothing changes). Second tap: the game starts again on the backup.
  void OnClickBackupRestore();

  // The help mail's link: "mailto:ADDRESS?subject=...&body=..." with subject and body
  // percent-encoded as UTF-8 (spaces %20, line breaks %0D%0A), so no character of theirs ends a
  // field or the link.
  static std::string HelpMailLink(std::string_view address, std::string_view subject, std::string_view body);
  // The help mail's body: the date (yyyy-MM-dd), the version and the system.
  static std::string HelpMailBody(std::string_view date, std::string_view version, std::string_view os);

  Image* m_imgSound = nullptr;
  Image* m_imgAlarm = nullptr;
  Image* m_imgHaptic = nullptr;
  Image* m_imgBgParticle = nullptr;
  Image* m_imgHint = nullptr;
  Image* m_imgSoundBtn = nullptr;
  Image* m_imgAlarmBtn = nullptr;
  Image* m_imgHapticBtn = nullptr;
  Image* m_imgBgParBtn = nullptr;
  Image* m_imgHintBtn = nullptr;
  Image* m_imgColourMarks = nullptr;
  Image* m_imgColourMarksBtn = nullptr;
  Image* m_imgReducedMotion = nullptr;
  Image* m_imgReducedMotionBtn = nullptr;
  Button* m_btnAlarm = nullptr;
  Button* m_btnBlackL = nullptr;
  Button* m_btnBlackM = nullptr;
  Button* m_btnBlackH = nullptr;
  Image* m_imgBlackL = nullptr;
  Image* m_imgBlackM = nullptr;
  Image* m_imgBlackH = nullptr;
  Text* m_txtVersion = nullptr;
  Text* m_txtBackup = nullptr;  // the backup file's path, or what the last backup action did
  CrossPromotion* m_promotion = nullptr;

 protected:
  void OnShow() override;
  void Update(const FrameTime& time) override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void Refresh();
  void RefreshBlack();
  void RefreshVersion();
  void LayOut(bool withCard);
  Node* m_panel = nullptr;
  Node* m_terms = nullptr;
  Node* m_backup = nullptr;
  bool m_withCard = false;
  bool m_restoreArmed = false;  // the backup file passed its check; the next Restore tap restores
  LanguageSubscription m_language;
};
