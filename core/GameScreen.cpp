/*
 * Builds the whole node tree of the game screen in code and hands its parts to the GameManager
 * that runs it. BuildGameScreen adds the manager to the root first, then passes it by reference to
 * one builder per area: top, score, board, items and hint overlay. Each builder stores pointers to
 * what it made in the manager's public members and connects its buttons to listeners that call
 * back into the manager or open a popup. Parts that depend on the state of play, such as dots, the
 * trophy gauge, the hands and the overlay, start inactive. The listeners hold a reference to the
 * manager, which sits on the root of the same tree as the buttons.
 */
#include "core/GameScreen.h"

#include <algorithm>
#include <string>

#include "core/BoardLayout.h"
#include "core/CupTemplate.h"
#include "core/GameManager.h"
#include "core/ScreenMotion.h"
#include "data/GameData.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/PrefabPool.h"
#include "kit/SpritePool.h"
#include "kit/SpritePoolEffect.h"
#include "kit/UiKit.h"
#include "levels/StageLayout.h"

namespace {

using UiKit::Place;

constexpr Color TITLE_OUTLINE = Color::FromBytes(40, 30, 90, 200);
constexpr Color CAPTION_OUTLINE = Color::FromBytes(30, 24, 70, 220);
constexpr Color MOVES_YELLOW = Color::FromBytes(255, 228, 92);

// ---- top: title, gold counter ----

void BuildTop(Node& root, GameManager& gm) {
  // The last argument is the pivot. With the pivot at the top middle and a zero offset, the bar
  // hangs from the upper edge. The boxes below that give no pivot are placed by their centre, so
  // an offset of -72 is the height of the centre line shared by the title, the gold strip and the
  // corner button.
  Node* bar = UiKit::AddNode(root, "TopBar", Place::Box({0.5f, 1.f}, {720.f, 230.f}, {0.f, 0.f}, {0.5f, 1.f}));
  UiKit::AttachImage(*bar, "panels/top_bar.svg");

  Node* title = root.CreateChild("Title");
  title->SetBox({0.5f, 1.f}, {330.f, 84.f}, {-20.f, -72.f});
  gm.m_textStage = UiKit::AddText(*title, "Label", Place::Stretch(), "",
                                  {.size = 54.f, .outline = 3.f, .outlineColor = TITLE_OUTLINE, .shadow = {0.f, -4.f}});

  Node* gold = UiKit::AddNode(root, "GoldCounter", Place::Box({1.f, 1.f}, {150.f, 54.f}, {-90.f, -72.f}));
  UiKit::AttachImage(*gold, "panels/gold_strip.svg", {.type = ImageType::Sliced});
  UiKit::AddPicture(*gold, "Coin", Place::Box({0.f, 0.5f}, {70.f, 70.f}, {4.f, 2.f}), "icons/coin.svg");
  gm.m_txtGold =
      UiKit::AddText(*gold, "Amount", Place::Stretch(40.f, 4.f, 14.f, 4.f), "0", {.size = 30.f, .shadow = {0.f, -2.f}});
  // The strip's node is kept as well as its text, because the manager needs the counter as a whole
  // and not just the amount.
  gm.m_goldCounter = gold;

  Button* menu = UiKit::AddIconButton(root, "MenuButton", Place::Box({0.f, 1.f}, {92.f, 92.f}, {62.f, -410.f}),
                                      "buttons/item_round.svg", {.pressedScale = 0.92f}, [&gm] { gm.OnClickMenu(); });
  UiKit::AddPicture(*menu->GetNode(), "Icon", Place::Box({0.5f, 0.5f}, {58.f, 58.f}, {0.f, 4.f}), "icons/gear.svg");

  // The stage select (numbered stages) and, in its place during a challenge, the leave button.
  const Place corner = Place::Box({0.f, 1.f}, {108.f, 108.f}, {78.f, -72.f});
  Button* stage = UiKit::AddIconButton(root, "StageButton", corner, "icons/stage_select.svg", {},
                                       [&gm] { gm.OnClickStage(); });
  gm.m_btnStage = stage->GetNode();
  gm.m_stageAlarm =
      UiKit::AddPicture(*gm.m_btnStage, "Alarm", Place::Box({1.f, 1.f}, {34.f, 34.f}, {-12.f, -12.f}), "icons/dot.svg")
          ->GetNode();
  gm.m_stageAlarm->SetActive(false);
  // Takes the very same box as the stage button, so the two must not be active together. The
  // screen starts with the stage button showing and this one hidden.
  Button* back = UiKit::AddIconButton(root, "LeaveButton", corner, "icons/back.svg", {}, [&gm] { gm.OnClickBack(); });
  gm.m_btnBack = back->GetNode();
  gm.m_btnBack->SetActive(false);
  // The day's screens: missions with the login bonus, and the mailbox, each with its red dot, in a
  // column at the right edge between the gauge and the board.
  struct DayButton {
    const char* name;
    const char* icon;
    const char* term;
    // The buttons are 92 high and their centres 110 apart, which leaves a gap of 18. The caption
    // reaches 16 below its button (centre 2 below the edge, half height 14), so 2 units remain
    // before the next button. A taller caption or a smaller step would make them overlap.
    float y;
    PopupId popup;
    // The address of the manager's member, not its value: the member is still null here, and the
    // loop fills it through this pointer once the dot exists.
    Node** alarm;
  };
  const DayButton buttons[] = {
      {"MissionButton", "icons/missions.svg", "Ui_Mission", -300.f, PopupId::Mission, &gm.m_missionAlarm},
      {"MailButton", "icons/mail.svg", "Ui_Mail", -410.f, PopupId::Mail, &gm.m_mailAlarm},
  };
  for (const DayButton& b : buttons) {
    // The listener copies the popup id, because b and the array end with this function while the
    // button lives on. The popup parent is read through gm at the tap; it is still null now, since
    // the Popups node is made after BuildTop has returned.
    Button* button = UiKit::AddIconButton(root, b.name, Place::Box({1.f, 1.f}, {92.f, 92.f}, {-62.f, b.y}),
                                          "buttons/item_round.svg", {.pressedScale = 0.92f},
                                          [&gm, popup = b.popup] { PrefabPool::Instance().Open(popup, gm.m_popupParent); });
    Node* n = button->GetNode();
    UiKit::AddPicture(*n, "Icon", Place::Box({0.5f, 0.5f}, {60.f, 60.f}, {0.f, 4.f}), b.icon);
    // Wider than the button: the longest caption stays at a readable size.
    Node* caption = UiKit::AddNode(*n, "Caption", Place::Box({0.5f, 0.f}, {122.f, 28.f}, {0.f, -2.f}));
    UiKit::AddTerm(*caption, "Label", Place::Stretch(), b.term,
                   {.size = 20.f, .outline = 2.f, .outlineColor = CAPTION_OUTLINE});
    Node* dot = UiKit::AddPicture(*n, "Alarm", Place::Box({1.f, 1.f}, {30.f, 30.f}, {-10.f, -10.f}), "icons/dot.svg")
                    ->GetNode();
    dot->SetActive(false);
    *b.alarm = dot;
  }
  // The pass, at the left edge under the moves counter, with its dot while a reached level has a
  // reward to claim.
  auto openPass = [&gm] {
    // The parent is looked up at the tap for the same reason as in the day buttons: a copy taken
    // while the top is being built would be null for good.
    if (gm.m_popupParent) PrefabPool::Instance().Open(PopupId::Pass, gm.m_popupParent);
  };
  Button* pass = UiKit::AddIconButton(root, "PassButton", Place::Box({0.f, 1.f}, {96.f, 96.f}, {62.f, -300.f}),
                                      "icons/pass.svg", {}, openPass);
  gm.m_passAlarm = UiKit::AddPicture(*pass->GetNode(), "Alarm", Place::Box({1.f, 1.f}, {34.f, 34.f}, {-10.f, -10.f}),
                                     "icons/dot.svg")->GetNode();
  gm.m_passAlarm->SetActive(false);

  // The shop under the gold, with its dot while a free coin waits.
  auto openShop = [&gm] {
    if (gm.m_popupParent) PrefabPool::Instance().Open(PopupId::Shop, gm.m_popupParent);
  };
  Button* shop = UiKit::AddIconButton(root, "ShopButton", Place::Box({1.f, 1.f}, {80.f, 80.f}, {-46.f, -176.f}),
                                      "icons/shop.svg", {}, openShop);
  gm.m_coinAlarm = UiKit::AddPicture(*shop->GetNode(), "Alarm", Place::Box({1.f, 1.f}, {30.f, 30.f}, {-6.f, -6.f}),
                                     "icons/dot.svg")->GetNode();
  gm.m_coinAlarm->SetActive(false);
}

// ---- the gauge: moves counter, bar, three marks ----

struct Gauge {
  // Stretched over the score box and holding everything of one gauge, so switching this node alone
  // shows or hides the bar with its marks.
  Node* root = nullptr;
  Image* fill = nullptr;
  Node* mark2On = nullptr;
  Node* mark3On = nullptr;
  // Null when no effect could be spawned for the mark. The first mark has no burst at all, so
  // there are fields for the second and third only.
  SkinEffect* burst2 = nullptr;
  SkinEffect* burst3 = nullptr;
};

// Prepares the burst in advance: spawned under its mark, stopped and switched off, so nothing
// plays while the screen is being built. Whoever plays it must activate its node first. Returns
// nullptr when the pool gives no node.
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
  // The lit picture is a child stretched over the slot. Switching only that child turns the mark
  // on or off, and the empty slot stays visible beneath it.
  Node* slot = UiKit::AddPicture(bar, name, Place::Box({at, 0.5f}, {64.f, 64.f}, {0.f, 2.f}), offArt)->GetNode();
  Node* on = UiKit::AddPicture(*slot, "On", Place::Stretch(), onArt)->GetNode();
  if (burst) *burst = AddLostBurst(*slot);
  return on;
}

