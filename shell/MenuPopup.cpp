/*
 * Builds the settings dialog and keeps it in step with the stored settings. Template makes the
 * widgets and leaves pointers to those that change later; a switch's tap handler stores the new
 * value in GameData, passes it to the running game where that is needed, and redraws from the
 * stored data, so the pictures hold no state of their own. Update watches the promotion card and
 * lays the lower rows out again when it comes or goes. Restoring a backup takes two taps, joined
 * by m_restoreArmed, which showing the menu, saving a backup or a failed check clears.
 */
#include "shell/MenuPopup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <spdlog/spdlog.h>

#include "core/CupScript.h"
#include "core/GameManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/SaveBackup.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Clock.h"
#include "engine/base/Localization.h"
#include "engine/base/SystemInfo.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/store/PreferenceStore.h"
#include "engine/services/LinkOpener.h"
#include "engine/widgets/Button.h"
#include "kit/CrossPromotion.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePool.h"
#include "kit/TWPopupView.h"
#include "kit/UiKit.h"
#include "shell/NotificationManager.h"

namespace {

using UiKit::Place;

constexpr float SWITCH_SIZE = 104.f;
// Centre to centre: switches 104 wide leave 12 between them, and five of them span 568 of the
// row's 640.
constexpr float SWITCH_STEP = 116.f;

// Where the policy buttons and the promotion card go: without a promotion the two policy buttons
// share the last row; with one they stack on the left and the card takes the right (and the panel
// grows to MenuPopup::PANEL_WITH_CARD). The row of switches that help a player see and play
// (ACCESS_ROW, in the header) pushes the rows below it down.
constexpr float POLICY_WIDTH = 276.f;
// Positions count down from the middle of the panel's top edge, so y is negative. Buttons 276 wide
// at x -142 and 142 leave 8 between them.
constexpr Vector2 PRIVACY_AT{-142.f, -748.f - MenuPopup::ACCESS_ROW};
constexpr Vector2 TERMS_BESIDE{142.f, -748.f - MenuPopup::ACCESS_ROW};
// Under the privacy button, 104 lower: with buttons 86 high that leaves 18 between the two.
constexpr Vector2 TERMS_BELOW{-142.f, -852.f - MenuPopup::ACCESS_ROW};
constexpr Vector2 CARD_SIZE{260.f, 148.f};  // 16:9 inside the card's frame
// Level with the middle of the stacked pair: -800 lies halfway between -748 and -852.
constexpr Vector2 CARD_AT{150.f, -800.f - MenuPopup::ACCESS_ROW};
// The backup row under the policy buttons, lower by one row while they stack.
constexpr Vector2 BACKUP_SIZE{600.f, 150.f};
// This is the block's top edge, not its centre. The policy button above ends at -791 (748 + 43),
// which leaves 19; BACKUP_BELOW keeps the same 19 under the stacked pair.
constexpr Vector2 BACKUP_AT{0.f, -810.f - MenuPopup::ACCESS_ROW};
constexpr Vector2 BACKUP_BELOW{0.f, -914.f - MenuPopup::ACCESS_ROW};

// The path as a person reads it: the home folder as "~".
std::string ShownPath(const std::filesystem::path& path) {
  const char* home = std::getenv("HOME");
  const std::string text = path.string();
  // The slash is part of the prefix, so with the home folder /home/a the path /home/ab/save stays
  // whole, while /home/a/save becomes ~/save. An unset or empty HOME leaves the path as it is.
  if (home && *home && text.rfind(std::string(home) + "/", 0) == 0) return "~" + text.substr(std::strlen(home));
  return text;
}

// One switch: the button's background, its icon over it, the caption under it.
struct Switch {
  Button* button;
  Image* background;
  Image* icon;
};

// Makes one switch and returns the parts Refresh needs. The background is the button's own image
// and the icon is a child on top of it; the caption is a sibling in the row, so its width follows
// the step between switches and not the button's size.
Switch AddSwitch(Node& row, const std::string& name, float x, const char* art, const char* term,
                 std::function<void()> onClick) {
  // The row is 170 high, so a button centred 22 above its middle ends 115 below the row's top, and
  // the caption starts at 120.
  Button* button = UiKit::AddIconButton(row, name, Place::Box({0.5f, 0.5f}, {SWITCH_SIZE, SWITCH_SIZE}, {x, 22.f}),
                                        "panels/ShopUsing.svg", {.preserveAspect = false}, std::move(onClick));
  Node* n = button->GetNode();
  Image* icon = UiKit::AddPicture(*n, "Icon", Place::Box({0.5f, 0.5f}, {76.f, 76.f}), art);
  // Two lines of the smallest readable size: a long caption breaks rather than shrinks away.
  Node* caption = UiKit::AddNode(row, name + "Caption", Place::Box({0.5f, 1.f}, {SWITCH_STEP - 2.f, 56.f}, {x, -120.f}, {0.5f, 1.f}));
  UiKit::AddTerm(*caption, "Label", Place::Stretch(), term,
                 {.size = 22.f, .color = UiKit::INK, .minSize = 12.f});
  return {button, n->GetComponent<Image>(), icon};
}

// A part that was never set is skipped, so the refresh methods need no checks of their own.
void Show(Image* image, const Sprite& sprite) {
  if (image) image->m_sprite = sprite;
}

}  // namespace

