#include "core/GameScreen.h"

#include <algorithm>
#include <string>

#include "core/BoardLayout.h"
#include "core/ClearPopup.h"
#include "core/CupTemplate.h"
#include "core/GameManager.h"
#include "core/ScreenMotion.h"
#include "data/GameData.h"
#include "engine/Button.h"
#include "engine/GroupAlpha.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Localization.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "levels/StageLayout.h"
#include "shell/ButtonClickSound.h"
#include "shell/PrefabPool.h"
#include "shell/SpritePool.h"
#include "shell/SpritePoolEffect.h"
#include "shell/TWPopupTerm.h"

namespace {

const Color SHADOW = Color(0.05f, 0.02f, 0.2f, 0.45f);

std::string UiFont(bool bold = true) {
  std::string font = Localization::Current().Get("FONT");
  if (font == "FONT") font = "FontEN";
  return bold ? font + "-Bold" : font;
}

Image* AddImage(Node& node, const char* art, bool taps = false) {
  auto* image = node.AddComponent<Image>(Sprite::Load(art));
  image->m_raycastTarget = taps;
  return image;
}

Node* AddPicture(Node& parent, const std::string& name, const char* art, Vector2 anchor, Vector2 size,
                 Vector2 position = {}) {
  Node* n = parent.CreateChild(name);
  n->SetBox(anchor, size, position);
  AddImage(*n, art)->m_preserveAspect = true;
  return n;
}

Text* AddText(Node& parent, const std::string& name, const std::string& text, float size, Color color,
              bool bold = true) {
  Node* n = parent.CreateChild(name);
  n->SetStretch();
  auto* t = n->AddComponent<Text>(text, size);
  t->m_font = UiFont(bold);
  t->m_color = color;
  t->m_wrap = false;
  t->m_shrinkToFit = true;
  return t;
}

// A label showing a term, which follows a change of language.
Text* AddTerm(Node& parent, const std::string& name, const char* term, float size, Color color, bool bold = true) {
  Text* t = AddText(parent, name, "", size, color, bold);
  t->GetNode()->AddComponent<TWPopupTerm>(term, bold);
  return t;
}

// ---- top: title, gold counter ----

void BuildTop(Node& root, GameManager& gm) {
  Node* bar = root.CreateChild("TopBar");
  bar->SetBox({0.5f, 1.f}, {720.f, 230.f}, {0.f, 0.f}, {0.5f, 1.f});
  AddImage(*bar, "panels/top_bar.svg");

  Node* title = root.CreateChild("Title");
  title->SetBox({0.5f, 1.f}, {330.f, 84.f}, {-20.f, -72.f});
  Text* t = AddText(*title, "Label", "", 54.f, Color::White());
  t->m_outline = 3.f;
  t->m_outlineColor = Color::FromBytes(40, 30, 90, 200);
  t->m_shadowOffset = {0.f, -4.f};
  t->m_shadowColor = SHADOW;
  gm.m_textStage = t;

  Node* gold = root.CreateChild("GoldCounter");
  gold->SetBox({1.f, 1.f}, {150.f, 54.f}, {-90.f, -72.f});
  auto* strip = gold->AddComponent<Image>(Sprite::Load("panels/gold_strip.svg"));
  strip->m_type = ImageType::Sliced;
  strip->m_raycastTarget = false;
  AddPicture(*gold, "Coin", "icons/coin.svg", {0.f, 0.5f}, {70.f, 70.f}, {4.f, 2.f});
  Text* amount = AddText(*gold, "Amount", "0", 30.f, Color::White());
  amount->GetNode()->SetStretch(40.f, 4.f, 14.f, 4.f);
  amount->m_shadowOffset = {0.f, -2.f};
  amount->m_shadowColor = SHADOW;
  gm.m_txtGold = amount;
  gm.m_goldCounter = gold;
}

// ---- the gauge: moves counter, bar, three marks ----

struct Gauge {
  Node* root = nullptr;
  Image* fill = nullptr;
  Node* mark2On = nullptr;
  Node* mark3On = nullptr;
  SkinEffect* burst2 = nullptr;
  SkinEffect* burst3 = nullptr;
};

SkinEffect* AddLostBurst(Node& parent) {
  Node* n = SpritePool::Instance().Effect("StarLost").Spawn(&parent, {}, Color::White(), "LostPar");
  if (!n) return nullptr;
  auto* burst = n->GetComponent<SkinEffect>();
  burst->Stop(true);
  n->SetActive(false);
  return burst;
}

// One mark on the bar at fraction `at` of its length: the empty slot, the lit picture over it, the
// burst played when it goes out.
Node* AddMark(Node& bar, const std::string& name, float at, const char* offArt, const char* onArt,
              SkinEffect** burst) {
  Node* slot = bar.CreateChild(name);
  slot->SetBox({at, 0.5f}, {64.f, 64.f}, {0.f, 2.f});
  AddImage(*slot, offArt)->m_preserveAspect = true;
  Node* on = slot->CreateChild("On");
  on->SetStretch();
  AddImage(*on, onArt)->m_preserveAspect = true;
  if (burst) *burst = AddLostBurst(*slot);
  return on;
}

Gauge BuildGauge(Node& parent, const std::string& name, const char* fillArt, const char* offArt,
                 const std::array<const char*, 3>& onArt) {
  Gauge g;
  g.root = parent.CreateChild(name);
  g.root->SetStretch();

  Node* bar = g.root->CreateChild("Bar");
  bar->SetBox({0.5f, 0.5f}, {430.f, 40.f}, {62.f, 0.f});
  auto* back = bar->AddComponent<Image>(Sprite::Load("panels/gauge_bg.svg"));
  back->m_type = ImageType::Sliced;
  back->m_raycastTarget = false;
  Node* fillNode = bar->CreateChild("Fill");
  fillNode->SetStretch(4.f, 4.f, 4.f, 4.f);
  g.fill = AddImage(*fillNode, fillArt);
  g.fill->m_type = ImageType::Filled;
  g.fill->m_fillMethod = FillMethod::Horizontal;
  g.fill->m_fillAmount = 1.f;

  AddMark(*bar, "Mark1", 0.04f, offArt, onArt[0], nullptr);
  g.mark2On = AddMark(*bar, "Mark2", 0.25f, offArt, onArt[1], &g.burst2);
  g.mark3On = AddMark(*bar, "Mark3", 0.5f, offArt, onArt[2], &g.burst3);
  return g;
}

void BuildScore(Node& root, GameManager& gm) {
  Node* score = root.CreateChild("Score");
  score->SetBox({0.5f, 1.f}, {660.f, 96.f}, {0.f, -176.f});

  Node* moves = score->CreateChild("MovesBox");
  moves->SetBox({0.f, 0.5f}, {136.f, 92.f}, {68.f, 0.f});
  auto* box = moves->AddComponent<Image>(Sprite::Load("panels/dark.svg"));
  box->m_type = ImageType::Sliced;
  box->m_borderScale = 0.6f;
  box->m_raycastTarget = false;
  Text* caption = AddTerm(*moves, "Caption", "Ui_Moves", 20.f,
                          Color(1.f, 1.f, 1.f, 0.8f), false);
  caption->GetNode()->SetStretch(8.f, 56.f, 8.f, 8.f);
  Node* count = moves->CreateChild("Count");
  count->SetBox({0.5f, 0.f}, {120.f, 56.f}, {0.f, 34.f});
  auto* number = count->AddComponent<Text>("0", 44.f);
  number->m_font = UiFont();
  number->m_color = Color::FromBytes(255, 228, 92);
  number->m_shadowOffset = {0.f, -3.f};
  number->m_shadowColor = SHADOW;
  number->m_wrap = false;
  gm.m_txtMoves = number;

  const Gauge stars = BuildGauge(*score, "StarGauge", "panels/gauge_fill.svg", "icons/star_off.svg",
                                 {"icons/star_on.svg", "icons/star_on.svg", "icons/star_on.svg"});
  gm.m_scoreStar = stars.root;
  gm.m_imgStarGauge = stars.fill;
  gm.m_imgStar2On = stars.mark2On;
  gm.m_imgStar3On = stars.mark3On;
  gm.m_imgStar2Par = stars.burst2;
  gm.m_imgStar3Par = stars.burst3;

  const Gauge trophies = BuildGauge(*score, "TrophyGauge", "panels/gauge_fill_purple.svg", "icons/star_off.svg",
                                    {"icons/trophy_bronze.svg", "icons/trophy_silver.svg", "icons/trophy_gold.svg"});
  trophies.root->SetActive(false);
  gm.m_scoreTrophy = trophies.root;
  gm.m_imgTrophyGauge = trophies.fill;
  gm.m_imgTrophy2On = trophies.mark2On;
  gm.m_imgTrophy3On = trophies.mark3On;
  gm.m_imgTrophy2Par = trophies.burst2;
  gm.m_imgTrophy3Par = trophies.burst3;
}

// ---- the board ----

void BuildBoard(Node& root, GameManager& gm) {
  Node* board = root.CreateChild("Board");
  board->SetBox({0.5f, 0.5f}, DESIGN_CANVAS_SIZE);
  gm.m_board = board;

  Node* store = board->CreateChild("CupStore");
  store->SetBox({0.5f, 0.5f}, {BOARD_CUP_WIDTH, BOARD_CUP_HEIGHT});
  gm.m_cupStore = store;

  for (int r = 0; r < 2; ++r) {
    Node* row = board->CreateChild(r == 0 ? "Row0" : "Row1");
    row->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
    row->SetSizeDelta({0.f, BOARD_CUP_HEIGHT});
    auto* layout = row->AddComponent<LayoutGroup>();
    layout->m_align = LayoutGroup::Align::Center;
    layout->m_spacing = BOARD_MIN_SPACING;
    row->SetActive(false);
    gm.m_Layout[static_cast<size_t>(r)] = row;
  }

  Node* flight = board->CreateChild("Flight");
  flight->SetStretch();
  gm.m_clickedParent = flight;

  const GameData::UserData user = GameData::Instance().userData();
  const CupLook look = CupTemplate::LookOf(user.m_CurCup, user.m_CurPlug);
  for (int k = 0; k < MAX_CUPS; ++k) {
    CupScript* cup = CupTemplate::Build(store, "Cup" + std::to_string(k), look);
    cup->m_host = &gm;
    cup->m_clickedParent = flight;
    cup->SetClickListener([&gm](CupScript* tapped) { gm.OnCupClicked(tapped); });
    cup->m_cupRect->SetActive(false);
    gm.m_Cups.push_back(cup);
  }
}

// ---- the item buttons ----

struct ItemButton {
  Button* button = nullptr;
  Text* count = nullptr;
  Node* ads = nullptr;
  Node* node = nullptr;
};

ItemButton BuildItem(Node& bar, const std::string& name, float x, const char* icon, const char* term,
                     bool counted) {
  ItemButton item;
  Node* n = bar.CreateChild(name);
  n->SetBox({0.5f, 0.5f}, {150.f, 150.f}, {x, 18.f});
  auto* back = n->AddComponent<Image>(Sprite::Load("buttons/item_round.svg"));
  back->m_preserveAspect = true;
  item.button = n->AddComponent<Button>();
  item.button->m_pressedScale = 0.93f;
  n->AddComponent<ButtonClickSound>();
  AddPicture(*n, "Icon", icon, {0.5f, 0.5f}, {92.f, 92.f}, {0.f, 6.f});

  Node* caption = n->CreateChild("Caption");
  caption->SetBox({0.5f, 0.f}, {170.f, 40.f}, {0.f, -14.f});
  Text* label = AddTerm(*caption, "Label", term, 26.f, Color::White());
  label->m_outline = 2.f;
  label->m_outlineColor = Color::FromBytes(30, 24, 70, 220);

  if (counted) {
    Node* badge = n->CreateChild("CountBadge");
    badge->SetBox({1.f, 1.f}, {66.f, 48.f}, {-20.f, -20.f});
    auto* pill = badge->AddComponent<Image>(Sprite::Load("buttons/count_badge.svg"));
    pill->m_type = ImageType::Sliced;
    pill->m_raycastTarget = false;
    item.count = AddText(*badge, "Count", "0", 28.f, Color::White());
    item.count->GetNode()->SetStretch(6.f, 4.f, 6.f, 4.f);

    item.ads = AddPicture(*n, "AdBadge", "icons/ad_badge.svg", {1.f, 1.f}, {64.f, 64.f}, {-22.f, -22.f});
    item.ads->SetActive(false);
  }
  item.node = n;
  return item;
}

// A white-gloved hand pointing at a button (centre given from the bottom middle of the canvas),
// bobbing towards it. The hand lies below its fingertip and to the right, or mirrored to the left
// where the right would leave the canvas; the fingertip is raised as far as it must be for the
// whole hand to stay on the canvas at either end of the bob.
Node* BuildHand(Node& parent, const std::string& name, Vector2 buttonCentre) {
  constexpr Vector2 SIZE{120.f, 120.f};
  constexpr Vector2 TIP{22.f / 128.f, 14.f / 128.f};  // the fingertip in the picture, from its upper left
  constexpr Vector2 REACH{26.f, -30.f};               // the fingertip from the button's centre
  constexpr Vector2 BOB{14.f, -14.f};                 // away from the button and back
  constexpr float MARGIN = 4.f;
  const bool mirrored =
      buttonCentre.x + REACH.x + (1.f - TIP.x) * SIZE.x + BOB.x > DESIGN_CANVAS_SIZE.x / 2.f - MARGIN;
  const float side = mirrored ? -1.f : 1.f;
  Vector2 tip = buttonCentre + Vector2{side * REACH.x, REACH.y};
  tip.y = std::max(tip.y, MARGIN + (1.f - TIP.y) * SIZE.y - BOB.y);

  Node* hand = parent.CreateChild(name);
  // The fingertip is the pivot, so mirroring turns the hand about it.
  hand->SetBox({0.5f, 0.f}, SIZE, tip, {TIP.x, 1.f - TIP.y});
  if (mirrored) hand->SetScale({-1.f, 1.f});
  AddImage(*hand, "icons/hand.svg");
  auto* motion = hand->AddComponent<ScreenMotion>();
  motion->m_bob = {side * BOB.x, BOB.y};
  motion->m_period = 0.9f;
  hand->SetActive(false);
  return hand;
}

void BuildItems(Node& root, GameManager& gm) {
  Node* bar = root.CreateChild("ItemBar");
  bar->SetBox({0.5f, 0.f}, {720.f, 220.f}, {0.f, 0.f}, {0.5f, 0.f});

  constexpr float STEP = 168.f;
  const ItemButton undo = BuildItem(*bar, "UndoButton", -1.5f * STEP, "icons/undo.svg", "Ui_Undo", true);
  const ItemButton add = BuildItem(*bar, "AddCupButton", -0.5f * STEP, "icons/add_cup.svg", "Ui_Add_Cup", true);
  const ItemButton hintItem = BuildItem(*bar, "HintButton", 0.5f * STEP, "icons/hint.svg", "Ui_Hint", true);
  const ItemButton restart = BuildItem(*bar, "RestartButton", 1.5f * STEP, "icons/restart.svg", "Ui_Restart", false);

  undo.button->AddListener([&gm] { gm.OnUndoClick(); });
  add.button->AddListener([&gm] { gm.OnCupAddClick(); });
  hintItem.button->AddListener([&gm] { gm.OnHintClick(); });
  restart.button->AddListener([&gm] { gm.OnRestartClick(); });

  gm.m_undoBtn = undo.button;
  gm.m_cupAddBtn = add.button;
  gm.m_hintBtn = hintItem.button;
  gm.m_restartBtn = restart.button;
  gm.m_undoText = undo.count;
  gm.m_cupAddText = add.count;
  gm.m_hintText = hintItem.count;
  gm.m_undoAds = undo.ads;
  gm.m_cupAddAds = add.ads;
  gm.m_hintAds = hintItem.ads;

  const float buttonY = 110.f + 18.f;
  gm.m_hintHand = BuildHand(root, "HintHand", {0.5f * STEP, buttonY});
  gm.m_replayHand = BuildHand(root, "RestartHand", {1.5f * STEP, buttonY});
}

// ---- the hint search overlay ----

void BuildHintOverlay(Node& root, GameManager& gm) {
  Node* overlay = root.CreateChild("HintSearch");
  overlay->SetStretch();
  auto* group = overlay->AddComponent<GroupAlpha>();
  overlay->AddComponent<Image>(Color(0.02f, 0.02f, 0.08f, 0.55f));  // takes the taps on the board

  Node* panel = overlay->CreateChild("Panel");
  panel->SetBox({0.5f, 0.5f}, {440.f, 330.f}, {0.f, 40.f});
  auto* back = panel->AddComponent<Image>(Sprite::Load("panels/dark.svg"));
  back->m_type = ImageType::Sliced;

  Node* spinner = panel->CreateChild("Spinner");
  spinner->SetBox({0.5f, 1.f}, {96.f, 96.f}, {0.f, -80.f});
  AddImage(*spinner, "board/spinner.svg");
  spinner->AddComponent<ScreenMotion>()->m_spin = -240.f;

  Node* title = panel->CreateChild("Searching");
  title->SetBox({0.5f, 1.f}, {400.f, 50.f}, {0.f, -160.f});
  AddTerm(*title, "Label", "Ui_Hint_Searching", 32.f, Color::White());

  Node* steps = panel->CreateChild("Steps");
  steps->SetBox({0.5f, 1.f}, {400.f, 40.f}, {0.f, -206.f});
  gm.m_hintLoop = AddText(*steps, "Label", "0", 26.f, Color(1.f, 1.f, 1.f, 0.7f), false);

  Node* cancel = panel->CreateChild("CancelButton");
  cancel->SetBox({0.5f, 0.f}, {220.f, 84.f}, {0.f, 30.f});
  auto* pill = cancel->AddComponent<Image>(Sprite::Load("buttons/ButtonRed.svg"));
  pill->m_type = ImageType::Sliced;
  auto* button = cancel->AddComponent<Button>();
  button->m_pressedScale = 0.95f;
  cancel->AddComponent<ButtonClickSound>();
  button->AddListener([&gm] { gm.OnHintCancel(); });
  Text* label = AddTerm(*cancel, "Label", "Ui_Cancel", 32.f, Color::White());
  label->GetNode()->SetStretch(16.f, 8.f, 16.f, 8.f);
  label->m_shadowOffset = {0.f, -3.f};
  label->m_shadowColor = SHADOW;

  overlay->SetActive(false);
  gm.m_hintBG = group;
}

}  // namespace

GameManager* BuildGameScreen(Node& parent) {
  GameManager* manager = nullptr;
  Node::Instantiate(
      [&manager](Node& root) {
        root.SetStretch();
        PrefabPool::Instance().popupClear = ClearPopup::Template;
        auto& gm = *root.AddComponent<GameManager>();
        manager = &gm;

        Node* bg = root.CreateChild("Background");
        bg->SetStretch();
        gm.m_imageBG = AddImage(*bg, "backgrounds/bg0.svg");
        Node* ambient = root.CreateChild("BGEffect");
        ambient->SetStretch();
        gm.m_objBGParticle = ambient;
        Node* black = root.CreateChild("Darkening");
        black->SetStretch();
        gm.m_imageBlack = black->AddComponent<Image>(Color(0.f, 0.f, 0.f, 0.f));
        gm.m_imageBlack->m_raycastTarget = false;

        BuildTop(root, gm);
        BuildScore(root, gm);
        BuildBoard(root, gm);
        BuildItems(root, gm);
        BuildHintOverlay(root, gm);

        Node* popups = root.CreateChild("Popups");
        popups->SetStretch();
        gm.m_popupParent = popups;
      },
      &parent, "GameScreen");
  return manager;
}