// Makes the star and the trophy gauge from the same geometry, so they differ only in their art.
// The result is a set of plain pointers; the nodes belong to the tree, and BuildScore copies the
// pointers into the manager.
Gauge BuildGauge(Node& parent, const std::string& name, const char* fillArt, const char* offArt,
                 const std::array<const char*, 3>& onArt) {
  Gauge g;
  g.root = parent.CreateChild(name);
  g.root->SetStretch();

  Node* bar =
      UiKit::AddPanel(*g.root, "Bar", Place::Box({0.5f, 0.5f}, {430.f, 40.f}, {62.f, 0.f}), "panels/gauge_bg.svg")
          ->GetNode();
  Node* fillNode = UiKit::AddNode(*bar, "Fill", Place::Stretch(4.f, 4.f, 4.f, 4.f));
  // A filled image shows the part of its picture given by the fill amount, here from 0 to 1 along
  // the horizontal. The gauge can therefore run down without resizing the node, and it starts
  // full.
  g.fill = UiKit::AttachImage(*fillNode, fillArt, {.type = ImageType::Filled});
  g.fill->m_fillMethod = FillMethod::Horizontal;
  g.fill->m_fillAmount = 1.f;

  // The returned lit picture is dropped, as nothing switches the first mark off: it stays lit. On
  // the bar of 430 the marks sit at 17.2, 107.5 and 215 units from the left. These fractions have
  // to agree with the fill amounts at which the second and third marks go out.
  AddMark(*bar, "Mark1", 0.04f, offArt, onArt[0], nullptr);
  g.mark2On = AddMark(*bar, "Mark2", 0.25f, offArt, onArt[1], &g.burst2);
  g.mark3On = AddMark(*bar, "Mark3", 0.5f, offArt, onArt[2], &g.burst3);
  return g;
}