void MenuPopup::Template(Node& root) {
  root.SetName("MenuPopup");
  TWPopupView view = TWPopupView::BuildDialog(root, PANEL, "Ui_Settings", "");
  // The dialog's text body has nothing to say here, and the rows below take its space.
  if (view.body) view.body->GetNode()->SetActive(false);
  auto* popup = root.AddComponent<MenuPopup>();
  popup->m_panel = view.panel;
  view.close->AddListener([popup] { popup->Close(); });
  Node& panel = *view.panel;

  Node* row = UiKit::AddNode(panel, "Switches", Place::Box({0.5f, 1.f}, {640.f, 170.f}, {0.f, -220.f}));
  const Switch sound = AddSwitch(*row, "Sound", -2.f * SWITCH_STEP, "icons/sound_on.svg", "Ui_Sound",
                                 [popup] { popup->OnClickSound(); });
  const Switch alarm = AddSwitch(*row, "Alarm", -SWITCH_STEP, "icons/alarm_on.svg", "Ui_Notification",
                                 [popup] { popup->OnClickAlarm(); });
  const Switch haptic = AddSwitch(*row, "Haptic", 0.f, "icons/haptic_on.svg", "Ui_Vibration",
                                  [popup] { popup->OnClickHaptic(); });
  const Switch particle = AddSwitch(*row, "BGParticle", SWITCH_STEP, "icons/bg_particle_on.svg", "Ui_Effects",
                                    [popup] { popup->OnClickBGParticle(); });
  const Switch hint = AddSwitch(*row, "Hint", 2.f * SWITCH_STEP, "icons/hint_on.svg", "Ui_Auto_Hint",
                                [popup] { popup->OnClickHint(); });
  popup->m_imgSound = sound.icon;
  popup->m_imgSoundBtn = sound.background;
  popup->m_imgAlarm = alarm.icon;
  popup->m_imgAlarmBtn = alarm.background;
  // Of the five switches only this one keeps its button as well: it is disabled while a
  // notification change is being worked on.
  popup->m_btnAlarm = alarm.button;
  popup->m_imgHaptic = haptic.icon;
  popup->m_imgHapticBtn = haptic.background;
  popup->m_imgBgParticle = particle.icon;
  popup->m_imgBgParBtn = particle.background;
  popup->m_imgHint = hint.icon;
  popup->m_imgHintBtn = hint.background;

  // The switches that help a player see and play: two pills, lit while on, each with its icon.
  Node* access = UiKit::AddNode(panel, "Access", Place::Box({0.5f, 1.f}, {600.f, 86.f}, {0.f, -360.f}));
  struct AccessSwitch {
    const char* name;
    const char* term;
    const char* icon;
    float x;
    void (MenuPopup::*click)();
    // Addresses of the popup's own members: the loop below writes each new image through them, so
    // a table entry is enough to connect a switch to Refresh.
    Image** iconImage;
    Image** background;
  };
  const AccessSwitch accessSwitches[] = {
      {"ColourMarks", "Ui_Colour_Marks", "icons/colour_marks_off.svg", -150.f, &MenuPopup::OnClickColourMarks,
       &popup->m_imgColourMarks, &popup->m_imgColourMarksBtn},
      {"ReducedMotion", "Ui_Reduced_Motion", "icons/reduced_motion_off.svg", 150.f, &MenuPopup::OnClickReducedMotion,
       &popup->m_imgReducedMotion, &popup->m_imgReducedMotionBtn},
  };
  // The tap handler copies the click pointer out of the entry. The table is a local that is gone
  // by the time of a tap, so capturing the entry by reference would dangle. The label starts at
  // 70, just clear of the icon, which ends at 68 (40 + 28).
  for (const AccessSwitch& a : accessSwitches) {
    UiKit::Pill pill = UiKit::AddPillButton(*access, a.name, Place::Box({0.5f, 0.5f}, {290.f, 86.f}, {a.x, 0.f}),
                                            "buttons/ButtonOff.svg", a.term,
                                            {.label = Place::Stretch(70.f, 8.f, 16.f, 8.f),
                                             .text = {.size = 24.f, .color = UiKit::INK, .minSize = 12.f}},
                                            [popup, click = a.click] { (popup->*click)(); });
    *a.background = pill.button->GetNode()->GetComponent<Image>();
    *a.iconImage = UiKit::AddPicture(*pill.button->GetNode(), "Icon", Place::Box({0.f, 0.5f}, {56.f, 56.f}, {40.f, 2.f}), a.icon);
  }

  // Darkening of the background: level 2 (L), 1 (M), 0 (H, none).
  Node* dark = UiKit::AddNode(panel, "Darkness", Place::Box({0.5f, 1.f}, {600.f, 150.f}, {0.f, -400.f - MenuPopup::ACCESS_ROW}));
  UiKit::AddTerm(*dark, "Title", Place::Box({0.5f, 1.f}, {600.f, 44.f}, {0.f, -22.f}), "Ui_Darkness",
                 {.size = 30.f, .color = UiKit::INK});
  struct Level {
    const char* name;
    const char* term;
    // The number stored as the player's level. RefreshBlack compares against the same 2, 1 and 0,
    // so a change here must be made there too.
    int level;
    float x;
    Button** button;
    Image** image;
  };
  const Level levels[] = {
      {"BlackL", "Ui_Black_L", 2, -190.f, &popup->m_btnBlackL, &popup->m_imgBlackL},
      {"BlackM", "Ui_Black_M", 1, 0.f, &popup->m_btnBlackM, &popup->m_imgBlackM},
      {"BlackH", "Ui_Black_H", 0, 190.f, &popup->m_btnBlackH, &popup->m_imgBlackH},
  };
  // The pills stand on the bottom edge of the 150 high block: centred at 40 and 80 high, they
  // leave the top 70 to the title, which takes 44.
  for (const Level& l : levels) {
    UiKit::Pill pill = UiKit::AddPillButton(*dark, l.name, Place::Box({0.5f, 0.f}, {176.f, 80.f}, {l.x, 40.f}),
                                            "buttons/ButtonOff.svg", l.term,
                                            {.label = {}, .text = {.size = 30.f, .color = UiKit::INK}},
                                            [popup, level = l.level] { popup->OnClickSetBlack(level); });
    *l.button = pill.button;
    *l.image = pill.button->GetNode()->GetComponent<Image>();
  }

  struct Link {
    const char* name;
    const char* term;
    const char* art;
    const char* icon;
    Vector2 position;
    float width;
    void (MenuPopup::*click)();
  };
  const Link links[] = {
      {"Language", "Ui_Language_Select", "buttons/ButtonBlue.svg", "icons/globe.svg", {-142.f, -540.f - MenuPopup::ACCESS_ROW}, POLICY_WIDTH,
       &MenuPopup::OnClickLang},
      {"Stage", "Ui_Stage_Select", "buttons/ButtonBlue.svg", "icons/stage_select.svg", {142.f, -540.f - MenuPopup::ACCESS_ROW}, POLICY_WIDTH,
       &MenuPopup::OnClickStage},
      {"Help", "Ui_Help_Mail", "buttons/ButtonOn.svg", "icons/mail.svg", {0.f, -644.f - MenuPopup::ACCESS_ROW}, 560.f,
       &MenuPopup::OnClickHelpMail},
      {"Privacy", "Ui_Privacy_Policy", "buttons/ButtonOff.svg", "icons/shield.svg", PRIVACY_AT, POLICY_WIDTH,
       &MenuPopup::OnClickPrivacyPolicy},
      {"Terms", "Ui_Terms_Of_Service", "buttons/ButtonOff.svg", "icons/document.svg", TERMS_BESIDE, POLICY_WIDTH,
       &MenuPopup::OnClickTermsOfService},
  };
  for (const Link& l : links) {
    // True for the help button alone (560 against 276); it gets the larger label and icon.
    const bool wide = l.width > 400.f;
    // White on the coloured pills, ink on the grey ones.
    const bool coloured = std::string_view(l.art) != "buttons/ButtonOff.svg";
    // The label size comes out as 36 for help, 30 for language and stage, and 26 for the two grey
    // policy pills. The left inset clears the icon: 62 against an icon ending at 59, or 90 against
    // 81 on the wide pill.
    UiKit::PillStyle style{.label = Place::Stretch(wide ? 90.f : 62.f, 8.f, 24.f, 8.f),
                           .text = {.size = wide ? 36.f : (coloured ? 30.f : 26.f),
                                    .color = coloured ? Color::White() : UiKit::INK,
                                    .shadow = coloured ? UiKit::SHADOW_DROP : Vector2{}}};
    UiKit::Pill pill = UiKit::AddPillButton(panel, l.name, Place::Box({0.5f, 1.f}, {l.width, 86.f}, l.position), l.art,
                                            l.term, style, [popup, click = l.click] { (popup->*click)(); });
    UiKit::AddPicture(*pill.button->GetNode(), "Icon",
                      Place::Box({0.f, 0.5f}, {wide ? 58.f : 46.f, wide ? 58.f : 46.f}, {wide ? 52.f : 36.f, 4.f}),
                      l.icon);
    // The entry is recognised by its handler. LayOut needs this node, because the terms button is
    // the one link that moves when the promotion card shows.
    if (l.click == &MenuPopup::OnClickTermsOfService) popup->m_terms = pill.button->GetNode();
  }

  // Back up and restore: two pills side by side, the file's path (or what happened) under them.
  Node* backup = UiKit::AddNode(panel, "Backup", Place::Box({0.5f, 1.f}, BACKUP_SIZE, BACKUP_AT, {0.5f, 1.f}));
  // Kept so that LayOut can move the two pills and the status line as one block.
  popup->m_backup = backup;
  struct BackupButton {
    const char* name;
    const char* term;
    const char* art;
    float x;
    void (MenuPopup::*click)();
  };
  const BackupButton backupButtons[] = {
      {"BackupSave", "Ui_Backup_Save", "buttons/ButtonBlue.svg", -142.f, &MenuPopup::OnClickBackupSave},
      {"BackupRestore", "Ui_Backup_Restore", "buttons/ButtonOff.svg", 142.f, &MenuPopup::OnClickBackupRestore},
  };
  for (const BackupButton& b : backupButtons) {
    const bool blue = b.click == &MenuPopup::OnClickBackupSave;
    UiKit::PillStyle style{.label = Place::Stretch(24.f, 8.f, 24.f, 8.f),
                           .text = {.size = 30.f,
                                    .color = blue ? Color::White() : UiKit::INK,
                                    .shadow = blue ? UiKit::SHADOW_DROP : Vector2{}}};
    UiKit::AddPillButton(*backup, b.name, Place::Box({0.5f, 1.f}, {POLICY_WIDTH, 86.f}, {b.x, -43.f}), b.art, b.term,
                         style, [popup, click = b.click] { (popup->*click)(); });
  }
  // Empty until OnShow writes the file's path. The line runs from 92 to 148 below the block's top:
  // under the pills, which end at 86, and inside the block's 150.
  popup->m_txtBackup = UiKit::AddText(*backup, "Status", Place::Box({0.5f, 1.f}, {600.f, 56.f}, {0.f, -120.f}), "",
                                      {.size = 21.f, .color = UiKit::INK, .weight = FontWeight::Regular,
                                       .wrap = true, .minSize = 14.f});

  // Clear of the panel's rounded lower rim.
  popup->m_txtVersion = UiKit::AddText(panel, "Version", Place::Box({0.5f, 0.f}, {400.f, 36.f}, {0.f, 58.f}), "",
                                       {.size = 24.f, .color = UiKit::INK, .weight = FontWeight::Regular, .latin = true});
  // The version's words are the language's: a switch made from the menu shows at once.
  popup->m_language = Localization::Current().OnLanguageChanged([popup] { popup->RefreshVersion(); });

  // The maker's other games beside the stacked policy buttons; the panel makes room once one shows.
  popup->m_promotion = CrossPromotion::Add(panel, Place::Box({0.5f, 1.f}, CARD_SIZE, CARD_AT),
                                           CrossPromotion::PLACEMENT_MENU);
}

