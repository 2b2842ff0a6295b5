#pragma once
// The pass: 20 levels, one per PASS_LEVEL_STEP stages, each with a reward on three tracks (normal,
// low, high; PassReward). A level is reached once the highest stage ever reached (MaxStage) is
// above its threshold (level × 10), and then each of its tracks can be claimed once.
//
// PassClaims holds the rules on the player data alone: a claim pays only a level that is reached
// and not yet in its track's list, and the claim mark and the payment are one store transaction,
// so a second tap, a second call from a late callback or a process killed half way can never pay
// twice or pay without its mark.
//
// PassPopup (PrefabPool's `popupPass`) lists levels 1 … 19 in a scroll view and level 20 in a fixed
// row below it, with a claim-all button and the gold strip at the top; PassItem is one row. Opened
// from the game screen's pass button and the shop's go-to-pass buttons. Loop thread only.
//
// Node names, under PassPopup: Panel/Tracks/{Normal,Low,High}, Panel/List (rows "Row<level>"),
// Panel/LastRow, Panel/ClaimAll, Panel/Close, Panel/Marker; in a row: Badge/Level, TopBar, BotBar,
// Marker, Normal|Low|High (each with Icon, Amount, Claimed, Alarm, Lock).

#include <array>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "kit/TWPopup.h"

class Button;
class GetGoldPopup;
class Image;
class PassPopup;
class ScrollList;
class Text;

// What one claim (or a claim-all) credited.
struct PassGrant {
  int gold = 0, undo = 0, hint = 0, cupAdd = 0;
  std::vector<int> cupSkins, plugSkins, bgSkins;  // newly owned
  int claims = 0;                                 // level tracks marked claimed
};

namespace PassClaims {
// The analytics placement of a single claim's gold, per track.
inline constexpr std::array<const char*, 3> PLACEMENTS = {"PassNormal", "PassLow", "PassHigh"};
inline constexpr const char* CLAIM_ALL_PLACEMENT = "ClaimAll";

// Level 1 … 20 counts once MaxStage is above level × PASS_LEVEL_STEP.
bool Reached(int level);
bool Claimed(int level, int track);
// Marks the level claimed on the track and credits its reward (gold logged with the track's
// placement; skins owned, not selected) in one transaction. Nothing at all, claims 0, for a level
// not reached or already claimed there.
PassGrant Claim(int level, int track);
// Every reached, unclaimed level track at once, in one transaction; the gold is credited without
// an analytics event.
PassGrant ClaimAll();
// The highest reached level among 1 … 19 (19 above the last level), or `previous` when none is.
int MaxLevel(int previous);
// The list position to scroll to: the first reached level missing from a track's list, else the
// highest reached one; position 0 holds level 1.
int ScrollTarget(int maxLevel);
}  // namespace PassClaims

class PassItem : public Component {
 public:
  static constexpr Color ACTIVE_COLOR = Color(1.f, 0.7529412f, 0.f, 1.f);             // 255, 192, 0
  static constexpr Color INACTIVE_COLOR = Color(0.2509804f, 0.2509804f, 0.2509804f, 1.f);  // 64, 64, 64

  struct Reward {
    Button* m_btnReward = nullptr;
    Image* m_imgButton = nullptr;
    Image* m_imgReward = nullptr;
    Text* m_txtReward = nullptr;
    Node* m_objClaimed = nullptr;
    Node* m_objAlarm = nullptr;
    Node* m_objLock = nullptr;
  };

  int m_curIndex = -1;  // the level
  int m_curLevel = -1;  // its stage threshold
  Text* m_txtLevel = nullptr;
  Image* m_imgLevel = nullptr;
  Image* m_imgTopBar = nullptr;  // either may be absent
  Image* m_imgBotBar = nullptr;
  Node* m_objBar = nullptr;  // the row marker; may be absent
  PassPopup* m_passPopup = nullptr;
  Color m_activeColor = ACTIVE_COLOR;
  Color m_inactiveColor = INACTIVE_COLOR;
  std::array<Reward, 3> m_rewards{};

  void SetObject(int index, PassPopup* passPopup);
  void SetLastObject();
  void CheckClaimButton();
  void OnClaimNormal() { OnClaim(0); }
  void OnClaimLow() { OnClaim(1); }
  void OnClaimHigh() { OnClaim(2); }

  bool Reached() const;

  // One row's look: badge, bars, marker, three reward cells; `last` adds the level-20 skins.
  static PassItem* Build(Node& row, bool last);

 private:
  void OnClaim(int track);
  void CheckBars();
};

class PassPopup : public TWPopup {
 public:
  static constexpr int LIST_LEVELS = 19;  // level 20 is the fixed row
  static constexpr float ROW_HEIGHT = 132.f;
  static constexpr float SCROLL_SECONDS = 0.5f;

  ScrollList* m_customPassList = nullptr;
  std::vector<int> m_itemList;  // 1 … 19
  PassItem* m_passLast = nullptr;
  int m_maxLevel = 0;
  Node* m_objBar = nullptr;  // shown while no level is reached
  GetGoldPopup* m_aniGold = nullptr;
  Button* m_btnClaimAll = nullptr;
  Node* m_panel = nullptr;
  Text* m_txtUnlock = nullptr;  // the marker's caption

  void OnClickClaimAll();
  void ScrollTo(bool smooth);
  void UpdateList(int listIndex, Node& row);
  // The row of a level 1 … 20, when built.
  PassItem* Row(int level) const;
  // Flies a grant into the strip.
  void Present(const PassGrant& grant, Node* from);

  static void Template(Node& root);

 protected:
  void OnStart() override;
  void OnShow() override;
  void OnBackButtonPressed() override { Close(); }

 private:
  void Refresh();
  void CheckAllRows();
  bool m_started = false;
};