// Both gauges fill the same box of 660 beside the moves counter. The counter covers 0 to 136 from
// the left. The bar's centre is at 330 + 62 = 392, so it covers 177 to 607, and the first mark, 64
// wide around 194.2, begins at 162.2, clear of the counter.
void BuildScore(Node& root, GameManager& gm) {
  Node* score = root.CreateChild("Score");
  score->SetBox({0.5f, 1.f}, {660.f, 96.f}, {0.f, -176.f});

  Node* moves = UiKit::AddPanel(*score, "MovesBox", Place::Box({0.f, 0.5f}, {136.f, 92.f}, {68.f, 0.f}),
                                "panels/dark.svg", {.borderScale = 0.6f})
                    ->GetNode();
  UiKit::AddTerm(*moves, "Caption", Place::Stretch(4.f, 56.f, 4.f, 8.f), "Ui_Moves",
                 {.size = 20.f, .color = Color(1.f, 1.f, 1.f, 0.8f), .weight = FontWeight::Regular});
  gm.m_txtMoves =
      UiKit::AddText(*moves, "Count", Place::Box({0.5f, 0.f}, {120.f, 56.f}, {0.f, 34.f}), "0",
                     {.size = 44.f, .color = MOVES_YELLOW, .shrinkToFit = false, .shadow = UiKit::SHADOW_DROP});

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
  // The star gauge is the one showing at first; the trophy gauge lies in the same place and must
  // stay hidden until a challenge needs it.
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
  // A fixed design size rather than a stretch, so that the board can be scaled as one piece
  // without its inner layout changing.
  board->SetBox({0.5f, 0.5f}, DESIGN_CANVAS_SIZE);
  gm.m_board = board;

  Node* store = board->CreateChild("CupStore");
  store->SetBox({0.5f, 0.5f}, {BOARD_CUP_WIDTH, BOARD_CUP_HEIGHT});
  gm.m_cupStore = store;

  gm.m_Layout = AddBoardRows(*board);

  // A child of the board, made after the rows, so cups drawn here share the board's scale.
  Node* flight = board->CreateChild("Flight");
  flight->SetStretch();
  gm.m_clickedParent = flight;

  const GameData::UserData user = GameData::Instance().userData();
  // One look is worked out from the stored cup and plug skins and used for every cup, so the board
  // already wears the player's choice before any skin is changed.
  const CupLook look = CupTemplate::LookOf(user.m_CurCup, user.m_CurPlug);
  for (int k = 0; k < MAX_CUPS; ++k) {
    CupScript* cup = CupTemplate::Build(store, "Cup" + std::to_string(k), look);
    cup->m_host = &gm;
    // The index equals the cup's position in m_Cups, because the list starts empty and grows by
    // one cup per turn. Inserting or reordering cups would break that match.
    cup->m_boardIndex = k;
    cup->m_clickedParent = flight;
    cup->SetClickListener([&gm](CupScript* tapped) { gm.OnCupClicked(tapped); });
    // Every cup starts inactive in the store; laying out a stage brings the ones it needs onto the
    // board. All are made here up front, so a layout can use at most MAX_CUPS.
    cup->m_cupRect->SetActive(false);
    gm.m_Cups.push_back(cup);
  }
}