// Asks every frame, since a promotion can turn up while the menu is already open, but lays out
// only when the answer changes.
void MenuPopup::Update(const FrameTime&) {
  const bool withCard = m_promotion && m_promotion->HasPromotion();
  if (withCard != m_withCard) LayOut(withCard);
}

// Chooses between two fixed layouts instead of adding offsets, so repeated calls do not add up.
// The three changes belong together: the terms button and the backup block both go down by 104,
// and the panel must be tall enough to hold them.
void MenuPopup::LayOut(bool withCard) {
  m_withCard = withCard;
  if (m_panel) m_panel->SetSizeDelta(withCard ? PANEL_WITH_CARD : PANEL);
  if (m_terms) m_terms->SetAnchoredPosition(withCard ? TERMS_BELOW : TERMS_BESIDE);
  if (m_backup) m_backup->SetAnchoredPosition(withCard ? BACKUP_BELOW : BACKUP_AT);
}

void MenuPopup::OnShow() {
  // A first restore tap from an earlier showing must not count as the confirmation now. The status
  // line goes back to the file's path for the same reason: the question it may have asked is void.
  m_restoreArmed = false;
  if (m_txtBackup)
    m_txtBackup->SetText(Localization::Current().Format("Ui_Backup_File", ShownPath(SaveBackup::DocumentsFile())));
  Refresh();
  if (m_panel) TWPopupView::PopIn(*m_panel);
}

