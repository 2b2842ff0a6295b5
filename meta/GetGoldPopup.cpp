/*
 * Plays the arrival of gold and items at a coin counter: groups of flying icons are spawned as
 * children of the popup, and their callbacks raise the displayed numbers. The displayed gold,
 * m_goldCount, is kept apart from the stored amount: SetItemUI derives it from the stored one, the
 * callbacks step it up, and CheckItemUI writes it to the label. Template and Embed both build
 * their parts through BuildStrip. Spawned groups are remembered as weak handles, so closing or
 * disabling can stop those still in flight.
 */
#include "meta/GetGoldPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/GameData.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "kit/SFXManager.h"
#include "kit/Screens.h"
#include "kit/SpritePool.h"
#include "kit/UiKit.h"
#include "meta/GetItemAni.h"

namespace {

constexpr Vector2 CAPSULE_SIZE{300.f, 76.f};
constexpr Vector2 COIN_SIZE{96.f, 96.f};
constexpr float STRIP_TOP = -96.f;  // the capsule's middle, below the top of its parent
constexpr Color ADD_OUTLINE = Color(0.42f, 0.22f, 0.02f, 1.f);
constexpr Color AMOUNT_SHADOW = Color(0.25f, 0.12f, 0.f, 0.5f);

// gold × 0.1 in single precision, to the nearest whole number with ties to even (15 → 2, 25 → 2).
int TenthOf(int gold) { return static_cast<int>(std::nearbyint(static_cast<float>(gold) * 0.1f)); }

// Displayed counts stop at the int32 limits instead of wrapping.
int Add(int a, int64_t b) {
  // Widened before adding, so INT_MAX + 1 is held exactly and then clamped back to INT_MAX.
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Sets the number only; the label follows with CheckItemUI. With 500 stored after a grant of 100,
// SetItemUI(-100) gives 400 and the arrivals bring it back to 500.
GetGoldPopup& GetGoldPopup::SetItemUI(int gold) {
  m_goldCount = Add(GameData::Instance().userData().m_Gold, gold);
  return *this;
}

GetGoldPopup& GetGoldPopup::CheckItemUI() {
  if (m_goldText) m_goldText->m_text = m_goldCount > 0 ? std::to_string(m_goldCount) : "0";
  Screens::Current().RefreshItemLabels();
  // Keeps OnStart from replacing a count that was rewound before the popup started.
  isInit = false;
  return *this;
}

GetItemAni* GetGoldPopup::Spawn(const Node::Template& prefab, Node* from) {
  if (!prefab) return nullptr;
  Node* group = Node::Instantiate(prefab, GetNode(), "GetItemAni");
  group->SetPosition(WORLD_ORIGIN);
  auto* ani = group->GetComponent<GetItemAni>();
  // A prefab without the component could never be steered or stopped through m_anis, so its group
  // is removed at once.
  if (!ani) {
    group->Destroy();
    return nullptr;
  }
  m_anis.push_back(ani);
  if (from) group->SetPosition(from->Position());
  return ani;
}

void GetGoldPopup::SetAddLabel() {
  if (m_addText) m_addText->m_text = "+" + std::to_string(m_addCount);
}

void GetGoldPopup::ResetAddLabel() {
  m_addCount = 0;
  if (!m_addText) return;
  // The fade goes first, or it could still write its own colour over the one restored below.
  m_addText->GetNode()->KillTweens();
  m_addText->GetNode()->SetActive(false);
  m_addText->m_text = "+0";
  m_addText->m_color = ADD_TEXT_COLOR;
}

void GetGoldPopup::GetGold(int gold, bool close, Node* from) {
  if (gold == 0) return;
  if (gold > 0) {
    if (GetItemAni* ani = Spawn(m_goldObj, from)) {
      const int r = TenthOf(gold);
      // The last step takes whatever the rounding left, so nine steps of r and this one add up to
      // exactly `gold`: 25 gives nine times 2, then 7; 4 gives nine times 0, then 4.
      const int64_t last = static_cast<int64_t>(gold) - 9 * static_cast<int64_t>(r);
      // m_addCount is not cleared when a grant begins, so grants that overlap run on in one "+n"
      // until a fade completes.
      auto checkUi = [this, r] {
        m_goldCount = Add(m_goldCount, r);
        m_addCount = Add(m_addCount, r);
        if (m_addText) {
          if (!m_addText->GetNode()->ActiveSelf()) m_addText->GetNode()->SetActive(true);
          SetAddLabel();
          m_addText->GetNode()->KillTweens();  // a fade still pending from an earlier grant
          m_addText->m_color = ADD_TEXT_COLOR;
        }
        CheckItemUI();
      };
      auto setItem = [this, last] {
        m_goldCount = Add(m_goldCount, last);
        m_addCount = Add(m_addCount, last);
        if (m_addText) {
          SetAddLabel();
          m_addText->m_color = ADD_TEXT_COLOR;
          // The total stays readable for half a second, then fades for another half; only the end
          // of the fade hides the label and returns the count to 0 for the next grant.
          m_addText->TweenColor(ADD_TEXT_COLOR.WithAlpha(0.f), 0.5f).SetDelay(0.5f).OnComplete([this] {
            m_addText->GetNode()->SetActive(false);
            m_addCount = 0;
            m_addText->m_text = "+0";
            m_addText->m_color = ADD_TEXT_COLOR;
          });
        }
        CheckItemUI();
      };
      ani->SetTarget(10, m_goldTo, m_goldPar, -1.f, checkUi, setItem);
    }
    // Outside the spawn check: the sound plays, and a requested close is still scheduled, even
    // when no group could be made.
    SFXManager::Instance().PlayEffect("Purchase", 0.f);
  }
  if (close) CloseLater();
}

void GetGoldPopup::GetItem(int undo, int hint, int cupAdd, bool close, Node* undoFrom, Node* hintFrom,
                           Node* cupAddFrom) {
  // With nothing granted, even `close` is ignored.
  if (undo == 0 && hint == 0 && cupAdd == 0) return;
  struct Kind {
    int count;
    const Node::Template& prefab;
    Node* from;
  };
  for (const Kind& kind : {Kind{undo, m_undoObj, undoFrom}, Kind{hint, m_hintObj, hintFrom},
                           Kind{cupAdd, m_cupAddObj, cupAddFrom}}) {
    // Each kind flies as its own group: 2 undo, 0 hint and 1 cupAdd spawn two groups, of 2 and of
    // 1, with a single sound for both.
    if (kind.count <= 0) continue;
    // The item counts were credited already: each arrival only has the labels read them again.
    if (GetItemAni* ani = Spawn(kind.prefab, kind.from))
      ani->SetTarget(kind.count, m_goldTo, m_goldPar, -1.f, [this] { CheckItemUI(); }, [this] { CheckItemUI(); });
  }
  SFXManager::Instance().PlayEffect("Purchase", 0.f);
  if (close) CloseLater();
}

void GetGoldPopup::CloseLater() {
  StartRoutine(After(CLOSE_DELAY, [this] { Close(); }));
}

void GetGoldPopup::OnStart() {
  if (isInit) SetItemUI(0).CheckItemUI();
  // Stops the flights as the popup closes, so no late arrival changes the labels; the groups'
  // nodes are left for OnDisable to destroy.
  onClose = [this] {
    for (const auto& handle : m_anis)
      if (GetItemAni* ani = handle.Get()) ani->KillAni();
    ResetAddLabel();
    if (m_goldPar) m_goldPar->GetNode()->SetActive(false);
  };
}

// Also covers a strip that is hidden without being closed. Handles stay in the list afterwards,
// which is harmless because those of destroyed nodes read as empty.
void GetGoldPopup::OnDisable() {
  for (const auto& handle : m_anis) {
    if (GetItemAni* ani = handle.Get()) {  // empty once its node is destroyed
      ani->KillAni();
      ani->GetNode()->Destroy();
    }
  }
  ResetAddLabel();
  if (m_goldPar) m_goldPar->GetNode()->SetActive(false);
}

void GetGoldPopup::StandInFor(const Node& counter) {
  if (!m_strip) return;
  const Rect box = counter.WorldBounds();
  // A zero height would make the scale 0 and the width below a division by it; the strip then
  // keeps its template place.
  if (box.w <= 0.f || box.h <= 0.f) return;
  // Scaled to the counter's height and stretched to its width in the capsule's own units, so the
  // coin and the count keep their places in it.
  const float scale = box.h / CAPSULE_SIZE.y;
  // A counter of 240 × 57 gives scale 57 / 76 = 0.75 and width 240 / 0.75 = 320, which shows as
  // 240 once scaled.
  m_strip->SetSizeDelta({box.w / scale, CAPSULE_SIZE.y});
  m_strip->SetScale(scale);
  // The position is that of the pivot, so the pivot's share of the box is added to its corner.
  m_strip->SetPosition({box.x + box.w * (m_strip->Pivot().x), box.y + box.h * (m_strip->Pivot().y)});
  if (m_addText) {
    Node* label = m_addText->GetNode();
    label->SetBox({0.5f, 0.f}, {200.f, 64.f}, {0.f, 4.f}, {0.5f, 1.f});
    m_addText->m_alignment = TextAlign::MiddleCenter;
  }
}

// --- templates -----------------------------------------------------------------------------------

void GetGoldPopup::BuildStrip(Node& root, GetGoldPopup& popup) {
  popup.m_goldObj = GetItemAni::GoldTemplate;
  popup.m_undoObj = GetItemAni::UndoTemplate;
  popup.m_hintObj = GetItemAni::HintTemplate;
  popup.m_cupAddObj = GetItemAni::CupAddTemplate;

  using UiKit::Place;
  Node* strip = UiKit::AddPanel(root, "GoldStrip", Place::Box({0.5f, 1.f}, CAPSULE_SIZE, {0.f, STRIP_TOP}),
                                "panels/gold_strip.svg", {.borderScale = CAPSULE_SIZE.y / 72.f, .takesTaps = true})
                    ->GetNode();
  popup.m_strip = strip;

  popup.m_goldText = UiKit::AddText(
      *strip, "Gold", Place::Stretch(COIN_SIZE.x * 0.55f, 6.f, 26.f, 4.f), "0",
      {.size = 42.f, .wrap = true, .minSize = 22.f, .shadow = UiKit::SHADOW_DROP, .shadowColor = AMOUNT_SHADOW});

  Node* coin =
      UiKit::AddPicture(*strip, "Coin", Place::Box({0.f, 0.5f}, COIN_SIZE, {12.f, 2.f}), "icons/coin.svg")->GetNode();
  popup.m_goldTo = coin;

  // The burst is optional: without it m_goldPar stays null, which the close and disable paths
  // check for.
  if (Node* burst = SpritePool::Instance().Effect(ARRIVAL_EFFECT).Spawn(coin, {}, Color::White(), "GoldPar")) {
    popup.m_goldPar = burst->GetComponent<SkinEffect>();
    burst->SetActive(false);
  }

  popup.m_addText =
      UiKit::AddText(*strip, "AddText", Place::Box({1.f, 0.5f}, {200.f, 64.f}, {14.f, 0.f}, {0.f, 0.5f}), "+0",
                     {.size = 44.f,
                      .color = ADD_TEXT_COLOR,
                      .alignment = TextAlign::MiddleLeft,
                      .wrap = true,
                      .shrinkToFit = false,
                      .outline = 3.f,
                      .outlineColor = ADD_OUTLINE});
  popup.m_addText->GetNode()->SetActive(false);
}

void GetGoldPopup::Template(Node& root) {
  root.SetName("GetGoldPopup");
  root.SetStretch();
  root.AddComponent<GroupAlpha>();
  auto* popup = root.AddComponent<GetGoldPopup>();
  BuildStrip(root, *popup);
}

// Unlike Template, adds no GroupAlpha and sets dontAddList; the strip itself is the same.
GetGoldPopup* GetGoldPopup::Embed(Node& parent) {
  GetGoldPopup* popup = nullptr;
  Node::Instantiate(
      [&popup](Node& root) {
        root.SetStretch();
        popup = root.AddComponent<GetGoldPopup>();
        popup->dontAddList = true;
        BuildStrip(root, *popup);
      },
      &parent, "GetGoldPopup");
  return popup;
}

