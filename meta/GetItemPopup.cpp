/*
 * Shows three item counters and raises them as icons land on them. SetItemUI sets the numbers,
 * CheckItemUI draws them, and GetItem sends each positive count through Fly, which starts one
 * GetItemAni group whose arrival callbacks add to the displayed number and draw it again. The
 * displayed numbers are separate from the stored ones: nothing here writes to GameData. Template
 * wires up the counters, bursts and icon templates that Fly needs.
 */
#include "meta/GetItemPopup.h"

#include <cmath>
#include <string>

#include "data/GameData.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "kit/Screens.h"
#include "kit/SpritePool.h"
#include "kit/UiKit.h"
#include "meta/GetGoldPopup.h"
#include "meta/GetItemAni.h"

namespace {

constexpr float ITEM_SPACING = 190.f;
constexpr Vector2 ROUND_SIZE{150.f, 150.f};
constexpr Vector2 ICON_SIZE{96.f, 96.f};
constexpr Vector2 BADGE_SIZE{88.f, 58.f};

std::string CountText(int count) { return count > 0 ? std::to_string(count) : "-"; }

struct Built {
  Node* icon;
  SkinEffect* par;
  Text* text;
};

// One counter: the round item button look with the icon and a red count badge.
Built BuildCounter(Node& bar, const char* name, const char* sprite, float x) {
  using UiKit::Place;
  Node* slot = UiKit::AddNode(bar, name, Place::Box({0.5f, 0.5f}, ROUND_SIZE, {x, 0.f}));
  UiKit::AttachImage(*slot, "buttons/item_round.svg");

  Node* icon = UiKit::AddPicture(*slot, "Icon", Place::Box({0.5f, 0.5f}, ICON_SIZE, {0.f, 4.f}), sprite)->GetNode();

  SkinEffect* par = nullptr;
  if (Node* burst = SpritePool::Instance().Effect(GetItemPopup::ARRIVAL_EFFECT).Spawn(icon, {}, Color::White(), "Par")) {
    par = burst->GetComponent<SkinEffect>();
    // Hidden until Arrive shows it on the first landing, which also starts it. If the pool spawns
    // nothing, par stays null and Arrive skips the burst.
    burst->SetActive(false);
  }

  Node* badge = UiKit::AddPanel(*slot, "Badge", Place::Box({1.f, 1.f}, BADGE_SIZE, {-14.f, -8.f}),
                                "buttons/count_badge.svg", {.borderScale = BADGE_SIZE.y / 52.f})
                    ->GetNode();
  Text* text = UiKit::AddText(*badge, "Count", Place::Stretch(10.f, 4.f, 10.f, 2.f), "-",
                              {.size = 34.f, .wrap = true, .minSize = 16.f});
  return {icon, par, text};
}

// nearbyint follows the current rounding mode, by default to the nearest whole number with halves
// going to the even one: 23 gives 2, and 25 (2.5) gives 2 as well.
int TenthOf(int count) { return static_cast<int>(std::nearbyint(static_cast<float>(count) * 0.1f)); }

}  // namespace

GetItemPopup& GetItemPopup::SetItemUI(int undo, int hint, int cupAdd) {
  const GameData::UserData user = GameData::Instance().userData();
  // Only the numbers change here; the labels wait for CheckItemUI. A negative argument starts a
  // counter below the store: with 5 stored, −2 shows 3, and a flight of 2 then brings it to 5.
  m_undoCount = user.m_undoItem + undo;
  m_hintCount = user.m_hintItem + hint;
  m_cupAddCount = user.m_cupAddItem + cupAdd;
  return *this;
}

GetItemPopup& GetItemPopup::CheckItemUI() {
  if (m_undoText) m_undoText->m_text = CountText(m_undoCount);
  if (m_hintText) m_hintText->m_text = CountText(m_hintCount);
  if (m_cupAddText) m_cupAddText->m_text = CountText(m_cupAddCount);
  Screens::Current().RefreshItemLabels();
  isInit = false;
  return *this;
}