// Sets every switch from the stored data, whatever it showed before, so it can run after any
// change and also from the notification callback.
void MenuPopup::Refresh() {
  const GameData& data = GameData::Instance();
  const SpritePool& pool = SpritePool::Instance();
  auto both = [&pool](Image* icon, Image* background, bool on, const Sprite& onArt, const Sprite& offArt) {
    Show(icon, on ? onArt : offArt);
    Show(background, on ? pool.ShopUsing : pool.AreaGray);
  };
  // Sound is stored as a volume, not as a flag: anything above 0 shows as on.
  both(m_imgSound, m_imgSoundBtn, data.SoundFxVolumn() > 0, pool.SoundOn, pool.SoundOff);
  both(m_imgAlarm, m_imgAlarmBtn, data.IsNotificationOn(), pool.AlarmOn, pool.AlarmOff);
  both(m_imgHaptic, m_imgHapticBtn, data.IsHapticOn(), pool.HapticOn, pool.HapticOff);
  both(m_imgBgParticle, m_imgBgParBtn, data.IsBGParticleOn(), pool.BGParticleOn, pool.BGParticleOff);
  both(m_imgHint, m_imgHintBtn, data.IsHintOn(), pool.HintOn, pool.HintOff);
  // The pills light as the darkening buttons do.
  const auto pill = [&pool](Image* icon, Image* background, bool on, const Sprite& onArt, const Sprite& offArt) {
    Show(icon, on ? onArt : offArt);
    Show(background, on ? pool.ShopUsing : pool.ButtonOff);
  };
  pill(m_imgColourMarks, m_imgColourMarksBtn, data.IsColourMarksOn(), pool.ColourMarksOn, pool.ColourMarksOff);
  pill(m_imgReducedMotion, m_imgReducedMotionBtn, data.IsReducedMotionOn(), pool.ReducedMotionOn, pool.ReducedMotionOff);
  // On every showing, both ways: a switch-over that ended while the menu was away leaves it enabled.
  if (m_btnAlarm) m_btnAlarm->SetInteractable(!NotificationManager::Instance().IsWorking());
  RefreshBlack();
  RefreshVersion();
}