// ---- the item buttons ----

struct ItemButton {
  Button* button = nullptr;
  // Stays null, like the advert badge, for an item that is not counted.
  Text* count = nullptr;
  Node* ads = nullptr;
  Node* node = nullptr;
};

// Builds the button without a listener; BuildItems connects each one afterwards. The x is measured
// from the middle of the bar, and the 18 raises the button above the bar's centre to leave room
// for the caption below.
ItemButton BuildItem(Node& bar, const std::string& name, float x, const char* icon, const char* term,
                     bool counted) {
  ItemButton item;
  item.button = UiKit::AddIconButton(bar, name, Place::Box({0.5f, 0.5f}, {150.f, 150.f}, {x, 18.f}),
                                     "buttons/item_round.svg", {.pressedScale = 0.93f});
  Node* n = item.button->GetNode();
  UiKit::AddPicture(*n, "Icon", Place::Box({0.5f, 0.5f}, {92.f, 92.f}, {0.f, 6.f}), icon);

  Node* caption = n->CreateChild("Caption");
  // Room for two lines at the readable floor (a long caption breaks rather than shrinks away).
  caption->SetBox({0.5f, 0.f}, {170.f, 50.f}, {0.f, -14.f});
  UiKit::AddTerm(*caption, "Label", Place::Stretch(), term,
                 {.size = 26.f, .outline = 2.f, .outlineColor = CAPTION_OUTLINE});

  if (counted) {
    Node* badge = UiKit::AddPanel(*n, "CountBadge", Place::Box({1.f, 1.f}, {66.f, 48.f}, {-20.f, -20.f}),
                                  "buttons/count_badge.svg")
                      ->GetNode();
    item.count = UiKit::AddText(*badge, "Count", Place::Stretch(6.f, 4.f, 6.f, 4.f), "0", {.size = 28.f});

    // Sits at almost the same corner as the count badge, so it starts hidden and appears when the
    // advert offer has to be shown.
    item.ads =
        UiKit::AddPicture(*n, "AdBadge", Place::Box({1.f, 1.f}, {64.f, 64.f}, {-22.f, -22.f}), "icons/ad_badge.svg")
            ->GetNode();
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
  // Tests the right edge of the unmirrored hand at the far end of its bob. For the restart button
  // that is 252 + 26 + 99.375 + 14 = 391.375 from the middle, for the hint button 223.375. On a
  // canvas 720 wide the limit is 356, so only the restart hand would be mirrored.
  const bool mirrored =
      buttonCentre.x + REACH.x + (1.f - TIP.x) * SIZE.x + BOB.x > DESIGN_CANVAS_SIZE.x / 2.f - MARGIN;
  const float side = mirrored ? -1.f : 1.f;
  Vector2 tip = buttonCentre + Vector2{side * REACH.x, REACH.y};
  // The lowest point is the picture's lower edge when the bob is down. With a button centre at 128
  // the tip would be at 98, but 4 + 106.875 + 14 = 124.875 is needed, so it is raised to that. At
  // the bottom of the bob the edge is then exactly 4 above the canvas edge.
  tip.y = std::max(tip.y, MARGIN + (1.f - TIP.y) * SIZE.y - BOB.y);

  // The fingertip is the pivot, so mirroring turns the hand about it.
  Node* hand = UiKit::AddNode(parent, name, Place::Box({0.5f, 0.f}, SIZE, tip, {TIP.x, 1.f - TIP.y}));
  if (mirrored) hand->SetScale({-1.f, 1.f});
  UiKit::AttachImage(*hand, "icons/hand.svg");
  auto* motion = hand->AddComponent<ScreenMotion>();
  // The sideways part follows the side, so a mirrored hand also moves away from its button and not
  // across it.
  motion->m_bob = {side * BOB.x, BOB.y};
  motion->m_period = 0.9f;
  hand->SetActive(false);
  return hand;
}

// Four buttons of 150 stand 168 apart, at -252, -84, 84 and 252 from the middle, with gaps of 18.
// Restart is the uncounted one, so it has no count or advert badge to hand over.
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

  // The button centre above the canvas bottom: half the bar's height of 220 plus the 18 by which
  // BuildItem raises a button. The hands are children of the root, not of the bar, so this must
  // change whenever either of those numbers does.
  const float buttonY = 110.f + 18.f;
  gm.m_hintHand = BuildHand(root, "HintHand", {0.5f * STEP, buttonY});
  gm.m_replayHand = BuildHand(root, "RestartHand", {1.5f * STEP, buttonY});
}