void GetItemPopup::Fly(int count, const Node::Template& prefab, Node* from, Node* to, SkinEffect* par,
                       int* displayed) {
  // Nothing is counted when there is no flight, since the displayed number rises only in the
  // arrival callbacks below.
  if (count <= 0 || !prefab) return;
  Node* group = Node::Instantiate(prefab, GetNode(), "GetItemAni");
  group->SetPosition(GetGoldPopup::WORLD_ORIGIN);
  auto* ani = group->GetComponent<GetItemAni>();
  if (!ani) {
    group->Destroy();
    return;
  }
  if (from) group->SetPosition(from->Position());
  // Up to ten arrivals carry the whole count: one each, or a tenth each and the rest last.
  const int each = count <= GetItemAni::MAX_ICONS ? 1 : TenthOf(count);
  // The last arrival takes whatever the other nine leave, so the sum is exactly count despite the
  // rounding. For 25, each is 2 and last is 25 − 18 = 7.
  const int last = count <= GetItemAni::MAX_ICONS ? 1 : count - 9 * each;
  ani->SetTarget(
      count, to, par, 1.f,
      [this, displayed, each] {
        *displayed += each;
        CheckItemUI();
      },
      [this, displayed, last] {
        *displayed += last;
        CheckItemUI();
      });
}

void GetItemPopup::GetItem(int undo, int hint, int cupAdd, bool close, Node* undoFrom, Node* hintFrom,
                           Node* cupAddFrom) {
  Fly(undo, m_undoObj, undoFrom, m_undoTo, m_undoPar, &m_undoCount);
  Fly(hint, m_hintObj, hintFrom, m_hintTo, m_hintPar, &m_hintCount);
  Fly(cupAdd, m_cupAddObj, cupAddFrom, m_cupAddTo, m_cupAddPar, &m_cupAddCount);
  // Ten icons have all landed after 1.95 s, so the counters are complete before the strip closes
  // at 3 s.
  if (close) StartRoutine(After(CLOSE_DELAY, [this] { Close(); }));
}

void GetItemPopup::OnStart() {
  // CheckItemUI clears isInit, so counts that a caller has already set and shown before the start
  // are not overwritten with the stored ones.
  if (isInit) SetItemUI(0, 0, 0).CheckItemUI();
  onClose = [] {
    // The flying icons of every strip, wherever they are.
    for (Tween& tween : Tween::Playing()) {
      // Matches the icon names given by GetItemAni::BuildTemplate. The search covers every playing
      // tween, not just those under this popup, so another strip's flights stop too.
      const std::string target = tween.TargetText();
      if (target != "null" && target.find("Image-") != std::string::npos) tween.Kill();
    }
  };
}

void GetItemPopup::Template(Node& root) {
  root.SetName("GetItemPopup");
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  auto* popup = root.AddComponent<GetItemPopup>();
  popup->m_undoObj = GetItemAni::UndoTemplate;
  popup->m_hintObj = GetItemAni::HintTemplate;
  popup->m_cupAddObj = GetItemAni::CupAddTemplate;

  Node* bar = root.CreateChild("ItemBar");
  // The bar is 3 × 190 = 570 wide with its counters at −190, 0 and 190; each is 150 wide, which
  // leaves gaps of 40.
  bar->SetBox({0.5f, 0.f}, {3 * ITEM_SPACING, ROUND_SIZE.y}, {0.f, 150.f});
  const Built undo = BuildCounter(*bar, "Undo", "icons/undo.svg", -ITEM_SPACING);
  const Built hint = BuildCounter(*bar, "Hint", "icons/hint.svg", 0.f);
  const Built cupAdd = BuildCounter(*bar, "CupAdd", "icons/add_cup.svg", ITEM_SPACING);
  popup->m_undoTo = undo.icon;
  popup->m_undoPar = undo.par;
  popup->m_undoText = undo.text;
  popup->m_hintTo = hint.icon;
  popup->m_hintPar = hint.par;
  popup->m_hintText = hint.text;
  popup->m_cupAddTo = cupAdd.icon;
  popup->m_cupAddPar = cupAdd.par;
  popup->m_cupAddText = cupAdd.text;
}