void MenuPopup::RefreshVersion() {
  if (m_txtVersion) m_txtVersion->SetText(Localization::Current().Format("Ui_Version", Define::AppVersion()));
}

// Lights the one pill whose number equals the stored level; the other two are set to the off look
// in the same pass, so no earlier light remains.
void MenuPopup::RefreshBlack() {
  const int current = GameData::Instance().userData().m_CurBlack;
  const SpritePool& pool = SpritePool::Instance();
  Show(m_imgBlackL, current == 2 ? pool.ShopUsing : pool.ButtonOff);
  Show(m_imgBlackM, current == 1 ? pool.ShopUsing : pool.ButtonOff);
  Show(m_imgBlackH, current == 0 ? pool.ShopUsing : pool.ButtonOff);
}

void MenuPopup::OnClickSound() {
  GameData& data = GameData::Instance();
  // Switches between silence and full volume, with no memory of a level in between: a stored 40
  // goes to 0, and the next tap gives 100.
  data.SoundFxVolumn(data.SoundFxVolumn() <= 0 ? 100 : 0);
  // The cups on the board have sound sources of their own, so the new volume is given to each at
  // once. The stored 0 to 100 becomes 0 to 1; empty slots and cups without audio are passed over.
  if (GameManager* gm = GameManager::Instance)
    for (CupScript* cup : gm->m_Cups)
      if (cup && cup->m_audio) cup->m_audio->Source().SetVolume(static_cast<float>(data.SoundFxVolumn()) * 0.01f);
  Refresh();
}