// ---- the hint search overlay ----

void BuildHintOverlay(Node& root, GameManager& gm) {
  Node* overlay = root.CreateChild("HintSearch");
  overlay->SetStretch();
  // The manager is given this group and not the node, so the overlay can be faded as a whole
  // together with its panel and text.
  auto* group = overlay->AddComponent<GroupAlpha>();
  overlay->AddComponent<Image>(Color(0.02f, 0.02f, 0.08f, 0.55f));  // takes the taps on the board

  Node* panel = UiKit::AddPanel(*overlay, "Panel", Place::Box({0.5f, 0.5f}, {440.f, 330.f}, {0.f, 40.f}),
                                "panels/dark.svg", {.takesTaps = true})
                    ->GetNode();

  Node* spinner = UiKit::AddNode(*panel, "Spinner", Place::Box({0.5f, 1.f}, {96.f, 96.f}, {0.f, -80.f}));
  UiKit::AttachImage(*spinner, "board/spinner.svg");
  spinner->AddComponent<ScreenMotion>()->m_spin = -240.f;

  Node* title = panel->CreateChild("Searching");
  title->SetBox({0.5f, 1.f}, {400.f, 50.f}, {0.f, -160.f});
  UiKit::AddTerm(*title, "Label", Place::Stretch(), "Ui_Hint_Searching", {.size = 32.f});

  Node* steps = panel->CreateChild("Steps");
  steps->SetBox({0.5f, 1.f}, {400.f, 40.f}, {0.f, -206.f});
  gm.m_hintLoop = UiKit::AddText(*steps, "Label", Place::Stretch(), "0",
                                 {.size = 26.f, .color = Color(1.f, 1.f, 1.f, 0.7f), .weight = FontWeight::Regular});

  UiKit::AddPillButton(
      *panel, "CancelButton", Place::Box({0.5f, 0.f}, {220.f, 84.f}, {0.f, 30.f}), "buttons/ButtonRed.svg", "Ui_Cancel",
      {.label = Place::Stretch(16.f, 8.f, 16.f, 8.f), .text = {.size = 32.f, .shadow = UiKit::SHADOW_DROP}},
      [&gm] { gm.OnHintCancel(); });

  // Must start inactive: the full-screen image would otherwise take every tap meant for the board.
  overlay->SetActive(false);
  gm.m_hintBG = group;
}

}  // namespace

// Returns the manager, which belongs to the new tree under the parent, so the caller must not
// delete it. All the parts are set inside the callback, because the manager's Awake checks them; a
// required part added after Instantiate would come too late.
GameManager* BuildGameScreen(Node& parent) {
  GameManager* manager = nullptr;
  Node::Instantiate(
      [&manager](Node& root) {
        root.SetStretch();
        // Added before any child, since every builder below writes into it and binds listeners to
        // it.
        auto& gm = *root.AddComponent<GameManager>();
        manager = &gm;

        gm.m_imageBG = UiKit::AttachImage(*UiKit::AddNode(root, "Background"), "backgrounds/bg0.svg");
        Node* ambient = root.CreateChild("BGEffect");
        ambient->SetStretch();
        gm.m_objBGParticle = ambient;
        Node* black = root.CreateChild("Darkening");
        black->SetStretch();
        gm.m_imageBlack = black->AddComponent<Image>(Color(0.f, 0.f, 0.f, 0.f));
        // The darkening covers the whole screen, and an image takes taps unless told otherwise.
        gm.m_imageBlack->m_raycastTarget = false;

        BuildTop(root, gm);
        BuildScore(root, gm);
        BuildBoard(root, gm);
        BuildItems(root, gm);
        BuildHintOverlay(root, gm);

        // Created last, after the hint overlay, so that popups open above everything else on the
        // screen.
        Node* popups = root.CreateChild("Popups");
        popups->SetStretch();
        gm.m_popupParent = popups;
      },
      &parent, "GameScreen");
  return manager;
}