// Stores and shows the new setting at once, then lets NotificationManager carry it out. Taps are
// refused while an earlier change is still being worked on, so two changes cannot overlap.
void MenuPopup::OnClickAlarm() {
  NotificationManager& notifications = NotificationManager::Instance();
  if (notifications.IsWorking()) return;
  GameData& data = GameData::Instance();
  const bool on = !data.IsNotificationOn();
  data.IsNotificationOn(on);
  Refresh();
  // Must come after Refresh, which sets this button from IsWorking and would leave it enabled, as
  // the work has not started yet.
  if (m_btnAlarm) m_btnAlarm->SetInteractable(false);
  notifications.SetNotification(on, [](bool) {
    // Whichever menu is open now (this one may have closed and another opened meanwhile).
    if (MenuPopup* menu = TWPopup::FindPopup<MenuPopup>()) menu->Refresh();
  });
}

void MenuPopup::OnClickHaptic() {
  GameData& data = GameData::Instance();
  data.IsHapticOn(!data.IsHapticOn());
  Refresh();
}

void MenuPopup::OnClickBGParticle() {
  GameData& data = GameData::Instance();
  data.IsBGParticleOn(!data.IsBGParticleOn());
  // The bubbles show only with effects on and reduced motion off. OnClickReducedMotion applies the
  // same condition, and the two must stay alike, or the result would depend on which switch was
  // tapped last.
  if (GameManager* gm = GameManager::Instance)
    if (gm->m_objBGParticle) gm->m_objBGParticle->SetActive(data.IsBGParticleOn() && !data.IsReducedMotionOn());
  Refresh();
}

void MenuPopup::OnClickHint() {
  GameData& data = GameData::Instance();
  data.IsHintOn(!data.IsHintOn());
  Refresh();
  if (GameManager* gm = GameManager::Instance) gm->ResetAutoHint(HeldHint::Drop);
}

void MenuPopup::OnClickColourMarks() {
  GameData& data = GameData::Instance();
  data.IsColourMarksOn(!data.IsColourMarksOn());
  // A static call, so the marks follow the setting even when there is no GameManager.
  WaterModel::ShowColourMarks(data.IsColourMarksOn());  // the board follows on its next frame
  Refresh();
}

// Leaves the effects setting itself untouched: with effects on, the bubbles go when reduced motion
// is switched on and return when it is switched off.
void MenuPopup::OnClickReducedMotion() {
  GameData& data = GameData::Instance();
  data.IsReducedMotionOn(!data.IsReducedMotionOn());
  // The drifting background bubbles go with the rest of the motion.
  if (GameManager* gm = GameManager::Instance)
    if (gm->m_objBGParticle) gm->m_objBGParticle->SetActive(data.IsBGParticleOn() && !data.IsReducedMotionOn());
  Refresh();
}

void MenuPopup::OnClickSetBlack(int level) {
  GameData& data = GameData::Instance();
  // A copy is changed and handed back through the setter; changing the copy alone would store
  // nothing.
  GameData::UserData user = data.userData();
  user.SetBlack(level);
  data.userData(user);
  if (GameManager* gm = GameManager::Instance) gm->ChangeBlack(level);
  RefreshBlack();
}

// Opened on the menu's parent, with the menu left open under it, so closing the language list
// leads back here.
void MenuPopup::OnClickLang() { PrefabPool::Instance().Open(PopupId::Lang, GetNode()->Parent()); }

void MenuPopup::OnClickStage() {
  // The stage select is given the menu's parent, not the menu itself, as the menu closes right
  // after.
  PrefabPool::Instance().Open(PopupId::StageSelect, GetNode()->Parent());
  Close();
}

// Takes all its values as arguments and reads no clock or system state, so the same input gives
// the same text. Lines are parted by CR LF, the line break of mail text.
std::string MenuPopup::HelpMailBody(std::string_view date, std::string_view version, std::string_view os) {
  return "Date: " + std::string(date) + "\r\nVersion: " + std::string(version) + "\r\nDevice Info:" + std::string(os);
}

std::string MenuPopup::HelpMailLink(std::string_view address, std::string_view subject, std::string_view body) {
  return LinkOpener::MailLink(address, subject, body);
}

void MenuPopup::OnClickHelpMail() {
  const std::string date = Clock::Current().Now().ToString().substr(0, 10);  // yyyy-MM-dd
  LinkOpener::Current().Open(HelpMailLink(Define::SupportAddress(), Define::DisplayName(),
                                          HelpMailBody(date, Define::AppVersion(), SystemInfo::OsDescription())));
}

void MenuPopup::OnClickPrivacyPolicy() { LinkOpener::Current().Open(Define::PrivacyPolicy()); }
void MenuPopup::OnClickTermsOfService() { LinkOpener::Current().Open(Define::TermsOfService()); }

void MenuPopup::OnClickBackupSave() {
  // Saving writes to the very file a pending restore was asked about, so the next restore tap has
  // to ask again.
  m_restoreArmed = false;
  const std::filesystem::path file = SaveBackup::DocumentsFile();
  std::string why;
  // The reason goes to the log only; the player reads a translated line with the path, whether the
  // save worked or not.
  const bool saved = SaveBackup::ExportToFile(PreferenceStore::Current(), file, &why);
  if (!saved) spdlog::error("MenuPopup backup not written: {}", why);
  if (m_txtBackup)
    m_txtBackup->SetText(Localization::Current().Format(saved ? "Ui_Backup_Saved" : "Ui_Backup_Not_Saved", ShownPath(file)));
}

// Each tap reads and checks the file afresh. The first tap on a good file only arms the restore
// and asks; the second one restores. A failed check disarms it, so a file that is good again later
// needs both taps once more.
void MenuPopup::OnClickBackupRestore() {
  const std::filesystem::path file = SaveBackup::DocumentsFile();
  Localization& terms = Localization::Current();
  SaveBackup::Checked failure;
  const auto text = SaveBackup::ReadBackup(file, &failure);
  // A file that cannot be read and one that fails the check meet in a single result, so the code
  // below handles both alike. It relies on ReadBackup leaving failure not ok when it returns no
  // text, because the text is used further down without another test.
  const SaveBackup::Checked checked = text ? SaveBackup::Check(*text) : failure;
  if (!checked.ok) {
    m_restoreArmed = false;
    spdlog::error("MenuPopup backup not restored: {}", checked.why);
    using Problem = SaveBackup::Checked::Problem;
    std::string message;
    switch (checked.problem) {
      case Problem::Unreadable: message = terms.Format("Ui_Backup_Missing", ShownPath(file)); break;
      case Problem::NotOurs: message = terms.Get("Ui_Backup_Foreign"); break;
      case Problem::Newer: message = terms.Get("Ui_Backup_Newer"); break;
      // Any other problem is told to the player as a damaged file; the exact reason is in the log
      // line above.
      default: message = terms.Get("Ui_Backup_Damaged"); break;
    }
    if (m_txtBackup) m_txtBackup->SetText(message);
    return;
  }
  if (!m_restoreArmed) {
    // Restoring replaces everything the player has now: one more tap says they mean it.
    m_restoreArmed = true;
    if (m_txtBackup) m_txtBackup->SetText(terms.Get("Ui_Backup_Confirm"));
    return;
  }
  // The game's services hold the save's values: the file goes in once they have ended, and the
  // game starts again on it (the text read now, so a file changed meanwhile cannot slip in).
  m_restoreArmed = false;
  // The text is handed over before the relaunch is requested, so it is already waiting when the
  // game ends its services.
  SaveBackup::RestoreAtRelaunch(*text);
  GameLoop::Current().RequestRelaunch();
}
